// Validator of the two built level packs (format, wall rules, reachability, variety and the
// rise of difficulty through each world) and of the level-source parser that makes them.
#include <gtest/gtest.h>

#include <cstdio>   // fopen, fread, printf
#include <cstring>  // strstr, memcmp
#include <string>   // std::string
#include <vector>   // std::vector

#include "level_source.h"  // ParseLevelSource, FormatSourceError, LevelSource, BrickCode

namespace {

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

const char* const kPackNames[2] = {"Korvane.lv0", "Korvane.lv1"};
const char* const kSourceNames[2] = {"space.lvl", "arcade.lvl"};

std::vector<uint8_t> ReadPack(int world)
{
    return ReadFile(std::string(KORVANE_GAME_DIR) + "/assets/levels/" + kPackNames[world]);
}

// What the game makes of a code byte: its type bits and hit points.
int Type(uint8_t code) { return code & 0x38; }
int Empty(uint8_t code) { return code == 0 || code == 255; }
int HitPoints(uint8_t code)
{
    int b = code & 0x1F;
    if (Type(code) == BRICK_TRANSPARENT) b &= 0x07;
    return b <= 1 ? b : ((b & 0x18) | 4);
}
// A brick the level-complete test waits for.
int MustDestroy(uint8_t code)
{
    return !Empty(code) && Type(code) != BRICK_INDESTRUCTIBLE && Type(code) != BRICK_TELEPOD && HitPoints(code) > 0;
}

struct Mix {
    int single, multi, transparent, indestructible, telepod, hits;
    double difficulty;
};

Mix MixOf(const uint8_t* record)
{
    Mix m{};
    for (int i = 0; i < LEVEL_CELLS; i++) {
        const uint8_t code = record[i];
        if (Empty(code)) continue;
        const int t = Type(code);
        if (t == BRICK_INDESTRUCTIBLE) m.indestructible++;
        else if (t == BRICK_TELEPOD) m.telepod++;
        else if (t == BRICK_TRANSPARENT) m.transparent++;
        else if (HitPoints(code) > 1) m.multi++;
        else m.single++;
        if (MustDestroy(code)) m.hits += HitPoints(code);
    }
    // Hits to clear, plus the walls that narrow the ball's paths and the pods that scatter it.
    m.difficulty = m.hits + 1.5 * m.indestructible + 5.0 * m.telepod;
    return m;
}

// Cells a ball can get to: a flood from the open rows under the wall (down to row 25, the
// last row above the ships) through every cell that is not indestructible. A telepod that
// is reached throws the ball somewhere into its landing zone (ball corner x 212..428,
// y 100..316), so every non-indestructible cell wholly inside it (rows 6..19, columns
// 3..9) is reached as well.
void Reachable(const uint8_t* record, int reached[LEVEL_CELLS])
{
    constexpr int kRows = 26;
    int seen[LEVEL_CELLS] = {};  // rows 26..29 are never entered
    int stack[LEVEL_CELLS];
    int top = 0;
    auto blocked = [&](int cell) { return cell < LEVEL_CELLS && !Empty(record[cell]) && Type(record[cell]) == BRICK_INDESTRUCTIBLE; };
    auto push = [&](int cell) {
        if (!seen[cell] && !blocked(cell)) {
            seen[cell] = 1;
            stack[top++] = cell;
        }
    };
    for (int c = 0; c < LEVEL_COLUMNS; c++) push((kRows - 1) * LEVEL_COLUMNS + c);
    int landed = 0;
    while (top > 0) {
        const int cell = stack[--top];
        const int r = cell / LEVEL_COLUMNS, c = cell % LEVEL_COLUMNS;
        if (cell < LEVEL_CELLS && !Empty(record[cell]) && Type(record[cell]) == BRICK_TELEPOD && !landed) {
            landed = 1;
            for (int rr = 6; rr <= 19; rr++)
                for (int cc = 3; cc <= 9; cc++) push(rr * LEVEL_COLUMNS + cc);
        }
        if (r > 0) push(cell - LEVEL_COLUMNS);
        if (r < kRows - 1) push(cell + LEVEL_COLUMNS);
        if (c > 0) push(cell - 1);
        if (c < LEVEL_COLUMNS - 1) push(cell + 1);
    }
    for (int i = 0; i < LEVEL_CELLS; i++) reached[i] = seen[i];
}

// --- the parser ------------------------------------------------------------------------

const char* const kGoodSource =
    "; two levels\n"
    "world 1 \"test\"\n"
    "legend . empty\n"
    "legend a normal 0 1\n"
    "legend D normal 3 4\n"
    "legend # indestructible 1 0\n"
    "legend w transparent 2 1\n"
    "legend @ telepod 1 0\n"
    "level 1 \"One\"\n"
    "note first\n"
    "  2 |aD#w@........|  ; a comment after a row\n"
    "  3 |.............|\n  4 |.............|\n  5 |.............|\n  6 |.............|\n"
    "  7 |.............|\n  8 |.............|\n  9 |.............|\n 10 |.............|\n"
    " 11 |.............|\n 12 |.............|\n 13 |.............|\n 14 |.............|\n"
    " 15 |.............|\n 16 |.............|\n 17 |.............|\n 18 |.............|\n"
    " 19 |.............|\n 20 |.............|\n 21 |............a|\n"
    "end\n"
    "level 2 \"Two\"\n"
    "note second\r\n"
    "  2 |.............|\n  3 |......D......|\n  4 |.............|\n  5 |.............|\n"
    "  6 |.............|\n  7 |.............|\n  8 |.............|\n  9 |.............|\n"
    " 10 |.............|\n 11 |.............|\n 12 |.............|\n 13 |.............|\n"
    " 14 |.............|\n 15 |.............|\n 16 |.............|\n 17 |.............|\n"
    " 18 |.............|\n 19 |.............|\n 20 |.............|\n 21 |.............|\n"
    "end\n";

TEST(LevelSource, PacksCodesIntoTheirCellsAndMarksTheEnd)
{
    static LevelSource source;
    LevelSourceError error{};
    ASSERT_EQ(ParseLevelSource(kGoodSource, static_cast<int64_t>(strlen(kGoodSource)), source, error), 1) << error.line << ": " << error.reason;
    EXPECT_EQ(source.world, 1);
    EXPECT_STREQ(source.worldName, "test");
    EXPECT_EQ(source.levelCount, 2);
    EXPECT_STREQ(source.titles[1], "Two");

    const uint8_t* one = source.pack;
    for (int i = 0; i < 2 * LEVEL_COLUMNS; i++) EXPECT_EQ(one[i], 0) << "rows 0 and 1 stay empty";
    EXPECT_EQ(one[26], 0x21);  // colour 0, normal, strength 1
    EXPECT_EQ(one[27], 0xE4);  // colour 3, normal, strength 4
    EXPECT_EQ(one[28], 0x48);  // colour 1, indestructible
    EXPECT_EQ(one[29], 0x91);  // colour 2, transparent, strength 1
    EXPECT_EQ(one[30], 0x58);  // colour 1, telepod
    EXPECT_EQ(one[21 * LEVEL_COLUMNS + 12], 0x21);
    for (int i = 22 * LEVEL_COLUMNS; i < LEVEL_CELLS; i++) EXPECT_EQ(one[i], 0) << "rows 22..29 stay empty";

    const uint8_t* two = source.pack + LEVEL_CELLS;
    EXPECT_EQ(two[3 * LEVEL_COLUMNS + 6], 0xE4);
    for (int i = 2 * LEVEL_CELLS; i < PACK_BYTES; i++) ASSERT_EQ(source.pack[i], PACK_END_MARK) << "byte " << i;
}

TEST(LevelSource, RejectsAMalformedSourceWithItsLineAndReason)
{
    struct Case {
        const char* name;
        const char* from;  // text in the good source to replace ...
        const char* to;    // ... by this
        int line;
        const char* reason;
    };
    const Case cases[] = {
        {"row too short", "  2 |aD#w@........|", "  2 |aD#w@.......|", 11, "exactly 13 cells"},
        {"row without frame", "  3 |.............|", "  3 .............", 12, "framed"},
        {"unknown cell", " 21 |............a|", " 21 |............Q|", 30, "'Q' is not in the legend"},
        {"row out of order", "  4 |.............|", "  5 |.............|", 13, "expected grid row 4"},
        {"missing end", "end\nlevel 2", "level 2", 31, "before the previous one has its end"},
        {"level skipped", "level 2 \"Two\"", "level 3 \"Two\"", 32, "in order"},
        {"colour too big", "legend D normal 3 4", "legend D normal 4 4", 5, "colour must be 0..3"},
        {"strength too big", "legend a normal 0 1", "legend a normal 0 8", 4, "strength must be 0..7"},
        {"unknown kind", "legend w transparent", "legend w glassy", 7, "unknown brick kind"},
        {"legend twice", "legend @ telepod 1 0", "legend a telepod 1 0", 8, "defined twice"},
        {"title unquoted", "level 1 \"One\"", "level 1 One", 9, "quoted title"},
        {"no note", "note first\n", "", 10, "needs a note line"},
        {"unknown word", "note second", "notes second", 33, "unknown line"},
        {"short grid", " 21 |............a|\n", "", 30, "before its 20 grid rows"},
    };
    for (const Case& c : cases) {
        std::string text = kGoodSource;
        const size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.name;
        text.replace(at, strlen(c.from), c.to);
        static LevelSource source;
        LevelSourceError error{};
        EXPECT_EQ(ParseLevelSource(text.data(), static_cast<int64_t>(text.size()), source, error), 0) << c.name;
        EXPECT_EQ(error.line, c.line) << c.name << ": " << error.reason;
        EXPECT_NE(strstr(error.reason, c.reason), nullptr) << c.name << ": " << error.reason;
    }

    char message[200];
    LevelSourceError error{7, "grid row must hold exactly 13 cells between two |"};
    FormatSourceError("bad.lvl", error, message, sizeof message);
    EXPECT_STREQ(message, "bad.lvl:7: grid row must hold exactly 13 cells between two |");
}

// --- the built packs -----------------------------------------------------------------------

TEST(LevelPacks, AreBuiltFromTheCommittedSources)
{
    for (int w = 0; w < 2; w++) {
        const std::vector<uint8_t> text = ReadFile(std::string(KORVANE_SOURCE_DIR) + "/assets-src/levels/" + kSourceNames[w]);
        ASSERT_FALSE(text.empty()) << kSourceNames[w];
        static LevelSource source;
        LevelSourceError error{};
        ASSERT_EQ(ParseLevelSource(reinterpret_cast<const char*>(text.data()), static_cast<int64_t>(text.size()), source, error), 1)
            << kSourceNames[w] << ":" << error.line << ": " << error.reason;
        EXPECT_EQ(source.world, w);
        const std::vector<uint8_t> pack = ReadPack(w);
        ASSERT_EQ(pack.size(), static_cast<size_t>(PACK_BYTES)) << kPackNames[w];
        EXPECT_EQ(memcmp(pack.data(), source.pack, PACK_BYTES), 0) << kPackNames[w] << " is stale";
    }
}

TEST(LevelPacks, HoldEightyLevelsObeyingTheWallRules)
{
    for (int w = 0; w < 2; w++) {
        const std::vector<uint8_t> pack = ReadPack(w);
        ASSERT_EQ(pack.size(), static_cast<size_t>(PACK_BYTES)) << kPackNames[w];
        int count = 0;
        while (count < PACK_LEVELS && pack[count * LEVEL_CELLS] != PACK_END_MARK) count++;
        EXPECT_EQ(count, PACK_LEVELS) << kPackNames[w];

        for (int n = 1; n <= count; n++) {
            const uint8_t* record = pack.data() + (n - 1) * LEVEL_CELLS;
            int must = 0;
            int reached[LEVEL_CELLS];
            Reachable(record, reached);
            for (int i = 0; i < LEVEL_CELLS; i++) {
                const int row = i / LEVEL_COLUMNS;
                const uint8_t code = record[i];
                if (row < SOURCE_FIRST_ROW || row > SOURCE_LAST_ROW) {
                    EXPECT_EQ(code, 0) << kPackNames[w] << " level " << n << " cell " << i << ": outside rows 2..21";
                    continue;
                }
                if (Empty(code)) continue;
                const int t = Type(code);
                EXPECT_TRUE(t == BRICK_INDESTRUCTIBLE || t == BRICK_TRANSPARENT || t == BRICK_TELEPOD || t == BRICK_NORMAL)
                    << kPackNames[w] << " level " << n << " cell " << i << ": code " << int(code);
                if (!MustDestroy(code)) continue;
                must++;
                EXPECT_TRUE(reached[i]) << kPackNames[w] << " level " << n << ": no ball can reach the brick at column "
                                        << i % LEVEL_COLUMNS << ", row " << row;
            }
            EXPECT_GT(must, 0) << kPackNames[w] << " level " << n << " has nothing to destroy";
        }
    }
}

// Sealed chambers must be caught: a fixture of a brick boxed in by indestructible bricks,
// reachable only once a telepod is added outside the box.
TEST(LevelPacks, ReachabilitySeesSealedChambersAndTelepods)
{
    uint8_t record[LEVEL_CELLS] = {};
    const uint8_t wall = BrickCode(0, BRICK_INDESTRUCTIBLE, 0);
    const int inner = 10 * LEVEL_COLUMNS + 6;
    for (int r = 9; r <= 11; r++)
        for (int c = 5; c <= 7; c++) record[r * LEVEL_COLUMNS + c] = wall;
    record[inner] = BrickCode(0, BRICK_NORMAL, 1);
    int reached[LEVEL_CELLS];
    Reachable(record, reached);
    EXPECT_FALSE(reached[inner]);
    EXPECT_TRUE(reached[3 * LEVEL_COLUMNS]);

    record[2 * LEVEL_COLUMNS] = BrickCode(1, BRICK_TELEPOD, 0);
    Reachable(record, reached);
    EXPECT_TRUE(reached[inner]);
}

TEST(LevelPacks, NoTwoLevelsAlike)
{
    // Each cell as the ball sees it: empty, breakable, glass, steel or telepod.
    auto kind = [](uint8_t code) { return Empty(code) ? 0 : Type(code) == BRICK_NORMAL ? 1 : Type(code); };
    std::vector<const uint8_t*> levels;
    std::vector<std::string> names;
    std::vector<uint8_t> packs[2] = {ReadPack(0), ReadPack(1)};
    for (int w = 0; w < 2; w++) {
        ASSERT_EQ(packs[w].size(), static_cast<size_t>(PACK_BYTES));
        for (int n = 1; n <= PACK_LEVELS; n++) {
            levels.push_back(packs[w].data() + (n - 1) * LEVEL_CELLS);
            names.push_back(std::string(kPackNames[w]) + " level " + std::to_string(n));
        }
    }
    for (size_t a = 0; a < levels.size(); a++) {
        for (size_t b = a + 1; b < levels.size(); b++) {
            int differ = 0;
            for (int i = 0; i < LEVEL_CELLS; i++) differ += kind(levels[a][i]) != kind(levels[b][i]);
            EXPECT_GE(differ, 8) << names[a] << " and " << names[b] << " are nearly the same wall";
        }
    }
}

TEST(LevelPacks, DifficultyRisesThroughEachWorld)
{
    for (int w = 0; w < 2; w++) {
        const std::vector<uint8_t> pack = ReadPack(w);
        ASSERT_EQ(pack.size(), static_cast<size_t>(PACK_BYTES));
        printf("%s: level  single multi glass steel pods  hits  difficulty\n", kPackNames[w]);
        double quarter[4] = {};
        for (int n = 1; n <= PACK_LEVELS; n++) {
            const Mix m = MixOf(pack.data() + (n - 1) * LEVEL_CELLS);
            printf("%s: %5d  %6d %5d %5d %5d %4d  %4d  %10.1f\n", kPackNames[w], n, m.single, m.multi, m.transparent,
                   m.indestructible, m.telepod, m.hits, m.difficulty);
            quarter[(n - 1) / 20] += m.difficulty / 20.0;
            if (n <= 5) {
                EXPECT_EQ(m.indestructible + m.telepod, 0) << kPackNames[w] << " level " << n << " is an opening level";
                EXPECT_LE(m.hits, 100) << kPackNames[w] << " level " << n << " is an opening level";
            }
        }
        printf("%s: mean difficulty of levels 1-20, 21-40, 41-60, 61-80: %.1f %.1f %.1f %.1f\n", kPackNames[w], quarter[0],
               quarter[1], quarter[2], quarter[3]);
        for (int q = 1; q < 4; q++) EXPECT_GT(quarter[q], quarter[q - 1]) << kPackNames[w] << " quarter " << q + 1;
        EXPECT_GT(quarter[3], 2.0 * quarter[0]) << kPackNames[w];
    }
}

}  // namespace
