// verifier.h — a verifier: a thread that takes uploads from the queue in the database,
// plays each again (VerifyUpload) and stores the verdict. Any number of them run in any
// number of processes against one database; a row taken by a verifier that died is
// taken again once its lease ran out, so a restarted server finishes the queue.
#pragma once

#include <atomic>   // std::atomic
#include <cstdint>  // int32_t, int64_t
#include <string>   // std::string

#include "server/scores/verify_upload.h"  // KnownPacks

struct VerifierOptions {
    std::string database;       // the store's URL
    int64_t leaseSeconds = 30;  // a taken row is another's after this long
    int32_t idleMillis = 50;    // the sleep when the queue is empty
};

struct VerifierCounters {
    std::atomic<int64_t> verified{0};
    std::atomic<int64_t> refused{0};
    std::atomic<int64_t> frames{0};      // frames replayed
    std::atomic<int64_t> busyMicros{0};  // time spent verifying (not waiting)
};

// Runs until stop is set; returns 0, or 1 when the database could not be opened.
int32_t RunVerifier(const VerifierOptions& options, const KnownPacks& packs,
                    const std::atomic<int32_t>& stop, VerifierCounters& counters);

// One queued upload taken and finished: 1 when there was one, 0 when the queue was
// empty, -1 on a database error. RunVerifier's step; the tests call it directly.
class ScoreStore;
int32_t VerifyNextUpload(ScoreStore& store, const KnownPacks& packs, int64_t now,
                         int64_t leaseSeconds, VerifierCounters& counters);
