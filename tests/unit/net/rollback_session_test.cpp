// rollback_session_test.cpp — two sessions, host and guest, joined by a simulated link
// (delay in frames, loss, reordering, duplicates), played frame by frame with scripted
// inputs and judged against an offline run of the same combined inputs: the confirmed
// states, the sounds heard, the depth of the rollbacks, the waits, the time sync, the
// pause, the desync check, silence and leaving.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <random>
#include <vector>

#include "base/game_state.h"
#include "content/level_pack.h"
#include "game/match.h"
#include "game/setup.h"
#include "net/net_messages.h"
#include "net/rollback_session.h"
#include "replay/game_digest.h"
#include "replay/replay_file.h"
#include "replay/replay_player.h"

namespace {

constexpr double FRAME = 1.0 / 60.0;

// One direction of the link: messages delivered after a delay in display frames, some
// lost, some later than others (so out of order), some twice.
struct Wire {
    int32_t delay = 0;
    double loss = 0.0;
    int32_t jitter = 0;  // extra frames 0..jitter, drawn per message
    double duplicates = 0.0;
    int32_t cut = 0;  // 1: everything sent is lost
    std::mt19937 rng{7};
    struct Parcel {
        int32_t at;
        std::vector<uint8_t> bytes;
    };
    std::deque<Parcel> parcels;

    void Send(int32_t now, const std::vector<uint8_t>& bytes)
    {
        std::uniform_real_distribution<double> u(0.0, 1.0);
        if (cut || u(rng) < loss) return;
        const int32_t copies = u(rng) < duplicates ? 2 : 1;
        for (int32_t i = 0; i < copies; i++) {
            const int32_t extra = jitter > 0 ? (int32_t)(rng() % (uint32_t)(jitter + 1)) : 0;
            parcels.push_back({now + delay + extra, bytes});
        }
    }
    // Everything due at `now`, in the order it falls due (ties: as sent).
    std::vector<std::vector<uint8_t>> Due(int32_t now)
    {
        std::vector<std::vector<uint8_t>> out;
        for (int32_t t = -100000; !parcels.empty();) {
            t = 1 << 30;
            for (const Parcel& p : parcels) t = std::min(t, p.at);
            if (t > now) break;
            for (auto it = parcels.begin(); it != parcels.end();) {
                if (it->at == t) {
                    out.push_back(std::move(it->bytes));
                    it = parcels.erase(it);
                } else {
                    ++it;
                }
            }
        }
        return out;
    }
};

// A player's input for the frame it will be placed at, as a player at that machine
// would give it watching its own screen: the pointer (or the keys) after the lowest ball
// with a wobble that changes every 24 frames, presses now and then. Deterministic in
// (side, frame, seed) and the match shown.
OnlinePlayerInput BotInput(int32_t side, int32_t frame, uint32_t seed, int32_t wobble,
                           const Match& shown)
{
    std::mt19937 run(seed * 7919u + (uint32_t)side * 104729u + (uint32_t)(frame / 24));
    std::mt19937 one(seed * 31u + (uint32_t)side * 7u + (uint32_t)frame * 2654435761u);
    const Game& g = shown.game;
    const Ship& ship = g.ships[side];
    int32_t target = ship.x + ship.width / 2;
    int32_t lowest = -1;
    for (int32_t i = 0; i < g.ballCount; i++) {
        if (g.balls[i].active && g.balls[i].y > lowest) {
            lowest = g.balls[i].y;
            // In steps of 40 pixels (the ship is wider): a hand moves in bursts, and an
            // input that holds a while is one the other side predicts right.
            target = (g.balls[i].x + 4) / 40 * 40 + 20;
        }
    }
    const uint32_t r = run();
    target += (int32_t)(r % (uint32_t)(2 * wobble + 1)) - wobble;
    OnlinePlayerInput in;
    in.padSpeedFactor = side == 0 ? 1.4f : 2.0f;
    if ((r >> 5) % 4 != 0) {
        in.pointerValid = 1;
        in.pointerX = (float)(ship.reversed ? 640 - target : target);
    } else {
        const int32_t centre = ship.x + ship.width / 2;
        const int32_t toward = ship.reversed ? centre - target : target - centre;
        in.left = toward < -4;
        in.right = toward > 4;
    }
    in.fireHeld = (r >> 12) % 2;
    in.firePressed = one() % 40 == 0;
    in.active = 1;
    return in;
}

OnlinePlayerInput Nothing(int32_t side)
{
    OnlinePlayerInput in;
    in.padSpeedFactor = side == 0 ? 1.4f : 2.0f;
    return in;
}

// The two sides and their link.
struct Pair {
    std::unique_ptr<OnlineSession> side[2] = {std::make_unique<OnlineSession>(),
                                              std::make_unique<OnlineSession>()};
    Wire wire[2];                   // wire[0]: host to guest, wire[1]: guest to host
    int32_t tick = 0;               // display frames run
    int32_t holdUntil[2] = {0, 0};  // a side does nothing before that display frame
    uint32_t seed = 1;
    int32_t scripted = 1;            // 0: nobody touches anything
    int32_t wobble = 6;              // pixels the bots miss the ball by, at most
    int32_t leaveAtEnd[2] = {0, 0};  // 1: the side leaves in the frame its game is over
    MatchStart start;
    // Per side: the sounds heard, by the frame they were first simulated in (when a
    // display frame first-simulated exactly one frame), and the other's inputs that
    // first simulation stood on without knowing them (frame, prediction).
    std::vector<std::vector<int32_t>> heard[2];
    std::vector<std::vector<std::pair<int32_t, OnlinePlayerInput>>> guessed[2];
    std::vector<int32_t> recorded[2];  // 1: the frame's sounds and guesses are known
    std::vector<SessionFrame> lastFrame[2];
    int32_t started[2] = {0, 0};
    // The input each frame of a side should carry: the script's for the frame a display
    // frame placed its sample at; the last one held for frames a growing delay or a
    // catch-up opened.
    std::vector<OnlinePlayerInput> given[2];

