// gif_workspace.cpp — the GIF writer's workspace, set up once per recording, and its helper
// threads: large images share their palette building and mapping between the calling thread
// and a few helpers, started with the workspace and stopped with it. The helpers and the
// caller claim a job's tasks from one counter, and the caller returns once every task has
// finished.
#include "recorder/gif_workspace.h"

#include <atomic>              // task claims
#include <chrono>              // how long an idle helper spins
#include <condition_variable>  // idle helpers sleep on it
#include <cstdlib>             // calloc, malloc, aligned_alloc, free, getenv, atoi
#include <cstring>             // memset
#include <mutex>
#include <new>     // std::nothrow
#include <thread>  // hardware_concurrency

#include <pthread.h>  // the helpers themselves

#include "recorder/gif_cpu.h"  // CpuRelax

using gif::CpuRelax;
using gif::JobTask;

namespace {

struct GifJob {
    JobTask run = nullptr;  // worker 0: the caller
    void* context = nullptr;
};

// Job number, task count and next task in one word, so that a helper sees which job a
// task belongs to: a late helper can never claim a task of a job that has ended.
constexpr int CLAIM_JOB_SHIFT = 32;
constexpr int CLAIM_COUNT_SHIFT = 16;
constexpr uint64_t CLAIM_TASK_MASK = uint64_t(gif::MAX_JOB_TASKS);

// Helpers stay awake this long after a job, since an image runs several in a row.
constexpr auto HELPER_SPIN = std::chrono::microseconds(200);

std::atomic<int> helperSetting{-1};  // SetGifHelperThreads; -1: the default

int DefaultHelpers()
{
    if (const char* env = getenv("KORVANE_GIF_HELPERS")) {
        int n = atoi(env);
        return n < 0 ? 0 : (n > GIF_MAX_HELPERS ? GIF_MAX_HELPERS : n);
    }
    unsigned threads = std::thread::hardware_concurrency();
    int n = threads > 1 ? int(threads) - 1 : 0;
    return n > GIF_MAX_HELPERS ? GIF_MAX_HELPERS : n;
}

}  // namespace

struct HelperStart {
    GifHelpers* helpers;
    int worker;
};

struct GifHelpers {
    std::mutex mutex;
    std::condition_variable wake;  // a new job or the stop
    pthread_t threads[GIF_MAX_HELPERS];
    HelperStart starts[GIF_MAX_HELPERS];
    int started = 0;
    bool stop = false;  // under the mutex
    std::atomic<uint64_t> claim{0};
    std::atomic<int> unfinished{0};  // tasks of the current job not yet finished
    GifJob job;                      // written by the caller only while no task is open
    uint32_t jobNumber = 0;
    uint64_t callerWord = 0;  // the caller's view of the claim counter
};

