// Validator of the two built level packs: made from the committed texts, wall rules,
// every level finishable, variety, and the rise of difficulty through each world.
#include <gtest/gtest.h>

#include <cstdio>   // fopen, fread, printf
#include <cstring>  // memcmp
#include <string>   // std::string
#include <vector>   // std::vector

#include "levels/level_check.h"   // CheckLevelFinishable, BrickMustBeDestroyed, CodeHitPoints
#include "levels/level_source.h"  // ParseLevelSource, LevelSource

namespace {

// Checks the two built level packs against their source texts and against rules for good levels,
// reading the files from disk in each test. ReadFile returns an empty vector for a file it cannot
// open, so the tests assert the size before they index or compare bytes. One test parses the texts
// and compares the result with the packs byte for byte. The others walk the records, with
// CheckLevelFinishable for reach, Type and Empty for the kinds of cell, and MixOf for a difficulty
// figure.
std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return bytes;
    uint8_t buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    fclose(f);
    return bytes;
}

// The index is the world number in both tables, so their order must match; the first test also
// checks it against the world each text names.
const char* const kPackNames[2] = {"Korvane.lv0", "Korvane.lv1"};
const char* const kSourceNames[2] = {"space.lvl", "arcade.lvl"};

std::vector<uint8_t> ReadPack(int world)
{
    return ReadFile(std::string(KORVANE_GAME_DIR) + "/assets/levels/" + kPackNames[world]);
}

// What the game makes of a code byte: its type bits, and whether the cell is empty.
int Type(uint8_t code)
{
    return code & BRICK_TYPE_MASK;
}
int Empty(uint8_t code)
{
    return code == 0 || code == 255;
}

// Cells of one wall counted by kind, with the hits needed to clear it. For difficulty, 40 hits, 6
// steel and 2 pods give 40 + 9 + 10 = 59.
struct Mix {
    int single, multi, transparent, indestructible, telepod, hits;
    double difficulty;
};

// Glass is sorted out before hit points are looked at, so it stays out of single and multi
// whatever its strength. A normal brick without hit points lands in single and adds nothing to
// hits.
Mix MixOf(const uint8_t* record)
{
    Mix m{};
    for (int i = 0; i < CELL_COUNT; i++) {
        const uint8_t code = record[i];
        // The last else takes whatever is left, so empty cells must go first or they would count
        // as bricks.
        if (Empty(code)) continue;
        const int t = Type(code);
        if (t == BRICK_INDESTRUCTIBLE)
            m.indestructible++;
        else if (t == BRICK_TELEPOD)
            m.telepod++;
        else if (t == BRICK_TRANSPARENT)
            m.transparent++;
        else if (CodeHitPoints(code) > 1)
            m.multi++;
        else
            m.single++;
        // Steel can carry hit points in its code, as 0x49 carries 12, so it has to be kept out of
        // the sum here.
        if (BrickMustBeDestroyed(code)) m.hits += CodeHitPoints(code);
    }
    // Hits to clear, plus the walls that narrow the ball's paths and the pods that scatter it.
    m.difficulty = m.hits + 1.5 * m.indestructible + 5.0 * m.telepod;
    return m;
}

// --- the built packs -----------------------------------------------------------------------

TEST(LevelPacks, AreBuiltFromTheCommittedSources)
{
    for (int w = 0; w < 2; w++) {
        const std::vector<uint8_t> text =
            ReadFile(std::string(KORVANE_SOURCE_DIR) + "/assets-src/levels/" + kSourceNames[w]);
        ASSERT_FALSE(text.empty()) << kSourceNames[w];
        static LevelSource source;
        LevelSourceError error{};
        ASSERT_EQ(ParseLevelSource(reinterpret_cast<const char*>(text.data()),
                                   static_cast<int64_t>(text.size()), source, error),
                  1)
            << kSourceNames[w] << ":" << error.line << ": " << error.reason;
        EXPECT_EQ(source.world, w);
        const std::vector<uint8_t> pack = ReadPack(w);
        ASSERT_EQ(pack.size(), static_cast<size_t>(LEVEL_PACK_SIZE)) << kPackNames[w];
        EXPECT_EQ(memcmp(pack.data(), &source.pack, LEVEL_PACK_SIZE), 0)
            << kPackNames[w] << " is stale";
    }
}

