// main.cpp — korvane_screenart: draws the pictures of the game's screens (menu sheet,
// title, publisher logo, credits, high-score backgrounds, intro and ending frames)
// into a run folder's assets/, on all cores. Output is the same on every run.
#include <atomic>      // std::atomic: next job
#include <cstdio>      // printf, fprintf
#include <cstdlib>     // atoi
#include <cstring>     // strcmp
#include <filesystem>  // create_directories
#include <string>      // std::string
#include <thread>      // std::thread
#include <vector>      // std::vector

#include "art.h"
#include "raylib.h"  // SetTraceLogLevel

namespace {

struct Job {
    int kind;   // 0 menu, 1 title, 2 logo, 3 credit, 4 background, 5 intro, 6 final
    int index;  // credit, background or frame number
};

bool RunJob(const std::string& assets, const Job& job)
{
    switch (job.kind) {
    case 0: return MakeMenuSheet(assets);
    case 1: return MakeTitlePicture(assets);
    case 2: return MakePublisherLogo(assets);
    case 3: return MakeCreditPicture(assets, job.index);
    case 4: return MakeScoreBackground(assets, job.index);
    case 5: return MakeIntroFrame(assets, job.index);
    default: return MakeFinalFrame(assets, job.index);
    }
}

void Usage()
{
    printf(
        "usage: korvane_screenart --out ASSETS_DIR [--jobs N] [--only "
        "stills|frames|intro|final]\n"
        "Draws assets/sprites/MENU.png, title/media.png, mavoki/Logo_Eng.png,\n"
        "credits/credit_*.png, backgrounds/00_0[1-3].png, intro/frame_00[01-36].png and\n"
        "final/frame_0[001-384].png under ASSETS_DIR. The game draws the frames itself:\n"
        "the build writes them (--only frames) into its own folder for the frame test.\n");
}

}  // namespace

int main(int argc, char** argv)
{
    std::string out;
    std::string only;
    int jobsWanted = 0;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--out") == 0 && i + 1 < argc)
            out = argv[++i];
        else if (strcmp(argv[i], "--jobs") == 0 && i + 1 < argc)
            jobsWanted = atoi(argv[++i]);
        else if (strcmp(argv[i], "--only") == 0 && i + 1 < argc)
            only = argv[++i];
        else {
            Usage();
            return strcmp(argv[i], "--help") == 0 ? 0 : 2;
        }
    }
    if (out.empty()) {
        Usage();
        return 2;
    }
    SetTraceLogLevel(LOG_WARNING);
    // Only the folders this run writes: the run folder gets no empty frame folders.
    std::vector<const char*> dirs;
    if (only.empty() || only == "stills")
        dirs.insert(dirs.end(), {"sprites", "title", "mavoki", "credits", "backgrounds"});
    if (only.empty() || only == "frames" || only == "intro") dirs.push_back("intro");
    if (only.empty() || only == "frames" || only == "final") dirs.push_back("final");
    for (const char* dir : dirs) {
        std::error_code ec;
        std::filesystem::create_directories(out + "/" + dir, ec);
        if (ec) {
            fprintf(stderr, "screenart: cannot create %s/%s\n", out.c_str(), dir);
            return 1;
        }
    }

    std::vector<Job> jobs;
    // The long final frames first, so the short stills fill the gaps at the end.
    const bool frames = only == "frames";
    if (only.empty() || frames || only == "final")
        for (int f = 1; f <= 384; f++) jobs.push_back({6, f});
    if (only.empty() || frames || only == "intro")
        for (int f = 1; f <= 36; f++) jobs.push_back({5, f});
    if (only.empty() || only == "stills") {
        jobs.push_back({0, 0});
        jobs.push_back({1, 0});
        jobs.push_back({2, 0});
        for (int k = 0; k < 6; k++) jobs.push_back({3, k});
        for (int k = 0; k < 3; k++) jobs.push_back({4, k});
    }

    if (only.empty() || frames || only == "final") PrepareFinalScene();

    int workers = jobsWanted > 0 ? jobsWanted : (int)std::thread::hardware_concurrency();
    if (workers < 1) workers = 1;
    std::atomic<int> next{0};
    std::atomic<int> failures{0};
    auto work = [&]() {
        for (;;) {
            const int i = next.fetch_add(1);
            if (i >= (int)jobs.size()) return;
            if (!RunJob(out, jobs[(size_t)i])) failures.fetch_add(1);
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < workers; t++) threads.emplace_back(work);
    for (std::thread& t : threads) t.join();
    if (failures.load() > 0) {
        fprintf(stderr, "screenart: %d pictures could not be written\n", failures.load());
        return 1;
    }
    return 0;
}
