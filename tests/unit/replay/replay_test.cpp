// The replay record, its stream and file, the player and the recorder fed as the
// dispatcher feeds them, and the replay folder's names and keeping rules.
#include <gtest/gtest.h>

#include <dirent.h>  // opendir, readdir
#include <unistd.h>  // chdir

#include <cmath>    // NAN, INFINITY
#include <cstring>  // memcmp, memcpy
#include <vector>

#include "../temp_dir.h"  // TempDir
#include "base/random.h"
#include "content/high_scores.h"
#include "content/level_pack.h"
#include "game/match.h"
#include "game/options.h"
#include "game/setup.h"
#include "game/ships.h"
#include "game/step.h"
#include "replay/game_digest.h"
#include "replay/replay_file.h"
#include "replay/replay_player.h"
#include "replay/replay_recorder.h"
#include "replay/replay_store.h"

namespace {

// Encodes frames in a format, reads them back.
std::vector<ReplayFrame> RoundTrip(uint16_t version, const std::vector<ReplayFrame>& frames,
                                   size_t* streamSize)
{
    Replay r;
    r.version = version;
    ReplayStreamWriter w;
    for (const ReplayFrame& f : frames) AppendReplayFrame(r, w, f);
    FinishReplayStream(r, w);
    *streamSize = r.stream.size();
    std::vector<ReplayFrame> back;
    ReplayStreamReader reader;
    ReplayFrame f;
    int32_t got;
    while ((got = NextReplayFrame(r, reader, f)) == 1) back.push_back(f);
    EXPECT_EQ(got, 0);
    EXPECT_EQ(reader.position, r.stream.size());
    return back;
}

ReplayFrame Frame(float pointerX, int32_t fire = 0, int32_t steps = 1)
{
    ReplayFrame f;
    f.input.padSpeedFactor = 1.4f;
    f.input.pointerValid = pointerX != 0.0f;
    f.input.pointerX = pointerX;
    f.input.firePressed = fire;
    f.input.active = 1;
    f.generatorSteps = steps;
    return f;
}

}  // namespace

TEST(ReplayStream, FramesComeBackBitForBitAndRunsCostAlmostNothing)
{
    struct Case {
        const char* what;
        std::vector<ReplayFrame> frames;
        size_t maxBytes;
        int32_t guestFields = 0;  // 1: uses player 2's pointer and speed (format 3 only)
    };
    std::vector<Case> cases;
    cases.push_back({"a minute of nothing", std::vector<ReplayFrame>(3600, Frame(0.0f)), 20});
    {
        std::vector<ReplayFrame> glide;
        for (int32_t i = 0; i < 3600; i++) glide.push_back(Frame(100.0f + 0.5f * (float)(i % 600)));
        cases.push_back(
            {"a pointer gliding at half a pixel a frame, turning back every 10 s", glide, 100});
    }
    {
        std::vector<ReplayFrame> odd;
        const float values[] = {0.1f,   -0.0f,     NAN,         INFINITY, -INFINITY,
                                3.0e9f, -1.0e-30f, 1.0f / 3.0f, 5.0625f};
        for (float v : values) odd.push_back(Frame(v));
        ReplayFrame all = Frame(7.25f, 1, REPLAY_MAX_GENERATOR_STEPS);
        all.input.left = all.input.right = all.input.pause = all.input.click = all.input.devToggle =
            1;
        all.input.stickX = -0.3f;
        all.input.clickX = 1279.0f;
        all.input.clickY = 0.3f;
        all.input.p2Left = all.input.p2FireHeld = all.input.p2FirePressed = 1;
        all.input.p2StickX = 0.75f;
        all.input.auxAxis = 1e-3f;
        all.input.p2Right = -5;  // no device writes that, but the stream keeps any integer
        odd.push_back(all);
        odd.push_back(Frame(0.0f, 0, 0));
        cases.push_back({"floats that are no 16ths, every field set, no generator step", odd, 200});
    }
    {
        std::vector<ReplayFrame> pause;
        for (int32_t i = 0; i < 200; i++)
            pause.push_back(Frame(300.0f, i % 20 == 0, i == 100 ? 5000 : 1));
        cases.push_back({"fire every 20 frames and a long pause", pause, 100});
    }
    {
        // An online guest steering player 2 with its mouse at its own speed.
        std::vector<ReplayFrame> guest;
        for (int32_t i = 0; i < 600; i++) {
            ReplayFrame f = Frame(200.0f);
            f.input.p2PadSpeedFactor = 2.8f;
            f.input.p2PointerValid = (i / 100) % 2;
            f.input.p2PointerX = f.input.p2PointerValid ? 50.0f + (float)i : 0.0f;
            f.input.p2Left = (i / 60) % 2;
            guest.push_back(f);
        }
        guest[300].input.p2PointerX = -0.0f;
        cases.push_back({"player 2's pointer and speed, as an online guest's", guest, 300, 1});
    }
    // The input comes back bit for bit in every format; format 1 keeps the generator
    // steps, formats 2 and 3 have none in their stream and give the one a tick makes (0
    // first). Format 2 has no words for player 2's pointer and speed.
    for (const uint16_t version : {REPLAY_FORMAT_VERSION, (uint16_t)2, (uint16_t)1}) {
        for (const Case& c : cases) {
            if (c.guestFields && version != REPLAY_FORMAT_VERSION) continue;
            size_t bytes = 0;
            const std::vector<ReplayFrame> back = RoundTrip(version, c.frames, &bytes);
            ASSERT_EQ(back.size(), c.frames.size()) << c.what;
            for (size_t i = 0; i < back.size(); i++) {
                ASSERT_EQ(memcmp(&back[i].input, &c.frames[i].input, sizeof(InputFrame)), 0)
                    << c.what << " frame " << i << " format " << version;
                const int32_t steps = version == 1 ? c.frames[i].generatorSteps : (i == 0 ? 0 : 1);
                ASSERT_EQ(back[i].generatorSteps, steps)
                    << c.what << " frame " << i << " format " << version;
            }
            EXPECT_LE(bytes, c.maxBytes) << c.what << " format " << version;
        }
    }
}