namespace {

// Claims one task of the job that `word` announced and runs it; returns false when none is
// left. `word` follows the claim counter.
bool RunOneTask(GifHelpers& h, uint64_t& word, int worker)
{
    for (;;) {
        uint32_t count = uint32_t((word >> CLAIM_COUNT_SHIFT) & CLAIM_TASK_MASK);
        uint32_t task = uint32_t(word & CLAIM_TASK_MASK);
        if (task >= count) return false;
        if (!h.claim.compare_exchange_weak(word, word + 1, std::memory_order_acquire,
                                           std::memory_order_relaxed))
            continue;  // `word` now holds the current value
        h.job.run(h.job.context, int(task), worker);
        h.unfinished.fetch_sub(1, std::memory_order_release);
        word = h.claim.load(std::memory_order_acquire);
        return true;
    }
}

void WorkOn(GifHelpers& h, uint64_t word, int worker)
{
    while (RunOneTask(h, word, worker)) {
    }
}

void HelperLoop(GifHelpers* h, int worker)
{
    uint32_t seen = 0;
    for (;;) {
        uint64_t word = h->claim.load(std::memory_order_acquire);
        if (uint32_t(word >> CLAIM_JOB_SHIFT) == seen) {
            // Nothing new: spin a little while, then sleep until the next job.
            auto until = std::chrono::steady_clock::now() + HELPER_SPIN;
            bool fresh = false;
            while (!fresh && std::chrono::steady_clock::now() < until) {
                for (int k = 0; k < 64 && !fresh; k++) {
                    CpuRelax();
                    fresh = uint32_t(h->claim.load(std::memory_order_relaxed) >> CLAIM_JOB_SHIFT) !=
                            seen;
                }
            }
            if (!fresh) {
                std::unique_lock<std::mutex> lock(h->mutex);
                h->wake.wait(lock, [&] {
                    return h->stop || uint32_t(h->claim.load(std::memory_order_relaxed) >>
                                               CLAIM_JOB_SHIFT) != seen;
                });
                if (h->stop) return;
            }
            continue;
        }
        seen = uint32_t(word >> CLAIM_JOB_SHIFT);
        WorkOn(*h, word, worker);
    }
}

void* HelperMain(void* start)
{
    HelperStart* s = static_cast<HelperStart*>(start);
    HelperLoop(s->helpers, s->worker);
    return nullptr;
}

// Memory for one thread's mapping, every page touched now rather than in an image.
GifMapper* NewMapper()
{
    GifMapper* m = static_cast<GifMapper*>(aligned_alloc(64, sizeof(GifMapper)));
    if (m) memset(m, 0, sizeof(GifMapper));
    return m;
}

void StartHelpers(GifWorkspace& ws)
{
    int wanted = helperSetting.load();
    if (wanted < 0) wanted = DefaultHelpers();
    if (wanted > GIF_MAX_HELPERS) wanted = GIF_MAX_HELPERS;
    if (wanted <= 0) return;
    GifHelpers* h = new (std::nothrow) GifHelpers;
    if (!h) return;
    for (int k = 0; k < wanted; k++) {
        // A kept workspace still has the cells of its earlier helpers; they go with it.
        if (!ws.mappers[k + 1]) ws.mappers[k + 1] = NewMapper();
        if (!ws.mappers[k + 1]) break;
        // (pthread_create rather than std::thread: without exceptions a failure to start
        // would end the game instead of leaving the work to the calling thread.)
        h->starts[k] = HelperStart{h, k + 1};
        if (pthread_create(&h->threads[k], nullptr, HelperMain, &h->starts[k]) != 0) break;
        h->started++;
    }
    if (h->started == 0) {
        delete h;
        return;
    }
    ws.helpers = h;
}

void StopHelpers(GifWorkspace& ws)
{
    GifHelpers* h = ws.helpers;
    if (!h) return;
    {
        std::lock_guard<std::mutex> lock(h->mutex);
        h->stop = true;
    }
    h->wake.notify_all();
    for (int k = 0; k < h->started; k++) pthread_join(h->threads[k], nullptr);
    delete h;
    ws.helpers = nullptr;
}

}  // namespace

namespace gif {

void StartJob(GifWorkspace& ws, int count, JobTask run, void* context)
{
    GifHelpers* h = ws.helpers;
    h->job = GifJob{run, context};
    h->jobNumber++;
    if (h->jobNumber == 0) h->jobNumber = 1;  // 0 is what a helper has seen at its start
    h->unfinished.store(count, std::memory_order_relaxed);
    uint64_t word = uint64_t(h->jobNumber) << CLAIM_JOB_SHIFT | uint64_t(count)
                                                                    << CLAIM_COUNT_SHIFT;
    h->callerWord = word;
    h->claim.store(word, std::memory_order_release);
    {
        // Taking the lock orders the store before any helper's check in its wait.
        std::lock_guard<std::mutex> lock(h->mutex);
    }
    h->wake.notify_all();
}

bool RunCallerTask(GifWorkspace& ws)
{
    return RunOneTask(*ws.helpers, ws.helpers->callerWord, 0);
}

void FinishJob(GifWorkspace& ws)
{
    GifHelpers* h = ws.helpers;
    WorkOn(*h, h->callerWord, 0);
    while (h->unfinished.load(std::memory_order_acquire) > 0) CpuRelax();
}

void RunJob(GifWorkspace& ws, int count, JobTask run, void* context)
{
    if (!ws.helpers || count <= 1) {
        for (int t = 0; t < count; t++) run(context, t, 0);
        return;
    }
    StartJob(ws, count, run, context);
    FinishJob(ws);
}

}  // namespace gif

