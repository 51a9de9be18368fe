// verifier.cpp — the verifier threads' loop (see verifier.h).
#include "server/scores/verifier.h"

#include <chrono>  // steady_clock, milliseconds
#include <cstdio>  // fprintf
#include <ctime>   // time
#include <memory>  // std::unique_ptr
#include <thread>  // std::this_thread::sleep_for

#include "server/scores/score_store.h"   // ScoreStore
#include "server/scores/shared_level.h"  // ReadSharedLevel, ChecksumHex

// Takes one queued upload at a time, has it replayed and writes the verdict back; RunVerifier
// repeats that step on a store connection of its own until stop is set. TakeUpload holds the row
// under a lease, VerifyUpload judges its bytes, and FinishUpload records the result. The counters
// change only after that write succeeds, so an upload whose verdict could not be stored is not
// counted. They are atomics because several verifier threads add to the same set.
int32_t VerifyNextUpload(ScoreStore& store, const KnownPacks& packs, int64_t now,
                         int64_t leaseSeconds, VerifierCounters& counters)
{
    QueuedUpload job;
    std::string error;
    const int32_t got = store.TakeUpload(now, leaseSeconds, job, error);
    if (got <= 0) {
        if (got < 0) std::fprintf(stderr, "verifier: cannot take an upload: %s\n", error.c_str());
        return got;
    }
    const auto started = std::chrono::steady_clock::now();
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(job.replay.data());
    // World 2: the shared level the front found by the replay's pack checksum.
    std::unique_ptr<SharedLevel> shared;
    if (job.world == 2) {
        // Run here only to learn the pack checksum. A refusal is not reported from this place:
        // VerifyUpload makes the same checks again and supplies the code and reason.
        const UploadHeader h = CheckUpload(bytes, job.replay.size(), job.name, packs);
        LevelRow level;
        std::string reason;
        shared.reset(new SharedLevel());
        // Whichever step fails, shared goes back to null, and VerifyUpload then refuses an
        // otherwise good upload as UPLOAD_UNKNOWN_PACK.
        if (h.code != UPLOAD_OK || !store.FindLevelByChecksum(ChecksumHex(h.packChecksum), level) ||
            ReadSharedLevel(level.text, *shared, reason) != SHARED_LEVEL_OK)
            shared.reset();
    }
    const UploadVerdict v =
        VerifyUpload(bytes, job.replay.size(), job.name, packs, shared ? &shared->pack : nullptr);
    const int32_t stored =
        store.FinishUpload(job.id, UploadCodeName(v.code), v.reason, v.score, v.level, error);
    if (stored < 0) {
        // Left as it is: the lease runs out and a verifier takes it again.
        std::fprintf(stderr, "verifier: cannot store upload %lld: %s\n", (long long)job.id,
                     error.c_str());
        return -1;
    }
    // The span leaves out TakeUpload but includes the shared level's lookup and FinishUpload.
    const auto spent = std::chrono::steady_clock::now() - started;
    counters.busyMicros += std::chrono::duration_cast<std::chrono::microseconds>(spent).count();
    counters.frames += v.frames;
    if (v.code == UPLOAD_OK) {
        counters.verified++;
    } else {
        counters.refused++;
        std::fprintf(stderr, "verifier: upload %lld refused: %s\n", (long long)job.id,
                     UploadCodeName(v.code));
    }
    return 1;
}

int32_t RunVerifier(const VerifierOptions& options, const KnownPacks& packs,
                    const std::atomic<int32_t>& stop, VerifierCounters& counters)
{
    std::string error;
    std::unique_ptr<ScoreStore> store = ScoreStore::Open(options.database, error);
    if (!store) {
        std::fprintf(stderr, "verifier: cannot open the database: %s\n", error.c_str());
        return 1;
    }
    while (!stop) {
        const int32_t did = VerifyNextUpload(*store, packs, (int64_t)std::time(nullptr),
                                             options.leaseSeconds, counters);
        // Sleeps after an error as well as on an empty queue, so a failing database is not asked
        // in a tight loop. While uploads keep coming there is no pause, and stop is looked at
        // between uploads, never during one.
        if (did <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(options.idleMillis));
    }
    return 0;
}
