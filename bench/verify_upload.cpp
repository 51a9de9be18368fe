// verify_upload.cpp — what one verifier thread of korvane_server does per upload: the
// quick checks and the whole game played again (VerifyUpload), on games recorded with
// the match code of one, ten and sixty minutes' frames at most (a game over ends one
// sooner; the frames counter says how many were played). The Time column is one
// upload; uploads/s and frames/s are per thread.
// links: korvane_scores
#include "server/scores/verify_upload.h"

#include <benchmark/benchmark.h>

#include "../tests/unit/scores/scores_fixture.h"

namespace {

void VerifyGame(benchmark::State& state)
{
    const int32_t frames = (int32_t)state.range(0);
    const scores_fixture::Recorded r = scores_fixture::Record(0, MODE_ONE_PLAYER, 2, frames);
    int64_t played = 0;
    for (auto _ : state) {
        const UploadVerdict v =
            VerifyUpload(r.bytes.data(), r.bytes.size(), "bench", scores_fixture::Packs(), nullptr);
        if (v.code != UPLOAD_OK) state.SkipWithError("the recorded game was refused");
        played += v.frames;
        benchmark::DoNotOptimize(v.score);
    }
    state.counters["uploads/s"] =
        benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
    state.counters["frames/s"] = benchmark::Counter((double)played, benchmark::Counter::kIsRate);
    state.counters["frames"] = (double)r.replay.stepCount;
}

}  // namespace

BENCHMARK(VerifyGame)->Arg(3600)->Arg(36000)->Arg(216000)->Unit(benchmark::kMillisecond);