void SetGifHelperThreads(int32_t helpers)
{
    helperSetting.store(helpers < 0 ? -1 : helpers);
}

int32_t GifHelperThreads(const GifWorkspace* ws)
{
    return ws && ws->helpers ? ws->helpers->started : 0;
}

void HoldGifHelpers(GifWorkspace* ws, int32_t hold)
{
    if (ws) ws->helpersHeld = hold ? 1 : 0;
}

namespace {

// The workspace of the last recording, kept for the next one: its buffers are allocated and
// their pages touched already. Its colour cache and cells stay valid for what they were
// filled for only, since the image numbers that tell them apart go on counting.
std::atomic<GifWorkspace*> spareWorkspace{nullptr};

void ReleaseWorkspace(GifWorkspace* ws)
{
    free(ws->list);
    free(ws->queue);
    free(ws->changed);
    free(ws->indices);
    free(ws->either);
    free(ws->out);
    free(ws->lzw);
    free(ws->runCode);
    free(ws->cache);
    for (GifMapper* m : ws->mappers) free(m);
    free(ws);
}

}  // namespace

GifWorkspace* NewGifWorkspace()
{
    if (GifWorkspace* kept = spareWorkspace.exchange(nullptr)) {
        // What one recording leaves for the next: none of its images' pixels in lastImage
        // (a new file starts with a first image), the helpers free to share.
        kept->indexedAll = 0;
        kept->indexedCount = 0;
        kept->indexedSize = 0;
        kept->helpersHeld = 0;
        StartHelpers(*kept);
        return kept;
    }
    GifWorkspace* ws = static_cast<GifWorkspace*>(malloc(sizeof(GifWorkspace)));
    if (!ws) return nullptr;
    memset(ws, 0, sizeof(GifWorkspace));  // also touches its pages now, not in the first image
    ws->list = static_cast<uint32_t*>(malloc(sizeof(uint32_t) * GIF_MAX_PIXELS));
    ws->queue = static_cast<uint32_t*>(malloc(sizeof(uint32_t) * GIF_MAX_PIXELS));
    ws->changed = static_cast<int32_t*>(malloc(sizeof(int32_t) * GIF_MAX_PIXELS));
    ws->indices = static_cast<uint8_t*>(malloc(GIF_MAX_PIXELS));
    ws->either = static_cast<uint8_t*>(malloc(GIF_MAX_PIXELS));
    ws->out = static_cast<uint8_t*>(malloc(OUT_CAPACITY));
    ws->lzw = static_cast<uint8_t*>(malloc(OUT_CAPACITY));
    ws->runCode = static_cast<uint16_t*>(calloc(size_t(256) * DICT_CODES, sizeof(uint16_t)));
    ws->cache = static_cast<uint64_t*>(malloc(sizeof(uint64_t) * CACHE_SIZE));
    ws->mappers[0] = NewMapper();
    if (!ws->cache || !ws->mappers[0] || !ws->list || !ws->queue || !ws->changed || !ws->indices ||
        !ws->either || !ws->out || !ws->lzw || !ws->runCode) {
        ReleaseWorkspace(ws);
        return nullptr;
    }
    // Touch every page now, when the recording starts, so that the first image does not
    // pay for the page faults.
    memset(ws->list, 0, sizeof(uint32_t) * GIF_MAX_PIXELS);
    memset(ws->queue, 0, sizeof(uint32_t) * GIF_MAX_PIXELS);
    memset(ws->changed, 0, sizeof(int32_t) * GIF_MAX_PIXELS);
    memset(ws->indices, 0, GIF_MAX_PIXELS);
    memset(ws->either, 0, GIF_MAX_PIXELS);
    memset(ws->out, 0, OUT_CAPACITY);
    memset(ws->lzw, 0, OUT_CAPACITY);
    memset(ws->runCode, 0, sizeof(uint16_t) * 256 * DICT_CODES);
    memset(ws->cache, 0, sizeof(uint64_t) * CACHE_SIZE);
    StartHelpers(*ws);
    return ws;
}

void FreeGifWorkspace(GifWorkspace* ws)
{
    if (!ws) return;
    StopHelpers(*ws);
    if (GifWorkspace* older = spareWorkspace.exchange(ws)) ReleaseWorkspace(older);
}