namespace {

// A complete record whose values the reader accepts. The refusal test depends on that: the damage
// it adds must be the one reason for a refusal.
Replay SmallReplay()
{
    Replay r;
    r.start.world = 1;
    r.start.level = 3;
    r.start.skill = 4;
    r.start.mode = 2;
    r.start.player2Control = 0;
    r.start.random = {1, 2, 3};
    r.start.lastPickedOption = 17;
    r.start.config.extra_life = 20000;
    r.start.config.freq_option[23][2] = 9;
    r.start.packChecksum = 0x1122334455667788ull;
    r.id = 42;
    r.table = 1;
    r.score = 12340;
    r.endReason = REPLAY_END_ABANDON;
    r.finalState = STATE_MENU;
    r.finalLevel = 4;
    r.digest = 0xfeedfacecafebeefull;
    ReplayStreamWriter w;
    // The pointer stands at 200 for ten frames, then at 201, and so on up to 209. The 100 frames
    // appended here are the step count the file test expects.
    for (int32_t i = 0; i < 100; i++) AppendReplayFrame(r, w, Frame((float)(200 + i / 10)));
    FinishReplayStream(r, w);
    return r;
}

// Puts the checksum right after a change, so that the reader judges the change itself.
void Reseal(std::vector<uint8_t>& b)
{
    // This is 32-bit FNV-1a over all bytes but the last four, where the result is stored. It has
    // to stay in step with the checksum of the replay file; otherwise the resealed cases would be
    // refused for their checksum before their values are looked at.
    uint32_t h = 2166136261u;
    // Written as i + 4 < size because size - 4 would wrap round to a huge number for a buffer
    // shorter than four bytes.
    for (size_t i = 0; i + 4 < b.size(); i++) {
        h ^= b[i];
        h *= 16777619u;
    }
    memcpy(&b[b.size() - 4], &h, 4);
}

}  // namespace

TEST(ReplayFile, WritesAndReadsEveryField)
{
    const Replay r = SmallReplay();
    const std::vector<uint8_t> bytes = ReplayToBytes(r);
    EXPECT_EQ(bytes.size(),
              REPLAY_HEADER_SIZE + REPLAY_RECORD_SIZE + r.stream.size() + REPLAY_TRAILER_SIZE);
    Replay back;
    ASSERT_EQ(ReadReplay(bytes.data(), bytes.size(), back), REPLAY_READ_OK);
    EXPECT_EQ(ReplayToBytes(back), bytes);
    EXPECT_EQ(back.start.config.freq_option[23][2], 9);
    EXPECT_EQ(back.start.random.c, 3);
    EXPECT_EQ(back.start.lastPickedOption, 17);
    EXPECT_EQ(back.stepCount, 100u);
}