    OnlineSession& S(int32_t i) { return *side[i]; }

    void Link(int32_t delay, double loss, int32_t jitter, double duplicates)
    {
        for (Wire& w : wire) {
            w.delay = delay;
            w.loss = loss;
            w.jitter = jitter;
            w.duplicates = duplicates;
        }
        wire[1].rng.seed(11);
    }

    // An input given once, in the next display frame, in place of the script's.
    int32_t once[2] = {0, 0};
    OnlinePlayerInput onceInput[2];

    OnlinePlayerInput InputFor(int32_t i, int32_t frame)
    {
        if (once[i]) {
            once[i] = 0;
            return onceInput[i];
        }
        return scripted ? BotInput(i, frame, seed, wobble, SessionShownMatch(S(i))) : Nothing(i);
    }

    // One display frame of both sides: deliver, advance, send.
    void Step()
    {
        const double now = tick * FRAME;
        for (int32_t i = 0; i < 2; i++) {
            if (tick < holdUntil[i]) continue;
            OnlineSession& s = S(i);
            if (!started[i]) {
                StartOnlineSession(s, start, i, now);
                started[i] = 1;
            }
            for (const std::vector<uint8_t>& b : wire[1 - i].Due(tick))
                SessionReceive(s, b.data(), b.size(), now);
            const int32_t before = s.furthestFrame;
            const int32_t target = s.frame + s.inputDelay;
            const int32_t ownBefore = s.ownCount;
            const int32_t frameBefore = s.frame;
            const OnlinePlayerInput sample = InputFor(i, target);
            const SessionFrame f = SessionAdvance(s, sample, now);
            // The sample went to the frame the delay in force put it at (the delay may
            // have been chosen in this very display frame).
            const int32_t placed = frameBefore + s.inputDelay;
            for (int32_t g = ownBefore; g < s.ownCount; g++) {
                OnlinePlayerInput want = g == placed ? sample : OnlinePlayerInput{};
                if (g != placed && g > 0) {
                    want = given[i][g - 1];
                    want.firePressed = 0;
                    want.pause = 0;
                }
                given[i].push_back(want);
            }
            lastFrame[i].push_back(f);
            if (leaveAtEnd[i] && f.status == SESSION_GAME_OVER) SessionLeave(s);
            if ((int32_t)heard[i].size() < s.furthestFrame) {
                heard[i].resize(s.furthestFrame);
                guessed[i].resize(s.furthestFrame);
                recorded[i].resize(s.furthestFrame);
            }
            if (s.furthestFrame == before + 1) {
                heard[i][before].assign(f.sounds, f.sounds + f.soundCount);
                recorded[i][before] = 1;
                for (int32_t g = s.otherCount; g <= before; g++)
                    guessed[i][before].push_back({g, s.usedOther[g % ONLINE_INPUT_RING]});
            }
            std::vector<uint8_t> m;
            while (SessionTakeOutgoing(s, m)) wire[i].Send(tick, m);
        }
        tick++;
    }
    void Run(int32_t frames)
    {
        for (int32_t k = 0; k < frames; k++) Step();
    }
    // Stops the scripted inputs and plays on a while: every frame played with them is
    // confirmed on both sides.
    void Drain()
    {
        scripted = 0;
        Run(90);
    }
};

// World 0's pack, read from the run folder once.
const LevelPack* WorldZero(int32_t* levels)
{
    static LevelPack pack;
    static int32_t loaded = -1;
    if (loaded < 0) {
        loaded = (chdir(KORVANE_GAME_DIR) == 0 && LoadWorldPack(0, pack)) ? 1 : 0;
    }
    *levels = loaded ? CountLevels(0) : 0;
    return loaded ? &pack : nullptr;
}

MatchStart CoopStart()
{
    MatchStart start;
    start.pack = WorldZero(&start.levelCount);
    start.mode = MODE_COOP;
    start.skill = 2;
    start.random = RandomState{1234, 5678, 9012};
    start.lastPickedOption = 3;
    start.config.startLives = MAX_LIVES;  // the bots lose balls: the game lasts the test
    return start;
}

// The match as one machine plays it, frame by frame, from the confirmed combined inputs
// of a side's replay; the digest after every frame and the sounds of each.
struct Offline {
    std::vector<uint64_t> digests;  // digests[f]: after f + 1 frames
    std::vector<std::vector<int32_t>> sounds;
    std::vector<InputFrame> inputs;
};

Offline PlayOffline(const MatchStart& start, const Replay& replay)
{
    Offline off;
    static Match match;
    StartMatch(match, start);
    ReplayStreamReader reader;
    ReplayFrame rf;
    while (NextReplayFrame(replay, reader, rf) == 1) {
        TickMatch(match, rf.input);
        off.digests.push_back(DigestMatch(match));
        off.sounds.emplace_back(match.game.sounds, match.game.sounds + match.game.soundCount);
        off.inputs.push_back(rf.input);
    }
    return off;
}

// Both sides confirmed the same frames (one may be a little further) and their
// confirmed matches are the offline run's at that frame. Returns the offline run of the
// longer stream.
Offline ExpectBothAgreeWithOffline(const Pair& p)
{
    Replay r[2];
    std::vector<InputFrame> frames[2];
    for (int32_t i = 0; i < 2; i++) {
        SessionTakeReplay(*p.side[i], r[i]);
        ReplayStreamReader reader;
        ReplayFrame rf;
        while (NextReplayFrame(r[i], reader, rf) == 1) frames[i].push_back(rf.input);
        EXPECT_EQ(frames[i].size(), r[i].stepCount);
    }
    const int32_t longer = frames[0].size() >= frames[1].size() ? 0 : 1;
    const size_t common = frames[1 - longer].size();
    for (size_t f = 0; f < common; f++) {
        EXPECT_EQ(memcmp(&frames[0][f], &frames[1][f], sizeof(InputFrame)), 0) << "frame " << f;
    }
    const Offline off = PlayOffline(p.start, r[longer]);
    for (int32_t i = 0; i < 2; i++) {
        const uint32_t n = r[i].stepCount;
        if (n == 0) continue;
        EXPECT_EQ(DigestMatch(SessionConfirmedMatch(*p.side[i])), off.digests[n - 1])
            << "side " << i << " after " << n << " frames";
    }
    return off;
}

// Both sides' confirmed stream is what the players pressed: the host's inputs as player
// 1, the guest's as player 2, each on the frame its delay placed it at.
void ExpectStreamIsWhatWasPressed(const Pair& p, const Offline& off)
{
    const size_t n = std::min(off.inputs.size(), std::min(p.given[0].size(), p.given[1].size()));
    ASSERT_GT(n, 400u);
    int32_t scripted = 0;
    for (size_t f = 0; f < n; f++) {
        const InputFrame want = OnlineCombinedInput(p.given[0][f], p.given[1][f]);
        ASSERT_EQ(memcmp(&off.inputs[f], &want, sizeof want), 0) << "frame " << f;
        if (want.p2PadSpeedFactor == 2.0f && want.fireHeld + want.p2FireHeld > 0) scripted++;
    }
    EXPECT_GT(scripted, 300) << "the script pressed things";
}

}  // namespace

