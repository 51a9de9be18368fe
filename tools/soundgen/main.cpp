// main.cpp — korvane_soundgen: writes the game's sound effects (assets/audio/*.wav) and
// music (assets/music/*.ogg) into a run folder, using every core, and prints the level
// figures of each file.
#include <atomic>   // std::atomic
#include <cstdio>   // printf, snprintf
#include <cstdlib>  // atoi
#include <cstring>  // strcmp
#include <string>   // std::string
#include <thread>   // std::thread, hardware_concurrency
#include <vector>   // std::vector

#include <sys/stat.h>  // mkdir

#include "audio_files.h"  // WriteWav16, WriteOggVorbis
#include "dsp.h"          // Peak, Rms, MaxWindowRms, ToDb, kRate
#include "effects.h"      // RenderEffect, kEffectNames
#include "music.h"        // RenderTrack, kTrackNames

namespace {

constexpr float kVorbisQuality = 0.4f;  // about 128 kbit/s stereo

void Usage()
{
    printf(
        "usage: korvane_soundgen --out <assets dir> [--jobs N]\n"
        "Writes <dir>/audio/<EFFECT>.wav (17 effects, 16-bit mono 44100 Hz) and\n"
        "<dir>/music/<Track>.ogg (5 looping tracks, Vorbis stereo 44100 Hz).\n");
}

// One slot per job, filled by whichever thread runs it and printed only after the join, so the
// report keeps job order however the threads finish.
struct Result {
    std::string line;
    int ok = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    std::string out;
    // May be 0 when the core count is unknown; the clamp below turns that into one worker.
    unsigned jobs = std::thread::hardware_concurrency();
    for (int i = 1; i < argc; i++) {
        // An option given last without its value fails the i + 1 test and ends in the usage branch
        // with exit code 2.
        if (strcmp(argv[i], "--out") == 0 && i + 1 < argc)
            out = argv[++i];
        else if (strcmp(argv[i], "--jobs") == 0 && i + 1 < argc)
            jobs = (unsigned)atoi(argv[++i]);
        else {
            Usage();
            return strcmp(argv[i], "--help") == 0 ? 0 : 2;
        }
    }
    if (out.empty()) {
        Usage();
        return 2;
    }
    if (jobs < 1) jobs = 1;
    // mkdir creates one level at a time, so the parent of the output folder must exist and the
    // folder itself comes before its two subfolders. Folders left from an earlier run are simply
    // reused.
    mkdir(out.c_str(), 0755);
    mkdir((out + "/audio").c_str(), 0755);
    mkdir((out + "/music").c_str(), 0755);

    // Tracks first: they take longest, so they start on their own cores.
    const int total = kTrackCount + kEffectCount;
    // Sized before the threads start and never resized, so each worker can hold a reference to its
    // own slot without a lock.
    std::vector<Result> results(total);
    std::atomic<int> next{0};
    auto worker = [&]() {
        // The atomic increment hands each index to one worker only. With 5 tracks, jobs 0 to 4 are
        // music and job 5 becomes effect 0.
        for (int job = next++; job < total; job = next++) {
            char line[256];
            Result& r = results[job];
            if (job < kTrackCount) {
                const std::vector<float> x = RenderTrack(job);
                const std::string path = out + "/music/" + kTrackNames[job] + ".ogg";
                r.ok = WriteOggVorbis(path.c_str(), x, 2, dsp::kRate, kVorbisQuality);
                // Tracks are interleaved stereo, so the sample count is halved to get seconds.
                snprintf(line, sizeof line, "music %-8s %6.1f s  peak %6.2f dBFS  rms %6.2f dBFS",
                         kTrackNames[job], (double)x.size() / 2.0 / dsp::kRate,
                         (double)dsp::ToDb(dsp::Peak(x)), (double)dsp::ToDb(dsp::Rms(x)));
            } else {
                const int e = job - kTrackCount;
                const std::vector<float> x = RenderEffect(e);
                const std::string path = out + "/audio/" + kEffectNames[e] + ".wav";
                r.ok = WriteWav16(path.c_str(), x, 1, dsp::kRate);
                // kRate / 20 is 2205 samples at 44100 Hz, the same 50 ms window the effects are
                // levelled by.
                snprintf(
                    line, sizeof line, "sfx   %-8s %6.3f s  peak %6.2f dBFS  loud50ms %6.2f dBFS",
                    kEffectNames[e], (double)x.size() / dsp::kRate, (double)dsp::ToDb(dsp::Peak(x)),
                    (double)dsp::ToDb(dsp::MaxWindowRms(x, dsp::kRate / 20)));
            }
            r.line = line;
        }
    };
    std::vector<std::thread> pool;
    // More threads than jobs would find nothing to do, so 64 cores still start only 22.
    for (unsigned t = 0; t < jobs && t < (unsigned)total; t++) pool.emplace_back(worker);
    for (std::thread& t : pool) t.join();

    int failed = 0;
    for (const Result& r : results) {
        printf("%s%s\n", r.line.c_str(), r.ok ? "" : "  WRITE FAILED");
        if (!r.ok) failed++;
    }
    return failed == 0 ? 0 : 1;
}