TEST(LevelPacks, HoldEightyFinishableLevelsObeyingTheWallRules)
{
    for (int w = 0; w < 2; w++) {
        const std::vector<uint8_t> pack = ReadPack(w);
        ASSERT_EQ(pack.size(), static_cast<size_t>(LEVEL_PACK_SIZE)) << kPackNames[w];
        const int count = CountPackLevels(pack.data(), pack.size());
        EXPECT_EQ(count, LEVEL_PACK_LEVELS) << kPackNames[w];

        for (int n = 1; n <= count; n++) {
            const uint8_t* record = pack.data() + (n - 1) * CELL_COUNT;
            LevelCheck check;
            CheckLevelFinishable(record, check);
            // Together with the unreachable test below this stands for finishability: something to
            // destroy, and no brick out of reach.
            EXPECT_GT(check.bricksToDestroy, 0)
                << kPackNames[w] << " level " << n << " has nothing to destroy";
            for (int i = 0; i < CELL_COUNT; i++) {
                const int row = i / GRID_COLUMNS;
                const uint8_t code = record[i];
                // Outside these rows a cell must be exactly 0; even 255, which Empty accepts,
                // fails. Cell 25 is in row 1 and cell 26 starts row 2.
                if (row < SOURCE_FIRST_ROW || row > SOURCE_LAST_ROW) {
                    EXPECT_EQ(code, 0) << kPackNames[w] << " level " << n << " cell " << i
                                       << ": outside rows 2..21";
                    continue;
                }
                if (Empty(code)) continue;
                const int t = Type(code);
                EXPECT_TRUE(t == BRICK_INDESTRUCTIBLE || t == BRICK_TRANSPARENT ||
                            t == BRICK_TELEPOD || t == BRICK_NORMAL)
                    << kPackNames[w] << " level " << n << " cell " << i << ": code " << int(code);
                EXPECT_FALSE(check.unreachable[i])
                    << kPackNames[w] << " level " << n << ": no ball can reach the brick at column "
                    << i % GRID_COLUMNS << ", row " << row;
            }
        }
    }
}

TEST(LevelPacks, NoTwoLevelsAlike)
{
    // Each cell as the ball sees it: empty, breakable, glass, steel or telepod.
    auto kind = [](uint8_t code) {
        // Strength is dropped, so the normal codes 0x21 and 0xE4 both become 1, and walls that
        // differ just in hit points count as alike.
        return Empty(code) ? 0 : Type(code) == BRICK_NORMAL ? 1 : Type(code);
    };
    std::vector<const uint8_t*> levels;
    std::vector<std::string> names;
    // levels points into these buffers, so they must not be resized before the comparison ends.
    std::vector<uint8_t> packs[2] = {ReadPack(0), ReadPack(1)};
    for (int w = 0; w < 2; w++) {
        ASSERT_EQ(packs[w].size(), static_cast<size_t>(LEVEL_PACK_SIZE));
        for (int n = 1; n <= LEVEL_PACK_LEVELS; n++) {
            levels.push_back(packs[w].data() + (n - 1) * CELL_COUNT);
            names.push_back(std::string(kPackNames[w]) + " level " + std::to_string(n));
        }
    }
    for (size_t a = 0; a < levels.size(); a++) {
        // Starting after a takes each pair once, across both worlds: 160 levels give 160 * 159 / 2
        // = 12720 pairs.
        for (size_t b = a + 1; b < levels.size(); b++) {
            int differ = 0;
            for (int i = 0; i < CELL_COUNT; i++) differ += kind(levels[a][i]) != kind(levels[b][i]);
            // Cells are compared by position; 7 differing cells fail and 8 pass.
            EXPECT_GE(differ, 8) << names[a] << " and " << names[b] << " are nearly the same wall";
        }
    }
}

TEST(LevelPacks, DifficultyRisesThroughEachWorld)
{
    for (int w = 0; w < 2; w++) {
        const std::vector<uint8_t> pack = ReadPack(w);
        ASSERT_EQ(pack.size(), static_cast<size_t>(LEVEL_PACK_SIZE));
        printf("%s: level  single multi glass steel pods  hits  difficulty\n", kPackNames[w]);
        double quarter[4] = {};
        for (int n = 1; n <= LEVEL_PACK_LEVELS; n++) {
            const Mix m = MixOf(pack.data() + (n - 1) * CELL_COUNT);
            printf("%s: %5d  %6d %5d %5d %5d %4d  %4d  %10.1f\n", kPackNames[w], n, m.single,
                   m.multi, m.transparent, m.indestructible, m.telepod, m.hits, m.difficulty);
            // Levels 1..20 go to index 0 and 61..80 to index 3, so a larger pack would run past
            // the array. Adding a twentieth of each figure makes the sum a mean.
            quarter[(n - 1) / 20] += m.difficulty / 20.0;
            if (n <= 5) {
                EXPECT_EQ(m.indestructible + m.telepod, 0)
                    << kPackNames[w] << " level " << n << " is an opening level";
                EXPECT_LE(m.hits, 100) << kPackNames[w] << " level " << n << " is an opening level";
            }
        }
        printf("%s: mean difficulty of levels 1-20, 21-40, 41-60, 61-80: %.1f %.1f %.1f %.1f\n",
               kPackNames[w], quarter[0], quarter[1], quarter[2], quarter[3]);
        for (int q = 1; q < 4; q++)
            EXPECT_GT(quarter[q], quarter[q - 1]) << kPackNames[w] << " quarter " << q + 1;
        // The steps above may be small, so the whole climb is tested too: a first mean of 50 needs
        // a last one above 100.
        EXPECT_GT(quarter[3], 2.0 * quarter[0]) << kPackNames[w];
    }
}

}  // namespace
