// artgen_main.cpp — korvane_artgen: paints every picture of the run folder's assets
// (sprite sheets, font, monsters, title, level backgrounds, window icon) on all cores
// and writes them as PNG through raylib's image export; --preview adds review sheets.
//
//   korvane_artgen --out DIR [--preview DIR]
#include <algorithm>   // std::max, std::min
#include <atomic>      // std::atomic_int (next job)
#include <cstdio>      // printf, fprintf
#include <cstring>     // strcmp
#include <filesystem>  // create_directories
#include <string>      // std::string paths
#include <thread>      // std::thread
#include <vector>      // std::vector of jobs and workers

#include "art.h"
#include "raylib.h"  // Image, ExportImage, SetTraceLogLevel (no window is opened)

namespace {

struct Job {
    std::string path;
    int kind;      // what to paint (below)
    int32_t a, b;  // its arguments
};

enum JobKind { JOB_SHEET, JOB_BACKGROUND, JOB_TITLE, JOB_ICON, JOB_CONTACT, JOB_BG_CONTACT };

Canvas Run(const Job& j)
{
    switch (j.kind) {
    case JOB_SHEET: return PaintSheet(j.a, j.b);
    case JOB_BACKGROUND: return PaintBackground(j.a, j.b);
    case JOB_TITLE: return PaintTitle();
    case JOB_ICON: return PaintIcon();
    case JOB_CONTACT: return PaintContactSheet(j.a, j.b);
    default: return PaintBackgroundContact(j.a);
    }
}

// A sheet whose rectangle came out empty would show as a hole in the game: refuse it.
bool EveryRectPainted(const Canvas& c, int32_t sheet, const std::string& path)
{
    bool ok = true;
    for (const sprites::NamedSprite& s : sprites::SPRITE_CATALOGUE) {
        if (s.sheet != sheet) continue;
        // The space glyph is blank by design.
        if (sheet == SHEET_FONT && s.a == sprites::GLYPH_SPACE) continue;
        if (CountPainted(c, s.rect.x, s.rect.y, s.rect.w, s.rect.h) == 0) {
            fprintf(stderr, "artgen: %s: sprite %s (%d, %d) is empty\n", path.c_str(), s.name, s.a,
                    s.b);
            ok = false;
        }
    }
    return ok;
}

// raylib 6 encodes into a buffer of its own per call (stb_image_write) and writes it
// with fopen, so workers may export at the same time.
bool Export(const Canvas& c, const std::string& path)
{
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    Image img{};
    img.data = const_cast<Rgba*>(c.px.data());
    img.width = c.w;
    img.height = c.h;
    img.mipmaps = 1;
    img.format = PIXELFORMAT_UNCOMPRESSED_R8G8B8A8;
    return ExportImage(img, path.c_str());
}

void Usage()
{
    printf(
        "usage: korvane_artgen --out ASSETS_DIR [--preview DIR]\n"
        "  Paints the game's pictures into ASSETS_DIR (sprites/, korvane_icon.png).\n"
        "  --preview DIR also writes contact sheets of every sprite with its name.\n");
}

}  // namespace

int main(int argc, char** argv)
{
    std::string out, preview;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--out") == 0 && i + 1 < argc)
            out = argv[++i];
        else if (strcmp(argv[i], "--preview") == 0 && i + 1 < argc)
            preview = argv[++i];
        else if (strcmp(argv[i], "--help") == 0) {
            Usage();
            return 0;
        } else {
            Usage();
            return 2;
        }
    }
    if (out.empty() && preview.empty()) {
        Usage();
        return 2;
    }
    SetTraceLogLevel(LOG_WARNING);

    std::vector<Job> jobs;
    if (!out.empty()) {
        const std::string sp = out + "/sprites/";
        jobs.push_back({sp + "SPRITE0.png", JOB_SHEET, SHEET_WORLD, 0});
        jobs.push_back({sp + "SPRITE.png", JOB_SHEET, SHEET_WORLD, 1});
        for (int w = 0; w < 2; ++w)
            for (int k = 1; k <= 8; ++k) {
                char name[16];
                snprintf(name, sizeof name, "%02d_%02d.png", w, k);
                jobs.push_back({sp + name, JOB_BACKGROUND, w, k});
            }
        jobs.push_back({sp + "Korvane.png", JOB_TITLE, 0, 0});
        jobs.push_back({sp + "FONTE.png", JOB_SHEET, SHEET_FONT, 0});
        jobs.push_back({sp + "MONSTER.png", JOB_SHEET, SHEET_MONSTER, 0});
        jobs.push_back({out + "/korvane_icon.png", JOB_ICON, 0, 0});
    }
    if (!preview.empty()) {
        jobs.push_back({preview + "/contact_SPRITE0.png", JOB_CONTACT, SHEET_WORLD, 0});
        jobs.push_back({preview + "/contact_SPRITE.png", JOB_CONTACT, SHEET_WORLD, 1});
        jobs.push_back({preview + "/contact_FONTE.png", JOB_CONTACT, SHEET_FONT, 0});
        jobs.push_back({preview + "/contact_MONSTER.png", JOB_CONTACT, SHEET_MONSTER, 0});
        jobs.push_back({preview + "/backgrounds_00.png", JOB_BG_CONTACT, 0, 0});
        jobs.push_back({preview + "/backgrounds_01.png", JOB_BG_CONTACT, 1, 0});
    }

    // Every job paints one picture on its own; workers take the next free one.
    std::atomic_int next{0}, failures{0};
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned workers = std::min<unsigned>(cores, static_cast<unsigned>(jobs.size()));
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < workers; ++t)
        pool.emplace_back([&] {
            for (int i = next++; i < static_cast<int>(jobs.size()); i = next++) {
                const Job& j = jobs[static_cast<size_t>(i)];
                const Canvas c = Run(j);
                if (j.kind == JOB_SHEET && !EveryRectPainted(c, j.a, j.path)) ++failures;
                if (!Export(c, j.path)) {
                    fprintf(stderr, "artgen: cannot write %s\n", j.path.c_str());
                    ++failures;
                }
            }
        });
    for (std::thread& t : pool) t.join();
    if (failures > 0) return 1;
    printf("artgen: %zu pictures written with %u threads\n", jobs.size(), workers);
    return 0;
}
