// The game binary's options and the export's progress line.
#include "app/program_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/export_gif.h"
#include "recorder/gif_encoder.h"  // ExportImageDelay

namespace {
// Lays the arguments out as main gets them, with the program's name at index 0, so an empty list
// still gives a count of 1. No null pointer follows the last entry; the count alone marks the end.
ProgramOptions Parse(std::vector<const char*> args)
{
    args.insert(args.begin(), "korvane");
    return ParseProgramOptions((int)args.size(), args.data());
}
}  // namespace

// The rows also fix how a GIF is named when no name is given: a closing .kvr is replaced, anything
// else gets .gif appended, so dir.kvr/game becomes dir.kvr/game.gif. An option is not taken for a
// path, and --compact and --exact need an export and exclude each other.
TEST(ProgramOptions, TheFewOptionsAndTheirMistakes)
{
    struct {
        std::vector<const char*> args;
        int32_t action;
        const char* replay;
        const char* gif;
        int32_t compact = 1;  // compact unless --exact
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
        {{"--export-gif", "a.kvr", "--compact"}, PROGRAM_EXPORT_GIF, "a.kvr", "a.gif", 1},
        {{"--compact", "--export-gif", "a.kvr", "o.gif"}, PROGRAM_EXPORT_GIF, "a.kvr", "o.gif", 1},
        {{"--export-gif", "a.kvr", "o.gif", "--compact"}, PROGRAM_EXPORT_GIF, "a.kvr", "o.gif", 1},
        {{"--compact"}, PROGRAM_BAD_OPTION, "", ""},
        {{"--export-gif", "a.kvr", "--compact", "--compact"}, PROGRAM_BAD_OPTION, "", ""},
        {{"--export-gif", "a.kvr", "--compact", "o.gif"}, PROGRAM_BAD_OPTION, "", ""},
        {{"--export-gif", "a.kvr", "--exact"}, PROGRAM_EXPORT_GIF, "a.kvr", "a.gif", 0},
        {{"--exact", "--export-gif", "a.kvr", "o.gif"}, PROGRAM_EXPORT_GIF, "a.kvr", "o.gif", 0},
        {{"--exact"}, PROGRAM_BAD_OPTION, "", ""},
        {{"--export-gif", "a.kvr", "--exact", "--exact"}, PROGRAM_BAD_OPTION, "", ""},
        {{"--export-gif", "a.kvr", "--exact", "--compact"}, PROGRAM_BAD_OPTION, "", ""},
    };
    for (const auto& c : cases) {
        const ProgramOptions o = Parse(c.args);
        const std::string what = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(o.action, c.action) << what << " " << o.error;
        // A refused command line only has to carry an error text; the paths and the compact value
        // of such a row are not compared.
        if (c.action == PROGRAM_BAD_OPTION) {
            EXPECT_FALSE(o.error.empty()) << what;
            continue;
        }
        EXPECT_EQ(o.replayPath, c.replay) << what;
        EXPECT_EQ(o.gifPath, c.gif) << what;
        EXPECT_EQ(o.compact, c.compact) << what;
    }
    EXPECT_NE(std::string(ProgramHelpText()).find("--export-gif REPLAY [OUT.gif] [--exact]"),
              std::string::npos);
    // The line break and two blanks find the option's own line in the list; the [--exact] of the
    // usage line cannot match.
    EXPECT_NE(std::string(ProgramHelpText()).find("\n  --exact "), std::string::npos);
}

// --server leaves the action at play, and an empty server means none was given. The server is
// compared in the refused rows too, so a missing value must leave it empty.
TEST(ProgramOptions, TheRelaysAddress)
{
    struct {
        std::vector<const char*> args;
        int32_t action;
        const char* server;
    } cases[] = {
        {{"--server", "ws://127.0.0.1:5000/relay"}, PROGRAM_PLAY, "ws://127.0.0.1:5000/relay"},
        {{}, PROGRAM_PLAY, ""},
        {{"--server"}, PROGRAM_BAD_OPTION, ""},
        {{"--server", "--help"}, PROGRAM_BAD_OPTION, ""},
    };
    for (const auto& c : cases) {
        const ProgramOptions o = Parse(c.args);
        EXPECT_EQ(o.action, c.action) << o.error;
        EXPECT_EQ(o.server, c.server);
    }
    EXPECT_NE(std::string(ProgramHelpText()).find("--server URL"), std::string::npos);
}

TEST(ProgramOptions, ExportImagesAndTheProgressLine)
{
    // Every second frame becomes an image and an odd count rounds up: (1201 + 1) / 2 = 601.
    EXPECT_EQ(ExportImageCount(0), 0);
    EXPECT_EQ(ExportImageCount(1), 1);  // the first frame is an image
    EXPECT_EQ(ExportImageCount(2), 1);
    EXPECT_EQ(ExportImageCount(1201), 601);
    // A compact export's delays add up to real time at 30 images a second.
    const int32_t delays[] = {3, 3, 4, 3, 3, 4, 3, 3, 4};
    int64_t total = 0;
    // Delays are in hundredths of a second, the unit of GIF: three images last 3 + 3 + 4 = 10, a
    // tenth of a second.
    for (int32_t k = 0; k < 9; k++) EXPECT_EQ(ExportImageDelay(k), delays[k]) << k;
    for (int32_t k = 0; k < 30 * 3600; k++) total += ExportImageDelay(k);
    EXPECT_EQ(total, 100 * 3600);             // an hour of images lasts an hour
    // 1300000 leaves 1 when divided by 3 and 1300001 leaves 2, so they take the second and third
    // places of the 3, 3, 4 pattern.
    EXPECT_EQ(ExportImageDelay(1300000), 3);  // 12 hours of play: no overflow
    EXPECT_EQ(ExportImageDelay(1300001), 4);
    // The bar has 30 marks and the percentage is cut, not rounded: 100 of 600 gives 5 marks and 16
    // %. Time left is 20 s * 500 / 100 = 100 s, or 1:40. With nothing done there is no rate, hence
    // -:--; done is held to the total, and a total of 0 counts as 1.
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
