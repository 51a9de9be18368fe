// The game binary's options and the export's progress line.
#include "app/program_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/export_gif.h"

namespace {
// Puts a program name in front, because the parser takes the argument list as main gets it, with
// the options from index 1 on. The vector has no null pointer after the last argument, so the
// parser must stop by the count.
ProgramOptions Parse(std::vector<const char*> args)
{
    args.insert(args.begin(), "korvane");
    return ParseProgramOptions((int)args.size(), args.data());
}
}  // namespace

TEST(ProgramOptions, TheFewOptionsAndTheirMistakes)
{
    // Without an output name the GIF is named after the replay: a final ".kvr" becomes ".gif", and
    // a name without it gets ".gif" added. "dir.kvr/game" keeps its folder, so only the end of the
    // path may be changed.
    struct {
        std::vector<const char*> args;
        int32_t action;
        const char* replay;
        const char* gif;
    } cases[] = {
        {{}, PROGRAM_PLAY, "", ""},
        {{"--help"}, PROGRAM_HELP, "", ""},
        {{"-h", "--bogus"}, PROGRAM_HELP, "", ""},
        {{"--export-gif", "r/000042_t0_0012340.kvr"},
         PROGRAM_EXPORT_GIF,
         "r/000042_t0_0012340.kvr",
         "r/000042_t0_0012340.gif"},
        {{"--export-gif", "a.kvr", "out.gif"}, PROGRAM_EXPORT_GIF, "a.kvr", "out.gif"},
        {{"--export-gif", "game"}, PROGRAM_EXPORT_GIF, "game", "game.gif"},
        {{"--export-gif", "dir.kvr/game"}, PROGRAM_EXPORT_GIF, "dir.kvr/game", "dir.kvr/game.gif"},
        {{"--export-gif"}, PROGRAM_BAD_OPTION, "", ""},
        {{"--export-gif", "--help"}, PROGRAM_BAD_OPTION, "", ""},
        {{"--export-gif", "a.kvr", "b.gif", "c"}, PROGRAM_BAD_OPTION, "a.kvr", "b.gif"},
        {{"--export-gif", "a.kvr", "--export-gif", "b.kvr"}, PROGRAM_BAD_OPTION, "a.kvr", ""},
        {{"game.kvr"}, PROGRAM_BAD_OPTION, "", ""},
    };
    for (const auto& c : cases) {
        const ProgramOptions o = Parse(c.args);
        // An empty row has no args[0] to name it by, and reading one would be undefined.
        const std::string what = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(o.action, c.action) << what << " " << o.error;
        // A refused command line has to explain itself in error; its paths are not compared.
        if (c.action == PROGRAM_BAD_OPTION) {
            EXPECT_FALSE(o.error.empty()) << what;
            continue;
        }
        EXPECT_EQ(o.replayPath, c.replay) << what;
        EXPECT_EQ(o.gifPath, c.gif) << what;
    }
    EXPECT_NE(std::string(ProgramHelpText()).find("--export-gif REPLAY [OUT.gif]"),
              std::string::npos);
}

TEST(ProgramOptions, ExportImagesAndTheProgressLine)
{
    // Every second frame becomes an image, beginning with the first, so the count is half the
    // frames rounded up: 1201 frames give 601.
    EXPECT_EQ(ExportImageCount(0), 0);
    EXPECT_EQ(ExportImageCount(1), 1);  // the first frame is an image
    EXPECT_EQ(ExportImageCount(2), 1);
    EXPECT_EQ(ExportImageCount(1201), 601);
    // The time left assumes the pace so far: 100 images in 20 s leave 500 at 0.2 s each, 100 s or
    // 1:40. The bar has 30 cells, 100 * 30 / 600 = 5 of them filled, and 16.67 % is cut to 16.
    // With nothing done there is no pace, hence "-:--". A count past the total is held at the
    // total, and a total of 0 is shown as 1.
    struct {
        int32_t done, total;
        double seconds;
        const char* line;
    } cases[] = {
        {0, 600, 0.0, "[------------------------------]   0 %  0/600 images  -:-- left"},
        {300, 600, 10.0, "[###############---------------]  50 %  300/600 images  0:10 left"},
        {100, 600, 20.0, "[#####-------------------------]  16 %  100/600 images  1:40 left"},
        {600, 600, 31.0, "[##############################] 100 %  600/600 images  0:00 left"},
        {700, 600, 1.0, "[##############################] 100 %  600/600 images  0:00 left"},
        {0, 0, 0.0, "[------------------------------]   0 %  0/1 images  -:-- left"},
    };
    char line[160];
    for (const auto& c : cases) {
        FormatExportProgress(line, sizeof line, c.done, c.total, c.seconds);
        EXPECT_STREQ(line, c.line) << c.done << "/" << c.total;
    }
}
