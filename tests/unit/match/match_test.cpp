// Matches as values: the level advance and the ending of TickMatch, matches ticked side
// by side (interleaved on one thread, and on eight threads) giving exactly what each
// gives alone, and DigestMatch seeing every field of a match.
#include <gtest/gtest.h>

#include <cstddef>  // offsetof
#include <cstdint>
#include <cstdlib>  // free
#include <cstring>  // memcpy
#include <string>
#include <thread>
#include <vector>

#include "audio/sfx_bank.h"      // SFX_NEXT
#include "content/level_pack.h"  // LevelPack, ReadWholeFile, CountPackLevels
#include "game/match.h"
#include "replay/game_digest.h"  // DigestMatch

namespace {

// The run folder's pack of world 0 or 1, read whole.
struct Packs {
    LevelPack packs[2];
    int32_t counts[2] = {0, 0};
    Packs()
    {
        for (int32_t w = 0; w < 2; w++) {
            const std::string path =
                std::string(KORVANE_GAME_DIR) + "/assets/levels/Korvane.lv" + std::to_string(w);
            size_t size = 0;
            uint8_t* bytes = ReadWholeFile(path.c_str(), &size);
            if (bytes != nullptr && size == sizeof(LevelPack)) {
                memcpy(&packs[w], bytes, sizeof(LevelPack));
                counts[w] = CountPackLevels(bytes, size);
            }
            free(bytes);
        }
    }
};
const Packs& ThePacks()
{
    static const Packs packs;  // read once, before any thread starts (see Digests)
    return packs;
}

struct Config {
    int32_t mode, player2Control, skill, world, demo;
    uint16_t seed;  // varies the start of the generator
};
// Every mode, with and without the computer as player 2, every skill, both packs, a demo.
const Config kConfigs[8] = {
    {MODE_ONE_PLAYER, 1, 1, 0, 0, 11}, {MODE_ONE_PLAYER, 1, 4, 1, 0, 12},
    {MODE_COOP, 0, 2, 0, 0, 13},       {MODE_COOP, 1, 4, 1, 0, 14},
    {MODE_DUEL, 0, 1, 1, 0, 15},       {MODE_DUEL, 0, 4, 0, 0, 16},
    {MODE_ONE_PLAYER, 1, 2, 0, 1, 17}, {MODE_COOP, 0, 2, 1, 1, 18},
};
constexpr int32_t kFrames = 3000;

MatchStart StartOf(const Config& c)
{
    const Packs& p = ThePacks();
    MatchStart s;
    s.world = c.world;
    s.skill = c.skill;
    s.mode = c.mode;
    s.player2Control = c.player2Control;
    s.demo = c.demo;
    s.level = 1 + c.seed % 3;
    s.config.startLives = 4;
    s.pack = &p.packs[c.world];
    s.levelCount = p.counts[c.world];
    s.random.a = (uint16_t)(s.random.a + c.seed);
    s.lastPickedOption = c.seed % OPTION_COUNT;
    return s;
}

// Player 1: the pointer under the lowest ball, a serve now and then; player 2 (when not
// the computer) steers towards the same ball.
InputFrame BotFrame(const Game& g, int32_t f)
{
    InputFrame in;
    in.padSpeedFactor = 1.4f;
    int32_t lowest = -1;
    for (int32_t i = 0; i < g.ballCount; i++) {
        if (g.balls[i].active && (lowest < 0 || g.balls[i].y > g.balls[lowest].y)) lowest = i;
    }
    if (lowest >= 0 && f % 4 != 0) {
        in.pointerValid = 1;
        in.pointerX = (float)g.balls[lowest].x + 4.5f + (float)((f / 40) % 5 - 2) * 4.0f;
        in.p2Left = g.balls[lowest].x < g.ships[1].x ? 1 : 0;
        in.p2Right = g.balls[lowest].x > g.ships[1].x + g.ships[1].width ? 1 : 0;
    }
    in.firePressed = f % 30 == 0;
    in.p2FirePressed = f % 45 == 0;
    in.fireHeld = f % 30 < 6;
    return in;
}

// One tick of a match and its digest; a game that is over or back at the menu stands.
uint64_t TickOnce(Match& m, int32_t f)
{
    const int32_t s = m.game.state;
    if (s == STATE_SERVE || s == STATE_PLAY || s == STATE_LIFE_LOST || s == STATE_LEVEL_DONE) {
        (void)TickMatch(m, BotFrame(m.game, f));
    }
    return DigestMatch(m);
}

std::vector<uint64_t> Alone(const Config& c)
{
    Match m;
    StartMatch(m, StartOf(c));
    std::vector<uint64_t> d;
    for (int32_t f = 0; f < kFrames; f++) d.push_back(TickOnce(m, f));
    return d;
}

std::vector<std::vector<uint64_t>> Digests()
{
    ThePacks();
    std::vector<std::vector<uint64_t>> alone;
    for (const Config& c : kConfigs) alone.push_back(Alone(c));
    return alone;
}

}  // namespace

TEST(Match, TheRunsPlayAndDiffer)
{
    const std::vector<std::vector<uint64_t>> alone = Digests();
    for (size_t i = 0; i < alone.size(); i++) {
        EXPECT_NE(alone[i].front(), alone[i].back()) << i;
        for (size_t j = 0; j < i; j++) EXPECT_NE(alone[i].back(), alone[j].back()) << i << " " << j;
    }
}

TEST(Match, InterleavedMatchesGiveWhatEachGivesAlone)
{
    const std::vector<std::vector<uint64_t>> alone = Digests();
    static Match matches[8];
    for (int32_t i = 0; i < 8; i++) StartMatch(matches[i], StartOf(kConfigs[i]));
    // In turns, in an order that changes every frame.
    for (int32_t f = 0; f < kFrames; f++) {
        for (int32_t k = 0; k < 8; k++) {
            const int32_t i = (k * 3 + f) % 8;
            ASSERT_EQ(TickOnce(matches[i], f), alone[(size_t)i][(size_t)f])
                << "match " << i << " frame " << f;
        }
    }
}