// The main property, over links from none to a slow one with loss, reordering and
// duplicates: both sides confirm the same stream, which is what the players pressed,
// their confirmed states every second are the offline run's, the shown match after the
// link settles is the offline one, no rollback goes deeper than the ring, and the sounds
// heard for a frame are that frame's (never a re-run's again).
TEST(RollbackSession, BothSidesConfirmTheOfflineGameOverAnyLink)
{
    int32_t levels = 0;
    ASSERT_NE(WorldZero(&levels), nullptr);
    ASSERT_GT(levels, 1);
    struct Case {
        int32_t delay;
        double loss;
        int32_t jitter;
        double duplicates;
        int32_t inputDelay;  // what the round trip asks for: 0 below 100 ms, 1 below 200 ms
        int32_t mode;
    };
    // Round trips in display frames: about 0-5, 6-11 and 16-23 (plus the frame a reply
    // waits to be sent).
    const Case cases[] = {{0, 0.0, 0, 0.0, 0, MODE_COOP},
                          {3, 0.1, 2, 0.05, 1, MODE_COOP},
                          {8, 0.1, 3, 0.05, 2, MODE_COOP},
                          {0, 0.1, 2, 0.1, 0, MODE_COOP},
                          {3, 0.1, 2, 0.05, 1, MODE_DUEL}};
    int32_t rightWithSoundsAll = 0;  // frames with sounds the check below compared
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "delay " << c.delay << " loss " << c.loss << " mode " << c.mode);
        Pair p;
        p.start = CoopStart();
        p.start.mode = c.mode;
        p.Link(c.delay, c.loss, c.jitter, c.duplicates);
        p.Run(240);
        // Past the start (where one side may begin a trip before the other), the two
        // run together: a rollback is about a round trip deep, and no side waits.
        for (int32_t i = 0; i < 2; i++) {
            EXPECT_LE(p.S(i).stats.deepestRollback, ONLINE_RING_FRAMES);
            p.S(i).stats.deepestRollback = 0;
            p.S(i).stats.waits = 0;
        }
        p.Run(380);
        p.Drain();
        for (int32_t i = 0; i < 2; i++) {
            // The game may end on the way: then on both sides alike.
            ASSERT_EQ(p.S(i).status,
                      p.S(0).status == SESSION_GAME_OVER ? SESSION_GAME_OVER : SESSION_PLAYING)
                << "side " << i;
            EXPECT_GE(p.S(i).confirmed, p.S(i).frame - 12) << "side " << i;
            EXPECT_LE(p.S(i).stats.deepestRollback, 20) << "side " << i;
            EXPECT_EQ(p.S(i).stats.waits, 0) << "side " << i;
            EXPECT_GT(p.S(i).stats.digestsCompared, 5) << "side " << i;
            EXPECT_EQ(p.S(i).inputDelay, c.inputDelay)
                << "side " << i << " round trip " << p.S(i).stats.roundTrip;
        }
        ASSERT_GT(p.S(0).confirmed, 400);
        if (c.delay > 0) {
            EXPECT_GT(p.S(0).stats.rollbacks + p.S(1).stats.rollbacks, 10);
        }
        const Offline off = ExpectBothAgreeWithOffline(p);
        ExpectStreamIsWhatWasPressed(p, off);
        for (int32_t i = 0; i < 2; i++) {
            const OnlineSession& s = p.S(i);
            EXPECT_EQ((int32_t)s.replay.stepCount, s.confirmed) << "no pause: every frame ticked";
            for (int32_t k = 0; k < 4; k++) {
                const int32_t f = s.localDigestFrames[k];
                if (f <= 0) continue;
                EXPECT_EQ(s.localDigests[k], off.digests[f - 1]) << "side " << i << " frame " << f;
            }
            int32_t rightFrames = 0, rightWithSounds = 0;
            const int32_t n = std::min((int32_t)p.heard[i].size(), (int32_t)off.sounds.size());
            for (int32_t f = 0; f < n; f++) {
                int32_t right = p.recorded[i][f];
                for (const auto& [g, guess] : p.guessed[i][f]) {
                    if (g >= (int32_t)p.given[1 - i].size() ||
                        !SameOnlineInput(guess, p.given[1 - i][g]))
                        right = 0;
                }
                if (!right) continue;
                // First simulated on the true inputs: heard exactly as the offline run
                // has it, nothing more (a re-run frame's sounds would come on top).
                EXPECT_EQ(p.heard[i][f], off.sounds[f]) << "side " << i << " frame " << f;
                rightFrames++;
                if (!off.sounds[f].empty()) rightWithSounds++;
            }
            EXPECT_GT(rightFrames, n / 10) << "side " << i;
            rightWithSoundsAll += rightWithSounds;
        }
    }
    EXPECT_GE(rightWithSoundsAll, 12) << "the sound check compared frames that had sounds";
}