TEST(ReplayFile, RefusesDamagedForeignAndImpossibleFiles)
{
    const std::vector<uint8_t> good = ReplayToBytes(SmallReplay());
    const size_t record = REPLAY_HEADER_SIZE;
    struct Case {
        const char* what;
        void (*change)(std::vector<uint8_t>&, size_t);
        int32_t expected;
    };
    const Case cases[] = {
        {"empty", [](std::vector<uint8_t>& b, size_t) { b.clear(); }, REPLAY_READ_NOT_A_REPLAY},
        {"cut short", [](std::vector<uint8_t>& b, size_t) { b.resize(b.size() - 1); },
         REPLAY_READ_NOT_A_REPLAY},
        {"another magic", [](std::vector<uint8_t>& b, size_t) { b[0] = 'X'; },
         REPLAY_READ_NOT_A_REPLAY},
        {"one bit flipped", [](std::vector<uint8_t>& b, size_t) { b[200] ^= 4; },
         REPLAY_READ_NOT_A_REPLAY},
        {"version 4, even damaged",
         [](std::vector<uint8_t>& b, size_t) {
             b[4] = 4;
             b[300] ^= 1;
         },
         REPLAY_READ_VERSION},
        {"version 0",
         [](std::vector<uint8_t>& b, size_t) {
             b[4] = 0;
             Reseal(b);
         },
         REPLAY_READ_VERSION},
        {"world 3",
         [](std::vector<uint8_t>& b, size_t r) {
             b[r] = 3;
             Reseal(b);
         },
         REPLAY_READ_BAD_VALUES},
        {"skill 3",
         [](std::vector<uint8_t>& b, size_t r) {
             b[r + 8] = 3;
             Reseal(b);
         },
         REPLAY_READ_BAD_VALUES},
        {"one step more than the stream holds",
         [](std::vector<uint8_t>& b, size_t r) {
             b[r + REPLAY_RECORD_SIZE - 8] += 1;
             Reseal(b);
         },
         REPLAY_READ_BAD_VALUES},
        {"a last stream byte that leaves a varint open",
         [](std::vector<uint8_t>& b, size_t) {
             b[b.size() - REPLAY_TRAILER_SIZE - 1] |= 0x80;
             Reseal(b);
         },
         REPLAY_READ_BAD_VALUES},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b = good;
        c.change(b, record);
        Replay out;
        out.id = 7;
        EXPECT_EQ(ReadReplay(b.data(), b.size(), out), c.expected) << c.what;
        EXPECT_EQ(out.id, 7u) << c.what << ": a refused file leaves the record alone";
    }
}

TEST(ReplayFile, AFormatOneFileIsReadAsItWasUnlessItSteeredWithTheTiltAxis)
{
    Replay r = SmallReplay();
    r.version = 1;
    r.stream.clear();
    r.stepCount = 0;
    ReplayStreamWriter w;
    for (int32_t i = 0; i < 100; i++)
        AppendReplayFrame(r, w, Frame((float)(200 + i / 10), i % 9 == 0, 1 + i % 3));
    FinishReplayStream(r, w);
    const std::vector<uint8_t> bytes = ReplayToBytes(r);
    EXPECT_EQ(bytes[4], 1) << "written in its own format";
    Replay back;
    ASSERT_EQ(ReadReplay(bytes.data(), bytes.size(), back), REPLAY_READ_OK);
    EXPECT_EQ(back.version, 1);
    ReplayStreamReader reader;
    ReplayFrame f;
    ASSERT_EQ(NextReplayFrame(back, reader, f), 1);
    EXPECT_EQ(f.generatorSteps, 1);
    ASSERT_EQ(NextReplayFrame(back, reader, f), 1);
    EXPECT_EQ(f.generatorSteps, 2);

    // One frame whose tilt axis is 1 (word 4 of format 1's 23, bit 20 of its mask, 16
    // sixteenths from 0): the game has no tilt any more, so it cannot be played as it was.
    Replay tilted = SmallReplay();
    tilted.version = 1;
    tilted.stepCount = 1;
    tilted.stream = {0x81, 0x80, 0x80, 0x01, 64};  // varint (1 << 21) | 1, then varint 64
    const std::vector<uint8_t> tb = ReplayToBytes(tilted);
    EXPECT_EQ(ReadReplay(tb.data(), tb.size(), back), REPLAY_READ_TILT);
    EXPECT_STRNE(ReplayReadMessage(REPLAY_READ_TILT), "unknown");
}