TEST(Match, EightMatchesOnEightThreadsGiveWhatEachGivesAlone)
{
    const std::vector<std::vector<uint64_t>> alone = Digests();
    std::vector<std::vector<uint64_t>> threaded(8);
    std::vector<std::thread> threads;
    for (int32_t i = 0; i < 8; i++) {
        threads.emplace_back([i, &threaded] { threaded[(size_t)i] = Alone(kConfigs[i]); });
    }
    for (std::thread& t : threads) t.join();
    for (int32_t i = 0; i < 8; i++)
        EXPECT_EQ(threaded[(size_t)i], alone[(size_t)i]) << "match " << i;
}

// A cleared level, by hand: every brick that counts gone.
static void ClearLevel(Match& m)
{
    Game& g = m.game;
    for (int32_t i = 0; i < CELL_COUNT; i++) {
        g.codes[i] = 0;
        g.cells[i].present = 0;
    }
}

TEST(Match, LevelAdvanceAndEnding)
{
    const Packs& p = ThePacks();
    ASSERT_GT(p.counts[0], 2);
    struct Case {
        int32_t demo, level;       // the level cleared
        int32_t nextLevel, state;  // after the advance
        int32_t ended;
    };
    const int32_t last = p.counts[0];
    const Case cases[] = {
        {0, 1, 2, STATE_SERVE, 0},
        {1, 1, 2, STATE_PLAY, 0},
        {0, last, last, STATE_LEVEL_DONE, 1},  // the ending: nothing else changes
        {1, last, 1, STATE_PLAY, 0},           // a demo starts over
    };
    for (const Case& c : cases) {
        Match m;
        MatchStart s = StartOf(kConfigs[0]);
        s.demo = c.demo;
        s.level = c.level;
        StartMatch(m, s);
        ClearLevel(m);
        InputFrame serve;
        serve.firePressed = 1;
        ASSERT_EQ(TickMatch(m, serve), 1);
        ASSERT_EQ(m.game.state, STATE_LEVEL_DONE);
        ASSERT_GT(m.game.soundCount, 0);
        EXPECT_EQ(m.game.sounds[m.game.soundCount - 1], SFX_NEXT);
        EXPECT_EQ(MatchReachesEnding(m), c.ended);
        const uint64_t before = DigestMatch(m);
        const Game kept = m.game;
        EXPECT_EQ(TickMatch(m, InputFrame{}), c.ended ? 0 : 1);
        EXPECT_EQ(m.game.level, c.nextLevel) << c.demo << " " << c.level;
        EXPECT_EQ(m.game.state, c.state);
        EXPECT_EQ(m.ended, c.ended);
        EXPECT_EQ(m.game.soundCount, 0) << "the list holds this frame's sounds only";
        if (c.ended) {
            EXPECT_EQ(memcmp(kept.cells, m.game.cells, sizeof kept.cells), 0);
            EXPECT_NE(DigestMatch(m), before) << "ended";
            EXPECT_EQ(TickMatch(m, InputFrame{}), 0) << "an ended match stays ended";
        } else {
            EXPECT_EQ(m.game.cells[0].code, p.packs[0].records[c.nextLevel - 1][0]);
        }
    }
}

// Every byte of a match counts in its digest, but for the few that are no state: the
// padding of the records, the pack pointer and the level's look (the presentation's).
TEST(MatchDigest, EveryFieldCounts)
{
    static Match m;
    StartMatch(m, StartOf(kConfigs[2]));
    for (int32_t f = 0; f < 200; f++) TickOnce(m, f);
    m.game.soundCount = MAX_FRAME_SOUNDS;  // the whole list counts

    std::vector<int32_t> excluded(sizeof(Match), 0);
    auto exclude = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; i++) excluded[i] = 1;
    };
    const size_t game = offsetof(Match, game);
    for (int32_t k = 0; k < CELL_COUNT; k++) {
        const size_t cell = game + offsetof(Game, cells) + (size_t)k * sizeof(BrickCell);
        exclude(cell + offsetof(BrickCell, code) + 1, cell + offsetof(BrickCell, hp));
    }
    exclude(game + offsetof(Game, codes) + CELL_COUNT, game + offsetof(Game, frame));
    exclude(game + offsetof(Game, picture), game + offsetof(Game, pictureWorld) + sizeof(int32_t));
    exclude(game + offsetof(Game, random) + sizeof(RandomState),
            game + offsetof(Game, lastPickedOption));
    exclude(game + offsetof(Game, soundCount) + sizeof(int32_t), game + sizeof(Game));
    exclude(game + sizeof(Game),
            offsetof(Match, levelCount));  // the pack pointer and its alignment
    exclude(offsetof(Match, ended) + sizeof(int32_t), sizeof(Match));

    const uint64_t digest = DigestMatch(m);
    int32_t counted = 0;
    for (size_t i = 0; i < sizeof(Match); i++) {
        static Match flipped;
        memcpy(static_cast<void*>(&flipped), &m, sizeof(Match));
        reinterpret_cast<uint8_t*>(&flipped)[i] ^= 0x10;
        const int32_t changed = DigestMatch(flipped) != digest ? 1 : 0;
        if (excluded[i]) {
            EXPECT_EQ(changed, 0) << "byte " << i << " is no state but changes the digest";
        } else {
            EXPECT_EQ(changed, 1) << "byte " << i << " of the match is not in DigestMatch";
            counted++;
        }
    }
    EXPECT_GT(counted, 16000);
}