TEST(RollbackSession, TheGameOverOrTheEndingEndsBothSidesOnTheSameConfirmedFrame)
{
    struct Case {
        const char* what;
        int32_t lives, wobble, levels;
        int32_t endReason;
    };
    const Case cases[] = {
        {"game over: clumsy players with one spare life", 1, 70, 0, REPLAY_END_GAME_OVER},
        {"the ending: a world of one level cleared", MAX_LIVES, 4, 1, REPLAY_END_ENDING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pair p;
        p.start = CoopStart();
        p.start.config.startLives = c.lives;
        if (c.levels) p.start.levelCount = c.levels;
        p.wobble = c.wobble;
        p.Link(5, 0.1, 2, 0.05);
        for (int32_t k = 0; k < 12000 && !(p.S(0).status == SESSION_GAME_OVER &&
                                           p.S(1).status == SESSION_GAME_OVER);
             k++) {
            p.Step();
        }
        ASSERT_EQ(p.S(0).status, SESSION_GAME_OVER);
        ASSERT_EQ(p.S(1).status, SESSION_GAME_OVER);
        EXPECT_EQ(p.S(0).confirmed, p.S(1).confirmed);
        EXPECT_EQ(p.S(0).frame, p.S(0).confirmed) << "the shown match is the confirmed last frame";
        const Match& shown = SessionShownMatch(p.S(0));
        if (c.endReason == REPLAY_END_GAME_OVER) {
            EXPECT_EQ(shown.game.state, STATE_GAME_OVER);
        } else {
            EXPECT_TRUE(MatchReachesEnding(shown));
        }
        EXPECT_EQ(DigestMatch(shown), DigestMatch(SessionShownMatch(p.S(1))));
        const Offline off = ExpectBothAgreeWithOffline(p);
        Replay r;
        SessionTakeReplay(p.S(1), r);
        EXPECT_EQ(r.endReason, c.endReason);
        EXPECT_EQ(r.digest, ReplayEndDigest(r.version, shown));
        EXPECT_EQ(off.digests.size(), r.stepCount);
    }
}

// The game leaves its session in the frame it sees the game over: the goodbye follows
// that side's last inputs at once, and the other side, whichever sees the end first,
// ends with the same game over, not with a player who has left.
TEST(RollbackSession, ASideLeavingAtItsGameOverEndsTheOtherWithTheGameOver)
{
    for (int32_t delay : {1, 3, 6}) {
        SCOPED_TRACE(delay);
        Pair p;
        p.start = CoopStart();
        p.start.config.startLives = 1;
        p.wobble = 70;
        p.Link(delay, 0.0, 0, 0.0);
        p.leaveAtEnd[0] = p.leaveAtEnd[1] = 1;
        SessionStatus seen[2] = {SESSION_CONNECTING, SESSION_CONNECTING};
        for (int32_t k = 0;
             k < 12000 && (seen[0] == SESSION_CONNECTING || seen[1] == SESSION_CONNECTING); k++) {
            p.Step();
            for (int32_t i = 0; i < 2; i++) {
                const SessionStatus now =
                    p.lastFrame[i].empty() ? SESSION_CONNECTING : p.lastFrame[i].back().status;
                if (seen[i] == SESSION_CONNECTING && now != SESSION_CONNECTING &&
                    now != SESSION_PLAYING && now != SESSION_WAITING && now != SESSION_PEER_SILENT)
                    seen[i] = now;
            }
        }
        EXPECT_EQ(seen[0], SESSION_GAME_OVER);
        EXPECT_EQ(seen[1], SESSION_GAME_OVER);
        EXPECT_EQ(p.S(0).confirmed, p.S(1).confirmed);
        EXPECT_EQ(DigestMatch(SessionConfirmedMatch(p.S(0))),
                  DigestMatch(SessionConfirmedMatch(p.S(1))));
    }
}

TEST(RollbackSession, OwnInputIsShownOnTheFrameItWasPressed)
{
    // No delay on a short link: the ship follows this side's pointer in the display frame
    // the pointer moved, on both sides (player 1's and player 2's ships).
    Pair p;
    p.start = CoopStart();
    p.Link(2, 0.0, 0, 0.0);
    p.scripted = 0;
    p.Run(30);
    for (int32_t i = 0; i < 2; i++) {
        ASSERT_EQ(p.S(i).status, SESSION_PLAYING);
        ASSERT_EQ(p.S(i).inputDelay, 0);
    }
    int32_t checked[2] = {0, 0};
    for (int32_t k = 0; k < 20; k++) {
        const double now = p.tick * FRAME;
        for (int32_t i = 0; i < 2; i++) {
            OnlineSession& s = p.S(i);
            OnlinePlayerInput in = Nothing(i);
            in.pointerValid = 1;
            in.pointerX = 200.0f + 10.0f * (float)k + 100.0f * (float)i;
            const SessionFrame f = SessionAdvance(s, in, now);
            if (f.ticked == 0) continue;
            const Ship& ship = SessionShownMatch(s).game.ships[i];
            EXPECT_EQ(ship.x + ship.width / 2, (int32_t)in.pointerX)
                << "side " << i << " step " << k;
            checked[i]++;
            std::vector<uint8_t> m;
            while (SessionTakeOutgoing(s, m)) p.wire[i].Send(p.tick, m);
        }
        p.tick++;
    }
    EXPECT_GE(checked[0], 15);
    EXPECT_GE(checked[1], 15);
}

TEST(RollbackSession, ASideTooFarAheadWaitsAndNeverRollsBackDeeperThanTheRing)
{
    // The guest's messages stop for 40 frames: the host plays on to 30 frames past the
    // guest's last input, then waits, and rolls back at most 30 frames when they come.
    Pair p;
    p.start = CoopStart();
    p.Link(1, 0.0, 0, 0.0);
    p.Run(120);
    p.wire[1].cut = 1;
    const int32_t known = p.S(0).otherCount;
    int32_t waited = 0;
    for (int32_t k = 0; k < 40; k++) {
        p.Step();
        EXPECT_LE(p.S(0).frame - p.S(0).otherCount, ONLINE_RING_FRAMES);
        if (p.lastFrame[0].back().status == SESSION_WAITING) waited++;
    }
    EXPECT_GT(waited, 0);
    EXPECT_LE(p.S(0).frame, known + ONLINE_RING_FRAMES + 1);
    p.wire[1].cut = 0;
    p.Run(200);
    p.Drain();
    EXPECT_EQ(p.S(0).status, SESSION_PLAYING);
    EXPECT_LE(p.S(0).stats.deepestRollback, ONLINE_RING_FRAMES);
    EXPECT_GE(p.S(0).stats.deepestRollback, 20) << "the late inputs were mispredicted";
    ExpectBothAgreeWithOffline(p);
}

TEST(RollbackSession, TheSideAheadSkipsAFrameNowAndThenUntilBothRunTogether)
{
    // The guest's machine stalls for 12 display frames (a busy browser tab): the host is
    // then ahead and waits a frame now and then, the guest catches up, and the two end
    // within a couple of frames of each other.
    Pair p;
    p.start = CoopStart();
    p.Link(3, 0.0, 0, 0.0);
    p.Run(120);
    p.holdUntil[1] = p.tick + 12;
    p.Run(12);
    const int32_t gap = p.S(0).frame - p.S(1).frame;
    EXPECT_GE(gap, 10);
    p.Run(300);
    EXPECT_GT(p.S(0).stats.syncSkips, 0);
    EXPECT_LE(std::abs(p.S(0).frame - p.S(1).frame), 2);
    p.Drain();
    ExpectBothAgreeWithOffline(p);
}

TEST(RollbackSession, APausePressedOnOneSidePausesBothOnTheSameFrame)
{
    Pair p;
    p.start = CoopStart();
    p.Link(4, 0.0, 0, 0.0);
    p.scripted = 0;
    p.Run(100);
    // The guest presses pause once; later the host presses fire to resume.
    p.once[1] = 1;
    p.onceInput[1] = Nothing(1);
    p.onceInput[1].pause = 1;
    p.Step();
    const int32_t pausedAt = p.S(1).frame - 1;
    p.Run(60);
    EXPECT_TRUE(SessionPaused(p.S(0)));
    EXPECT_TRUE(SessionPaused(p.S(1)));
    // Both sides know it was player 2's pause (the other side's screen says so).
    EXPECT_EQ(SessionPausedBy(p.S(0)), 2);
    EXPECT_EQ(SessionPausedBy(p.S(1)), 2);
    const int32_t ticksPaused = SessionShownMatch(p.S(0)).ticks;
    p.Run(30);
    EXPECT_EQ(SessionShownMatch(p.S(0)).ticks, ticksPaused) << "no tick while paused";
    p.once[0] = 1;
    p.onceInput[0] = Nothing(0);
    p.onceInput[0].firePressed = 1;
    p.Run(30);
    EXPECT_FALSE(SessionPaused(p.S(0)));
    EXPECT_FALSE(SessionPaused(p.S(1)));
    EXPECT_EQ(SessionPausedBy(p.S(0)), 0);
    p.scripted = 1;  // and the game goes on
    p.Run(120);
    p.Drain();
    EXPECT_FALSE(SessionPaused(p.S(0)));
    EXPECT_EQ(p.S(0).status, SESSION_PLAYING);
    ExpectBothAgreeWithOffline(p);
    Replay r0;
    SessionTakeReplay(p.S(0), r0);
    EXPECT_LT(r0.stepCount + 60, (uint32_t)p.S(0).confirmed) << "paused frames do not tick";
    EXPECT_GE((int32_t)r0.stepCount, pausedAt);
    // The replay of the paused game plays to the digest both sides ended with.
    static Match replayed;
    ReplayPlayer player;
    const std::vector<uint8_t> bytes = ReplayToBytes(r0);
    Replay read;
    ASSERT_EQ(ReadReplay(bytes.data(), bytes.size(), read), REPLAY_READ_OK);
    StartReplayMatch(player, read, replayed, p.start.pack, p.start.levelCount);
    while (StepReplay(player, replayed)) {
    }
    EXPECT_EQ(player.stepsPlayed, r0.stepCount);
    EXPECT_TRUE(player.digestMatches);
}

TEST(RollbackSession, ATamperedStateEndsBothSidesWithADesyncAndBothReplays)
{
    Pair p;
    p.start = CoopStart();
    p.Link(3, 0.1, 1, 0.0);
    p.Run(150);
    ASSERT_EQ(p.S(1).status, SESSION_PLAYING);
    OnlineSession& guest = p.S(1);
    guest.current.match.game.p1Score += 100;
    for (OnlineState& st : guest.ring) st.match.game.p1Score += 100;
    p.Run(200);
    EXPECT_EQ(p.S(0).status, SESSION_DESYNC);
    EXPECT_EQ(p.S(1).status, SESSION_DESYNC);
    // The first check after the change found it (on at least one side; the other may
    // have heard the goodbye first).
    const int32_t found = std::max(p.S(0).desyncFrame, p.S(1).desyncFrame);
    EXPECT_GT(found, 150);
    EXPECT_LE(found, 150 + 2 * ONLINE_DIGEST_INTERVAL);
    EXPECT_EQ(found % ONLINE_DIGEST_INTERVAL, 0);
    for (int32_t i = 0; i < 2; i++) {
        Replay r;
        SessionTakeReplay(p.S(i), r);
        EXPECT_GE(r.stepCount, 150u);
        const std::vector<uint8_t> bytes = ReplayToBytes(r);
        Replay read;
        EXPECT_EQ(ReadReplay(bytes.data(), bytes.size(), read), REPLAY_READ_OK) << "side " << i;
    }
}

TEST(RollbackSession, SilenceHoldsTheGameAndThreeSecondsOfItEndIt)
{
    struct Case {
        int32_t silentFrames;
        SessionStatus end;
    };
    const Case cases[] = {{120, SESSION_PLAYING}, {200, SESSION_PEER_LEFT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.silentFrames << " frames of silence");
        Pair p;
        p.start = CoopStart();
        p.Link(2, 0.0, 0, 0.0);
        p.Run(100);
        p.wire[0].cut = p.wire[1].cut = 1;
        int32_t sawSilent = 0;
        for (int32_t k = 0; k < c.silentFrames; k++) {
            p.Step();
            if (p.lastFrame[0].back().status == SESSION_PEER_SILENT) sawSilent = 1;
        }
        p.wire[0].cut = p.wire[1].cut = 0;
        p.Run(120);
        EXPECT_TRUE(sawSilent);
        EXPECT_EQ(p.S(0).status, c.end);
        EXPECT_EQ(p.S(1).status, c.end);
        if (c.end == SESSION_PLAYING) {
            p.Drain();
            ExpectBothAgreeWithOffline(p);
        } else {
            // Both keep the last confirmed frame's match: the scores stand as they were.
            EXPECT_EQ(p.S(0).frame, p.S(0).confirmed);
        }
    }
}

TEST(RollbackSession, LeavingEndsTheOtherSideAtOnce)
{
    Pair p;
    p.start = CoopStart();
    p.Link(3, 0.0, 0, 0.0);
    p.Run(100);
    SessionLeave(p.S(1));
    std::vector<uint8_t> m;
    while (SessionTakeOutgoing(p.S(1), m)) p.wire[1].Send(p.tick, m);
    EXPECT_EQ(p.S(1).status, SESSION_LEFT);
    p.Run(10);
    EXPECT_EQ(p.S(0).status, SESSION_PEER_LEFT);
}

TEST(RollbackSession, AnotherBuildOrPackIsRefused)
{
    // The guest's pack of world 0 differs from the host's: both refuse.
    static LevelPack hostPack, guestPack;
    hostPack.records[0][0] = 1;
    guestPack.records[0][0] = 2;
    Pair p;
    p.start = CoopStart();
    p.start.pack = &hostPack;
    p.start.levelCount = 1;
    SessionSetWorldPack(p.S(1), 0, &guestPack, 1);
    p.Link(1, 0.0, 0, 0.0);
    p.start.levelCount = 1;
    p.Run(30);
    EXPECT_EQ(p.S(1).status, SESSION_INCOMPATIBLE);
    EXPECT_EQ(p.S(0).status, SESSION_INCOMPATIBLE);

    // A hello of another message version.
    static OnlineSession s;
    StartOnlineSession(s, CoopStart(), 1, 0.0);
    NetMessage hello;
    hello.kind = NET_HELLO;
    hello.hello.rulesDigest = s.rulesDigest;
    std::vector<uint8_t> b;
    EncodeNetMessage(hello, b);
    b[2] = NET_MESSAGE_VERSION + 1;
    SessionReceive(s, b.data(), b.size(), 0.01);
    EXPECT_EQ(s.status, SESSION_INCOMPATIBLE);
    EXPECT_EQ(s.stats.dropped, 1);
}

TEST(RollbackSession, MessagesThatDoNotParseAreDroppedAndCounted)
{
    Pair p;
    p.start = CoopStart();
    p.Link(1, 0.0, 0, 0.0);
    p.Run(60);
    OnlineSession& s = p.S(0);
    const uint8_t junk[] = {'K', 'N', NET_MESSAGE_VERSION, NET_INPUTS, 1, 2};
    std::vector<uint8_t> huge(NET_MESSAGE_MAX + 1, 0);
    SessionReceive(s, junk, sizeof junk, p.tick * FRAME);
    SessionReceive(s, huge.data(), huge.size(), p.tick * FRAME);
    SessionReceive(s, nullptr, 0, p.tick * FRAME);
    EXPECT_EQ(s.stats.dropped, 3);
    p.Run(60);
    EXPECT_EQ(s.status, SESSION_PLAYING);
}

TEST(RollbackSession, MessagesNotTakenKeepTheNewestInOrder)
{
    // A caller that sends nothing for a while: the oldest messages give way, the newest
    // are all there and in order (the last inputs message carries every unacknowledged
    // input anyway).
    Pair p;
    p.start = CoopStart();
    p.Link(1, 0.0, 0, 0.0);
    p.Run(60);
    OnlineSession& s = p.S(0);
    for (int32_t k = 0; k < 50; k++) (void)SessionAdvance(s, Nothing(0), (p.tick + k) * FRAME);
    EXPECT_GT(s.stats.outgoingDropped, 0);
    std::vector<uint8_t> m;
    int32_t taken = 0, lastSenderFrame = -1;
    uint32_t lastPing = 0;
    static NetMessage msg;
    while (SessionTakeOutgoing(s, m)) {
        ASSERT_EQ(DecodeNetMessage(m.data(), m.size(), msg), NET_DECODE_OK);
        if (msg.kind == NET_INPUTS) {
            EXPECT_GE(msg.inputs.senderFrame, lastSenderFrame);
            lastSenderFrame = msg.inputs.senderFrame;
        }
        if (msg.kind == NET_PING) {
            EXPECT_GT(msg.ping.sequence, lastPing);
            lastPing = msg.ping.sequence;
        }
        taken++;
    }
    EXPECT_EQ(lastPing, s.pingSequence) << "the newest ping is kept";
    EXPECT_EQ(taken, ONLINE_OUTGOING_SLOTS);
    EXPECT_EQ(lastSenderFrame, s.frame);
}
