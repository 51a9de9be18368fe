// replay_size.cpp — what a replay costs: bytes per minute of play in games played by a
// bot (the pointer under the ball that falls first, the serve and the guns fired by
// itself, with a slowly wandering aim) in every mode and skill, recorded by the game's
// own recorder as the dispatcher feeds it, with a pause now and then; each replay is
// played back and must give the recorded digest. step_and_record_ns: a game step with
// its recording (the step dominates; the encoding of a frame is a few varints).
#include <benchmark/benchmark.h>

#include <unistd.h>  // chdir

#include <chrono>  // steady_clock
#include <cstdio>  // printf

#include "base/random.h"             // RandomState, RandomStep
#include "content/level_pack.h"      // CountLevels, LevelPack
#include "game/game.h"               // Game
#include "game/match.h"              // Match, MatchStart, StartMatch, MatchReachesEnding
#include "game/setup.h"              // LoadWorldPack
#include "replay/replay_player.h"    // StartReplayMatch, StepReplay
#include "replay/replay_recorder.h"  // ReplayRecorder, TickMatchRecorded, CompleteReplay

namespace {

constexpr int32_t FRAMES_PER_MINUTE = 3600;
constexpr int32_t GAME_FRAMES = 10 * FRAMES_PER_MINUTE;  // at most ten minutes a game

// Player 1 as a bot: aims at where the first falling ball meets the ship line.
void BotInput(const Game& g, int32_t f, InputFrame& in)
{
    const Ship& ship = g.ships[0];
    int32_t best = -1, bestT = 1 << 30;
    for (int32_t i = 0; i < g.ballCount; i++) {
        const Ball& b = g.balls[i];
        if (!b.active || b.held || b.dy <= 0 || (g.mode == MODE_DUEL && b.owner != 0)) continue;
        const int32_t t = (ship.y - b.y - 9) / b.dy;
        if (t < bestT) {
            bestT = t;
            best = i;
        }
    }
    if (best >= 0) {
        const Ball& b = g.balls[best];
        // Reflect the straight path off the side walls.
        int32_t x = b.x + b.dx * (bestT > 0 ? bestT : 0) - 113;
        const int32_t span = 518 - 113;
        x %= 2 * span;
        if (x < 0) x += 2 * span;
        x = x <= span ? 113 + x : 113 + 2 * span - x;
        in.pointerValid = 1;
        in.pointerX = (float)(x + 4 + ((f / 97) % 5 - 2) * 7);
    }
    int32_t holding = 0;
    for (int32_t i = 0; i < g.ballCount; i++)
        holding |= g.balls[i].active && g.balls[i].held && g.balls[i].owner == 0;
    if (holding && ship.appearTimer <= 0 && f % 20 == 0) in.firePressed = 1;
    if (g.state == STATE_PLAY && ship.canShoot && f % 7 == 0) in.firePressed = 1;
    in.fireHeld = in.firePressed;
    in.active = 1;
}

struct GameResult {
    int32_t frames = 0;  // game frames, pauses included
    size_t fileBytes = 0;
    size_t streamBytes = 0;
    double encodeSeconds = 0.0;
    int32_t matches = 0;
};

GameResult PlayAndReplay(int32_t mode, int32_t skill, int32_t warmup)
{
    static Match match, replayed;
    static LevelPack pack;
    const Game& game = match.game;
    GameResult res;
    RandomState random;
    for (int32_t i = 0; i < warmup; i++) RandomStep(random);
    ReplayRecorder rec;
    MatchStart start;
    start.skill = skill;
    start.mode = mode;
    start.player2Control = 0;
    start.config.startLives = 9;  // long games, as the recorded configuration says
    start.levelCount = CountLevels(0);
    start.pack = LoadWorldPack(0, pack) ? &pack : nullptr;
    (void)RandomStep(random);
    start.random = random;
    BeginReplayRecording(rec, start);
    StartMatch(match, start);
    int32_t f = 0;
    for (; f < GAME_FRAMES; f++) {
        InputFrame in;
        in.padSpeedFactor = 1.4f;
        BotInput(game, f, in);
        if (f % 2400 >= 2340) continue;  // a second's pause every 40 s
        if (MatchReachesEnding(match)) break;
        if (game.state == STATE_GAME_OVER) break;
        const auto t0 = std::chrono::steady_clock::now();
        TickMatchRecorded(rec, match, in);
        res.encodeSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    CompleteReplay(rec.replay, rec.writer, match);
    res.frames = f;
    res.fileBytes = ReplayToBytes(rec.replay).size();
    res.streamBytes = rec.replay.stream.size();
    ReplayPlayer player;
    StartReplayMatch(player, rec.replay, replayed, start.pack, start.levelCount);
    while (StepReplay(player, replayed)) {
    }
    res.matches = player.digestMatches;
    if (!res.matches) {
        const std::vector<uint8_t> b = ReplayToBytes(rec.replay);
        FILE* out = fopen("/tmp/bench_fail.kvr", "wb");
        fwrite(b.data(), 1, b.size(), out);
        fclose(out);
        printf("failed %d steps %u played %u\n", player.failed, rec.replay.stepCount,
               player.stepsPlayed);
    }
    return res;
}

void BM_ReplayBytesPerMinute(benchmark::State& state)
{
    const int32_t mode = (int32_t)state.range(0);
    const int32_t skill = (int32_t)state.range(1);
    GameResult total;
    int32_t games = 0;
    for (auto _ : state) {
        const GameResult r = PlayAndReplay(mode, skill, 37 * games);
        if (!r.matches) {
            state.SkipWithError("the replay did not play back to its digest");
            return;
        }
        total.frames += r.frames;
        total.fileBytes += r.fileBytes;
        total.streamBytes += r.streamBytes;
        total.encodeSeconds += r.encodeSeconds;
        games++;
    }
    const double minutes = (double)total.frames / FRAMES_PER_MINUTE;
    state.counters["minutes"] = minutes;
    state.counters["file_B_per_min"] = (double)total.fileBytes / minutes;
    state.counters["stream_B_per_min"] = (double)total.streamBytes / minutes;
    state.counters["step_and_record_ns"] = 1e9 * total.encodeSeconds / (double)total.frames;
}

}  // namespace

BENCHMARK(BM_ReplayBytesPerMinute)
    ->ArgNames({"mode", "skill"})
    ->Args({0, 1})
    ->Args({0, 2})
    ->Args({0, 4})
    ->Args({1, 2})
    ->Args({2, 2})
    ->Iterations(4)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (chdir(KORVANE_GAME_DIR) != 0) {
        printf("replay_size: cannot enter %s\n", KORVANE_GAME_DIR);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