//----------------------------------------------------------------------------------
// Recording a game as the dispatcher does, then playing it back
//----------------------------------------------------------------------------------
namespace {

class ReplayGame : public ::testing::Test {
protected:
    // Relative paths resolve in the game folder from here on. The change holds for the whole
    // process, and a failure in SetUp keeps the test body from running.
    void SetUp() override { ASSERT_EQ(chdir(KORVANE_GAME_DIR), 0); }
};

struct Script {
    int32_t mode;
    int32_t pauses;  // 1: every 700 frames the game stands still for 45 frames
    // An upper limit; the recording ends sooner when the game is over or no level follows.
    int32_t frames;
};

// A simple player: the pointer under the lowest ball, serve at once, fire now and then.
InputFrame ScriptedInput(const Game& g, int32_t f)
{
    InputFrame in;
    in.padSpeedFactor = 1.4f;
    int32_t lowest = -1;
    for (int32_t i = 0; i < g.ballCount; i++) {
        if (g.balls[i].active && (lowest < 0 || g.balls[i].y > g.balls[lowest].y)) lowest = i;
    }
    if (lowest >= 0 && f % 3 != 0) {
        in.pointerValid = 1;
        in.pointerX = (float)g.balls[lowest].x + 4.5f + (float)((f / 50) % 7 - 3) * 3.0f;
    }
    in.firePressed = f % 25 == 0;
    in.fireHeld = f % 25 < 5;
    in.active = 1;
    return in;
}

// Plays and records a game the way RunFrame does: the dispatcher's generator stepped every
// frame (the pauses' too), the match started from it and ticked while not paused.
// Returns the digest at its end.
uint64_t RecordGame(const Script& s, Match& match, Replay& out)
{
    static LevelPack pack;
    RandomState dispatcher;
    for (int32_t i = 0; i < 123; i++) RandomStep(dispatcher);  // frames of the title and the menu
    ReplayRecorder rec;
    MatchStart start;
    start.mode = s.mode;
    start.player2Control = 0;
    start.config.start_speed[1] = 5;
    start.levelCount = CountLevels(0);
    start.pack = LoadWorldPack(0, pack) ? &pack : nullptr;
    RandomStep(dispatcher);
    start.random = dispatcher;
    start.lastPickedOption = 7;
    BeginReplayRecording(rec, start);
    StartMatch(match, start);
    const Game& game = match.game;
    for (int32_t f = 0; f < s.frames; f++) {
        if (f > 0) RandomStep(dispatcher);
        const InputFrame in = ScriptedInput(game, f);
        if (s.pauses && f % 700 >= 655)
            continue;  // paused: the dispatcher's generator runs on, the match does not
        if (MatchReachesEnding(match)) break;
        if (game.state == STATE_GAME_OVER) break;
        TickMatchRecorded(rec, match, in);
    }
    CompleteReplay(rec.replay, rec.writer, match);
    out = rec.replay;
    return ReplayEndDigest(REPLAY_FORMAT_VERSION, match);
}

// A format-1 replay as the game made them before its matches had generators of their
// own: one generator for everything, stepped by the dispatcher every frame (the pauses'
// too) and drawn from by the game; each frame counts the steps since the last game step.
// Returns the Game's DigestGameV1 at the end, as that game recorded it.
uint64_t RecordFormatOneGame(const Script& s, Game& game, Replay& out)
{
    Replay r;
    r.version = 1;
    ReplayStreamWriter w;
    r.start.mode = s.mode;
    r.start.player2Control = 0;
    r.start.packChecksum = WorldPackChecksum(0);
    RandomState one;  // the one generator
    for (int32_t i = 0; i < 77; i++) RandomStep(one);
    RandomStep(one);
    r.start.random = one;
    r.start.lastPickedOption = 5;
    NewGame(game, r.start.skill, r.start.mode);
    ApplyConfiguration(game, r.start.config);
    game.random = one;
    game.lastPickedOption = r.start.lastPickedOption;
    StartLevel(game, 1);
    PlaceServeBalls(game);
    int32_t outside = 0;
    for (int32_t f = 0; f < s.frames; f++) {
        if (f > 0) {
            RandomStep(game.random);
            outside++;
        }
        ReplayFrame frame;
        frame.input = ScriptedInput(game, f);
        InputFrame in = frame.input;
        if (s.mode > 0 && f > 0) ComputerPlayer2(game, in);
        if (s.pauses && f % 700 >= 655) continue;
        if (game.state != STATE_SERVE && game.state != STATE_PLAY && game.state != STATE_LIFE_LOST)
            break;
        frame.generatorSteps = outside;
        AppendReplayFrame(r, w, frame);
        outside = 0;
        StepGame(game, in);
    }
    FinishReplayStream(r, w);
    r.finalState = game.state;
    r.finalLevel = game.level;
    r.digest = DigestGameV1(game);
    out = r;
    return r.digest;
}

}  // namespace

TEST_F(ReplayGame, PlaysBackToTheSameDigestInEveryMode)
{
    const Script scripts[] = {{0, 0, 6000}, {0, 1, 6000}, {1, 1, 5000}, {2, 0, 5000}};
    for (const Script& s : scripts) {
        static Match recorded, replayed;
        static LevelPack pack;
        ASSERT_TRUE(LoadWorldPack(0, pack));
        Replay replay;
        const uint64_t digest = RecordGame(s, recorded, replay);
        // Through the file, as the game and korvane_simrun read it.
        const std::vector<uint8_t> bytes = ReplayToBytes(replay);
        Replay read;
        ASSERT_EQ(ReadReplay(bytes.data(), bytes.size(), read), REPLAY_READ_OK);
        EXPECT_EQ(read.start.level, 1);
        EXPECT_EQ(read.start.config.start_speed[1], 5);
        EXPECT_TRUE(ReplayPackMatches(read));

        ReplayPlayer player;
        // Whatever the match held before, the replay's start decides.
        RandomStep(replayed.game.random);
        replayed.game.lastPickedOption = 3;
        StartReplayMatch(player, read, replayed, &pack, CountLevels(0));
        while (StepReplay(player, replayed)) {
        }
        EXPECT_EQ(player.stepsPlayed, read.stepCount) << "mode " << s.mode;
        EXPECT_TRUE(player.digestMatches) << "mode " << s.mode << " pauses " << s.pauses;
        EXPECT_EQ(player.digest, digest);
        EXPECT_EQ(DigestGameV1(replayed.game), DigestGameV1(recorded.game));
        recorded.game.soundCount = 0;  // the player empties the list of the frame it handed out
        EXPECT_EQ(DigestMatch(replayed), DigestMatch(recorded)) << "generator and last option too";
        EXPECT_GT(recorded.game.p1Score, 0) << "the script plays";

        // Another start of the generator is another game: the player says so.
        read.start.random.a ^= 1;
        StartReplayMatch(player, read, replayed, &pack, CountLevels(0));
        while (StepReplay(player, replayed)) {
        }
        EXPECT_FALSE(player.digestMatches) << "mode " << s.mode;
    }
}

