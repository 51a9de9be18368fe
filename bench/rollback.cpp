// rollback.cpp — the online session at its worst: every display frame a late input of
// the other side, for the oldest frame the ring keeps, differs from its prediction, so
// the frame restores a state 30 frames back, re-runs the 30 frames silently and plays
// the new one (and confirms one frame, with its replay record). Two games: a co-op game
// of world 0 in play, both players moving (/0), and the busiest frame we can build
// (worst_game.h: 20 balls, monsters, shots, capsules; made afresh every 40 display
// frames so that it stays busy) (/1). Reported per display frame, with the frames re-run.
// links: korvane_net
#include <benchmark/benchmark.h>

#include <unistd.h>  // chdir

#include <memory>  // std::unique_ptr
#include <vector>  // std::vector

#include "base/game_state.h"     // STATE_PLAY
#include "content/level_pack.h"  // LevelPack, CountLevels
#include "game/setup.h"          // LoadWorldPack
#include "net/net_messages.h"    // NetMessage, EncodeNetMessage
#include "net/rollback_session.h"
#include "worst_game.h"  // BuildWorstCase

namespace {

constexpr double FRAME = 1.0 / 60.0;

std::vector<uint8_t> Encoded(const NetMessage& m)
{
    std::vector<uint8_t> b;
    EncodeNetMessage(m, b);
    return b;
}

// The guest's input of a frame: steering that flips every frame, so that the held
// prediction is always wrong.
OnlinePlayerInput GuestInput(int32_t frame)
{
    OnlinePlayerInput in;
    in.padSpeedFactor = 1.4f;
    in.left = frame % 2;
    in.right = 1 - in.left;
    in.fireHeld = 1;
    in.firePressed = frame % 30 == 5;  // serves again after a lost ball
    in.active = 1;
    return in;
}

// A host in play whose ring is full: the guest's inputs stopped 30 frames back.
void Prepare(OnlineSession& s, const MatchStart& start, int32_t busy, double& now,
             OnlinePlayerInput& own, NetMessage& inputs)
{
    StartOnlineSession(s, start, 0, now);
    if (busy) BuildWorstCase(s.current.match.game);
    NetMessage hello;
    hello.kind = NET_HELLO;
    hello.hello.rulesDigest = s.rulesDigest;
    hello.hello.side = 1;
    std::vector<uint8_t> b = Encoded(hello);
    SessionReceive(s, b.data(), b.size(), now);
    NetMessage pong;
    pong.kind = NET_PONG;
    pong.ping.sentAt = now;
    b = Encoded(pong);
    SessionReceive(s, b.data(), b.size(), now);

    own = OnlinePlayerInput{};
    own.padSpeedFactor = 1.4f;
    own.firePressed = 1;
    own.active = 1;
    inputs = NetMessage{};
    inputs.kind = NET_INPUTS;
    inputs.inputs.count = 1;
    std::vector<uint8_t> out;
    // Run ahead of the guest's inputs until the ring is full (the host then waits).
    for (int32_t k = 0; k < ONLINE_RING_FRAMES + 1; k++) {
        now += FRAME;
        inputs.inputs.firstFrame = 0;
        inputs.inputs.count = 0;
        inputs.inputs.senderFrame = s.frame;
        b = Encoded(inputs);
        SessionReceive(s, b.data(), b.size(), now);
        (void)SessionAdvance(s, own, now);
        own.firePressed = 0;
        while (SessionTakeOutgoing(s, out)) {
        }
    }
}

void BM_ThirtyFrameRollback(benchmark::State& state)
{
    static LevelPack pack;
    if (chdir(KORVANE_GAME_DIR) != 0 || !LoadWorldPack(0, pack)) {
        state.SkipWithError("world 0's pack cannot be read");
        return;
    }
    MatchStart start;
    start.mode = MODE_COOP;
    start.pack = &pack;
    start.levelCount = CountLevels(0);
    start.config.startLives = 19;
    std::unique_ptr<OnlineSession> host = std::make_unique<OnlineSession>();
    OnlineSession& s = *host;
    double now = 0.0;
    OnlinePlayerInput own;
    NetMessage inputs;
    std::vector<uint8_t> b, out;
    const int32_t busy = (int32_t)state.range(0);
    Prepare(s, start, busy, now, own, inputs);
    int64_t resimulated = 0, frames = 0, inPlay = 0;
    for (auto _ : state) {
        now += FRAME;
        inputs.inputs.firstFrame = s.otherCount;
        inputs.inputs.count = 1;
        inputs.inputs.inputs[0] = GuestInput(s.otherCount);
        inputs.inputs.ack = s.ownCount;
        inputs.inputs.senderFrame = s.frame;
        b = Encoded(inputs);
        SessionReceive(s, b.data(), b.size(), now);
        own.left = (int32_t)(frames % 40 < 20);
        own.right = 1 - own.left;
        own.firePressed = frames % 30 == 0;
        const SessionFrame f = SessionAdvance(s, own, now);
        benchmark::DoNotOptimize(f);
        while (SessionTakeOutgoing(s, out)) {
        }
        resimulated += f.resimulated;
        frames++;
        if (SessionShownMatch(s).game.state == STATE_PLAY) inPlay++;
        if ((f.status != SESSION_PLAYING && f.status != SESSION_WAITING) ||
            (busy && frames % 40 == 0)) {
            // The game ended (game over after a long while), or the busy one calmed: a
            // new one.
            state.PauseTiming();
            Prepare(s, start, busy, now, own, inputs);
            state.ResumeTiming();
        }
    }
    state.counters["resimulated_per_frame"] = frames ? (double)resimulated / (double)frames : 0.0;
    state.counters["deepest"] = s.stats.deepestRollback;
    state.counters["in_play"] = frames ? (double)inPlay / (double)frames : 0.0;
}
BENCHMARK(BM_ThirtyFrameRollback)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