TEST_F(ReplayGame, AFormatOneReplayPlaysToItsDigestConverted)
{
    static LevelPack pack;
    ASSERT_TRUE(LoadWorldPack(0, pack));
    const Script scripts[] = {{0, 1, 6000}, {1, 1, 5000}};
    for (const Script& s : scripts) {
        static Game recorded;
        static Match replayed;
        Replay replay;
        const uint64_t digest = RecordFormatOneGame(s, recorded, replay);
        const std::vector<uint8_t> bytes = ReplayToBytes(replay);
        Replay read;
        ASSERT_EQ(ReadReplay(bytes.data(), bytes.size(), read), REPLAY_READ_OK);
        ASSERT_EQ(read.version, 1);
        ReplayPlayer player;
        StartReplayMatch(player, read, replayed, &pack, CountLevels(0));
        while (StepReplay(player, replayed)) {
        }
        EXPECT_EQ(player.stepsPlayed, read.stepCount);
        EXPECT_TRUE(player.digestMatches) << "mode " << s.mode << ": " << player.failure;
        EXPECT_EQ(player.digest, digest);
        EXPECT_GT(recorded.p1Score, 0) << "the script plays";
    }
}

// Every replay file the repository keeps (format 1 and 2 ones made by the game before,
// format 3 ones by this one) plays to the digest it recorded.
TEST_F(ReplayGame, TheKeptReplayFilesPlayToTheirDigests)
{
    static LevelPack pack;
    const std::string folder = std::string(KORVANE_SOURCE_DIR) + "/fuzz/corpus/replay_file/";
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string n = e->d_name;
            if (n.size() > 4 && n.compare(n.size() - 4, 4, ".kvr") == 0) names.push_back(n);
        }
        closedir(d);
    }
    int32_t versions[REPLAY_FORMAT_VERSION + 1] = {};
    for (const std::string& name : names) {
        static Replay replay;
        ASSERT_EQ(LoadReplayFile((folder + name).c_str(), replay), REPLAY_READ_OK) << name;
        ASSERT_TRUE(ReplayPackMatches(replay)) << name;
        ASSERT_TRUE(LoadWorldPack(replay.start.world, pack));
        versions[replay.version]++;
        static Match match;
        ReplayPlayer player;
        StartReplayMatch(player, replay, match, &pack, CountLevels((uint32_t)replay.start.world));
        while (StepReplay(player, match)) {
        }
        EXPECT_EQ(player.stepsPlayed, replay.stepCount) << name;
        EXPECT_TRUE(player.digestMatches) << name;
    }
    EXPECT_GE(versions[1], 5) << "the format-1 files";
    EXPECT_GE(versions[2], 2) << "the format-2 files";
    EXPECT_GE(versions[3], 1) << "the format-3 files (player 2 steered as an online guest)";
}

//----------------------------------------------------------------------------------
// The replay folder
//----------------------------------------------------------------------------------
// A tick counts as play when a player did something: any key, button, stick or pointer
// of either player (an online guest's pointer included); the steering speeds alone, which
// every frame carries, do not.
TEST(ReplayRecorder, AFrameIsPlayWhenAPlayerDidSomething)
{
    struct Case {
        const char* what;
        void (*set)(InputFrame&);
        int32_t play;
    };
    const Case cases[] = {
        {"nothing but the speeds",
         [](InputFrame& in) {
             in.padSpeedFactor = 1.4f;
             in.p2PadSpeedFactor = 2.0f;
         },
         0},
        {"player 1's pointer", [](InputFrame& in) { in.pointerValid = 1; }, 1},
        {"player 1's fire held", [](InputFrame& in) { in.fireHeld = 1; }, 1},
        {"player 2's stick", [](InputFrame& in) { in.p2StickX = -0.5f; }, 1},
        {"player 2's pointer (an online guest's)", [](InputFrame& in) { in.p2PointerValid = 1; },
         1},
    };
    for (const Case& c : cases) {
        InputFrame in;
        c.set(in);
        EXPECT_EQ(ReplayFrameIsPlay(in), c.play) << c.what;
    }
}

//----------------------------------------------------------------------------------
// The replay folder
//----------------------------------------------------------------------------------
TEST(ReplayStore, NamesAreMadeAndReadBackExactly)
{
    // The number is padded to six digits. Table -1 means no high-score row, and then neither table
    // nor score appears in the name.
    EXPECT_EQ(ReplayFileName(42, -1, 0), "000042.kvr");
    EXPECT_EQ(ReplayFileName(7, 1, 12340), "000007_t1_0012340.kvr");
    struct Case {
        const char* name;
        int32_t ok;
        uint32_t seq;
        int32_t table, score;
    };
    // The reader takes just what the writer makes: at least six digits for the number, so 1234567
    // is fine and 42 is not, table 0 or 1, a score of seven digits, and nothing after the ending.
    const Case cases[] = {
        {"000042.kvr", 1, 42, -1, 0},
        {"000007_t1_0012340.kvr", 1, 7, 1, 12340},
        {"1234567_t0_0000010.kvr", 1, 1234567, 0, 10},
        {"000042.kvr.123.tmp", 0, 0, 0, 0},  // a save in progress
        {"42.kvr", 0, 0, 0, 0},
        {"000007_t2_0012340.kvr", 0, 0, 0, 0},
        {"000007_t1_12340.kvr", 0, 0, 0, 0},
        {"notes.txt", 0, 0, 0, 0},
        {"000042.kvrx", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ReplayName n;
        ASSERT_EQ(ParseReplayName(c.name, n), c.ok) << c.name;
        // A refused name leaves nothing to compare, so the fields are looked at for accepted names
        // alone.
        if (!c.ok) continue;
        EXPECT_EQ(n.seq, c.seq);
        EXPECT_EQ(n.table, c.table);
        EXPECT_EQ(n.score, c.score);
    }
}

namespace {
std::vector<ReplayName> Names(const std::vector<const char*>& names)
{
    std::vector<ReplayName> out;
    for (const char* s : names) {
        ReplayName n;
        // EXPECT and not ASSERT, because an ASSERT leaves with an empty return, which a function
        // that returns a value cannot have.
        EXPECT_TRUE(ParseReplayName(s, n)) << s;
        out.push_back(n);
    }
    return out;
}
}  // namespace

TEST(ReplayStore, RowsFindTheirGamesAsRowsShiftAndTheRestIsRemoved)
{
    HighScoreTables t;
    ResetHighScores(t);
    // Games 3, 5 and 8 scored 500, 300 and 500 in table 0; game 9 earned nothing.
    InsertHighScore(t, 0, "ann", 500, 2);
    InsertHighScore(t, 0, "bob", 300, 1);
    InsertHighScore(t, 0, "cid", 500, 3);
    std::vector<ReplayName> e =
        Names({"000001.kvr", "000003_t0_0000500.kvr", "000005_t0_0000300.kvr",
               "000008_t0_0000500.kvr", "000009.kvr", "000004_t1_0000500.kvr"});
    EXPECT_EQ(RowReplayEntry(e, t, 0, 0), 3) << "row 0 is the newer 500: game 8";
    EXPECT_EQ(RowReplayEntry(e, t, 0, 1), 1) << "row 1 the older 500: game 3";
    EXPECT_EQ(RowReplayEntry(e, t, 0, 2), 2);
    EXPECT_EQ(RowReplayEntry(e, t, 0, 3), -1) << "a placeholder row has no game";
    EXPECT_EQ(RowReplayEntry(e, t, 1, 0), -1) << "table 1 holds no 500";
    EXPECT_EQ(LastReplayEntry(e), 4);
    EXPECT_EQ(ReplayEntriesToKeep(e, t), (std::vector<int32_t>{0, 1, 1, 1, 1, 0}));

    // Fifteen better scores push all three rows out: only the last game stays.
    for (int32_t i = 0; i < 15; i++) InsertHighScore(t, 0, "zed", 1000 + i, 5);
    EXPECT_EQ(ReplayEntriesToKeep(e, t), (std::vector<int32_t>{0, 0, 0, 0, 1, 0}));
}

TEST(ReplayStore, NeverKeepsMoreThanAHundredFiles)
{
    HighScoreTables t;
    ResetHighScores(t);
    std::vector<ReplayName> e;
    for (int32_t i = 0; i < 15; i++) InsertHighScore(t, 0, "a", 100 + 10 * i, 1);
    for (int32_t i = 0; i < 15; i++) InsertHighScore(t, 1, "b", 100 + 10 * i, 1);
    // 130 files of rows that stand: the same scores recorded over and over (a folder
    // copied together by hand); each row keeps its newest, the last game stays.
    for (uint32_t seq = 1; seq <= 130; seq++) {
        ReplayName n;
        ASSERT_TRUE(ParseReplayName(
            ReplayFileName(seq, (int32_t)(seq % 2), 100 + 10 * (int32_t)(seq % 15)).c_str(), n));
        e.push_back(n);
    }
    std::vector<int32_t> keep = ReplayEntriesToKeep(e, t);
    int32_t kept = 0;
    for (int32_t k : keep) kept += k;
    EXPECT_EQ(kept, 30) << "one file per row";
    EXPECT_EQ(keep.back(), 1);
    // Rows of equal scores everywhere: the cap decides, newest first.
    ResetHighScores(t);
    for (int32_t i = 0; i < 15; i++) InsertHighScore(t, 0, "a", 100, 1);
    e.clear();
    for (uint32_t seq = 1; seq <= 20; seq++) {
        ReplayName n;
        ASSERT_TRUE(ParseReplayName(ReplayFileName(seq, 0, 100).c_str(), n));
        e.push_back(n);
    }
    keep = ReplayEntriesToKeep(e, t);
    for (uint32_t i = 0; i < 20; i++) EXPECT_EQ(keep[i], i >= 5 ? 1 : 0) << "seq " << i + 1;
}

TEST(ReplayStore, SavesAtomicallyNumbersOnAndPrunes)
{
    const TempDir tmp("korvane-replay-test");
    ASSERT_FALSE(tmp.path().empty());
    const std::string folder = ReplayFolder(tmp.path().c_str());
    HighScoreTables t;
    ResetHighScores(t);
    Replay r = SmallReplay();
    r.table = -1;
    ASSERT_TRUE(SaveReplayToFolder(r, folder, t));
    EXPECT_EQ(r.id, 1u);
    r.table = 0;
    r.score = 700;
    InsertHighScore(t, 0, "x", 700, 1);
    ASSERT_TRUE(SaveReplayToFolder(r, folder, t));
    EXPECT_EQ(r.id, 2u);
    r.table = -1;
    ASSERT_TRUE(SaveReplayToFolder(r, folder, t));
    std::vector<ReplayName> e = ListReplayFolder(folder);
    ASSERT_EQ(e.size(), 2u) << "the first game is neither the last nor a row's";
    const int32_t row = RowReplayEntry(e, t, 0, 0);
    ASSERT_GE(row, 0);
    EXPECT_EQ(e[(size_t)row].name, "000002_t0_0000700.kvr");
    Replay back;
    ASSERT_EQ(LoadReplayFile((folder + "/" + e[(size_t)row].name).c_str(), back), REPLAY_READ_OK);
    EXPECT_EQ(back.id, 2u);
    EXPECT_EQ(back.score, 700);
    EXPECT_EQ(LoadReplayFile((folder + "/none.kvr").c_str(), back), REPLAY_READ_NO_FILE);
    EXPECT_EQ(LoadReplayFile(folder.c_str(), back), REPLAY_READ_CANNOT_READ) << "a folder";
    // A file larger than any replay is refused before it is read (a sparse 2 GB file).
    const std::string huge = folder + "/huge.kvr";
    FILE* f = fopen(huge.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(ftruncate(fileno(f), 2LL * 1024 * 1024 * 1024), 0);
    fclose(f);
    EXPECT_EQ(LoadReplayFile(huge.c_str(), back), REPLAY_READ_TOO_LARGE);
    EXPECT_EQ(back.id, 2u) << "a refused file leaves the record alone";
}

// A desync's replay is written beside the games under a name that tells it, reads back,
// and is neither the last game nor removed by the saves that prune the folder after it.
TEST(ReplayStore, ADesyncReplayStandsBesideTheGames)
{
    const TempDir tmp("korvane-replay-test");
    ASSERT_FALSE(tmp.path().empty());
    const std::string folder = ReplayFolder(tmp.path().c_str());
    HighScoreTables t;
    ResetHighScores(t);
    Replay r = SmallReplay();
    std::string path;
    ASSERT_TRUE(SaveDesyncReplay(r, folder, 1234, 2, path));
    EXPECT_EQ(path, folder + "/desync_f0001234_p2.kvr");
    ASSERT_TRUE(SaveDesyncReplay(r, folder, 1234, 2, path)) << "an older file of that name";
    EXPECT_TRUE(ListReplayFolder(folder).empty()) << "not a game of the folder";
    r.table = -1;
    for (int32_t i = 0; i < 3; i++) ASSERT_TRUE(SaveReplayToFolder(r, folder, t));
    EXPECT_EQ(ListReplayFolder(folder).size(), 1u);
    Replay back;
    EXPECT_EQ(LoadReplayFile(path.c_str(), back), REPLAY_READ_OK) << "kept by the prunes";
    EXPECT_EQ(back.stepCount, r.stepCount);
}

// The recorder's end keeps the games someone played: a game started and left alone (the
// computer's moves for player 2 are no one's play) leaves no file, so it cannot take the
// place of the last game from the game played before it.
TEST_F(ReplayGame, AGameNoOnePlayedIsNotSaved)
{
    struct Case {
        const char* what;
        int32_t mode;
        int32_t frames;
        InputFrame (*at)(int32_t frame);  // the input of one frame
        size_t files;
    } cases[] = {
        {"left before its first tick", 0, 0, [](int32_t) { return InputFrame{}; }, 0},
        {"five idle seconds", 0, 300, [](int32_t) { return InputFrame{}; }, 0},
        {"player 2's computer alone", 1, 300,
         [](int32_t f) {
             InputFrame in;
             in.p2Left = f % 2;
             in.p2FirePressed = f == 10;
             return in;
         },
         0},
        {"one serve", 0, 300,
         [](int32_t f) {
             InputFrame in;
             in.firePressed = in.active = f == 150;
             return in;
         },
         1},
        {"the mouse steering", 0, 300,
         [](int32_t f) {
             InputFrame in;
             in.pointerValid = f == 20;
             in.pointerX = 100.0f;
             return in;
         },
         1},
        {"player 2 on the keyboard", 1, 300,
         [](int32_t f) {
             InputFrame in;
             in.p2Right = f > 200;
             return in;
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir tmp("korvane-replay-played");
        ASSERT_FALSE(tmp.path().empty());
        static LevelPack pack;
        static Match match;
        ReplayRecorder rec;
        rec.folder = ReplayFolder(tmp.path().c_str());
        MatchStart start;
        start.mode = c.mode;
        start.player2Control = c.mode == 1 && c.files == 1 ? 1 : 0;
        start.levelCount = CountLevels(0);
        start.pack = LoadWorldPack(0, pack) ? &pack : nullptr;
        BeginReplayRecording(rec, start);
        StartMatch(match, start);
        for (int32_t f = 0; f < c.frames; f++) TickMatchRecorded(rec, match, c.at(f));
        match.game.state = STATE_MENU;  // left from the pause
        HighScoreTables t;
        ResetHighScores(t);
        FinishReplayRecorder(rec, match, t);
        EXPECT_EQ(rec.recording, 0);
        EXPECT_EQ(ListReplayFolder(rec.folder).size(), c.files);
        EXPECT_EQ(rec.saves, (int32_t)c.files);
    }
}

// Two copies of the game on one data folder: a name the other took is never written
// over, and the replay of a row the other copy's table holds is kept.
TEST(ReplayStore, TwoCopiesNeitherCollideNorPruneTheOthersRows)
{
    const TempDir tmp("korvane-replay-test");
    ASSERT_FALSE(tmp.path().empty());
    const std::string data = tmp.path();
    const std::string folder = ReplayFolder(data.c_str());
    // Copy A's table, as saved: a row of 900 whose replay is number 1.
    HighScoreTables a;
    ResetHighScores(a);
    InsertHighScore(a, 0, "anna", 900, 3);
    ASSERT_EQ(SaveHighScores(a, (data + "/korvane.scr").c_str()), 0);
    Replay r = SmallReplay();
    r.table = 0;
    r.score = 900;
    ASSERT_TRUE(SaveReplayToFolder(r, folder, a));
    // Copy B never saw A's row; its last games come and go (the last game is kept, the
    // one before it pruned), but A's row keeps its replay.
    HighScoreTables b;
    ResetHighScores(b);
    r.table = -1;
    for (int32_t i = 0; i < 3; i++) ASSERT_TRUE(SaveReplayToFolder(r, folder, b));
    std::vector<ReplayName> e = ListReplayFolder(folder);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_GE(RowReplayEntry(e, a, 0, 0), 0) << "A's row lost its replay";
    // Another copy's file under the next number is left alone: the save numbers on.
    const std::string taken = folder + "/" + ReplayFileName(5, -1, 0);
    FILE* f = fopen(taken.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("another copy's", f);
    fclose(f);
    ASSERT_TRUE(SaveReplayToFolder(r, folder, b));
    EXPECT_EQ(r.id, 6u);
    Replay back;
    EXPECT_EQ(LoadReplayFile((folder + "/" + ReplayFileName(6, -1, 0)).c_str(), back),
              REPLAY_READ_OK);
    // B's own game scores as much as A's row: its table (which never saw A's) holds one
    // row of 900, the file another; both games' replays stay.
    InsertHighScore(b, 0, "bert", 900, 3);
    r.table = 0;
    r.score = 900;
    ASSERT_TRUE(SaveReplayToFolder(r, folder, b));
    e = ListReplayFolder(folder);
    int32_t rows900 = 0;
    for (const ReplayName& n : e) rows900 += (n.table == 0 && n.score == 900) ? 1 : 0;
    EXPECT_EQ(rows900, 2) << "one of two rows of equal score lost its replay";
}
