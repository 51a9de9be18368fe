// texture_set_load_test.cpp — the texture set and the logo loaded from real files in a
// scratch run folder: load order, counts, the log lines of missing and unreadable
// files, the world-sheet fallback, release, and the logo's whitened pixels.
#include <gtest/gtest.h>

#include <sys/stat.h>  // mkdir
#include <cstdarg>     // va_list
#include <cstdio>      // vsnprintf, fopen
#include <string>
#include <vector>

#include "../../unit/temp_dir.h"  // TempDir
#include "raylib.h"
#include "render/texture_set.h"

namespace {

// Shared by the log callback and the tests, because a raylib log callback has no parameter for
// user data. Entries stand in the order they were logged. SetUp empties it, and the first test
// empties it again before each later phase so that only that phase's lines are checked.
std::vector<std::string> logLines;
// Keeps only lines that begin with "ASSETS:", since raylib reports its own file and texture work
// through the same callback and would upset the exact list comparison.
void CaptureLog(int level, const char* format, va_list args)
{
    char line[512];
    vsnprintf(line, sizeof(line), format, args);
    std::string prefix = level == LOG_WARNING ? "W " : (level == LOG_INFO ? "I " : "? ");
    if (std::string(line).rfind("ASSETS:", 0) == 0) logLines.push_back(prefix + line);
}

// Runs the body inside a fresh run folder holding only the given sprite files.
class ScratchRunFolder : public ::testing::Test {
protected:
    // The folders are made by absolute path, parent before child because mkdir creates one level,
    // and then the test enters the root so that relative "assets/..." paths resolve there. The
    // level must drop to LOG_INFO, or raylib would filter out the "loaded" lines before the
    // callback sees them.
    void SetUp() override
    {
        ASSERT_FALSE(tmp.path().empty());
        root = tmp.path();
        mkdir((root + "/assets").c_str(), 0755);
        mkdir((root + "/assets/sprites").c_str(), 0755);
        mkdir((root + "/assets/mavoki").c_str(), 0755);
        ASSERT_TRUE(tmp.EnterAndRemember());
        logLines.clear();
        SetTraceLogCallback(CaptureLog);
        SetTraceLogLevel(LOG_INFO);
    }
    void TearDown() override
    {
        SetTraceLogLevel(LOG_WARNING);
        SetTraceLogCallback(nullptr);
        if (!tmp.Remove()) ADD_FAILURE() << "cannot remove " << root;
    }
    // Returns void because ASSERT_TRUE leaves the function it stands in. Paths are relative, so
    // this works only after SetUp has entered the scratch folder.
    static void WritePng(const char* path, int w, int h, Color c)
    {
        Image image = GenImageColor(w, h, c);
        ASSERT_TRUE(ExportImage(image, path));
        UnloadImage(image);
    }
    TempDir tmp{"korvane-texset"};
    std::string root;
};

TEST_F(ScratchRunFolder, LoadsWhatExistsInOrderAndLogsEverySlot)
{
    WritePng("assets/sprites/SPRITE0.png", 8, 4, RED);
    WritePng("assets/sprites/FONTE.png", 720, 24, WHITE);
    WritePng("assets/sprites/00_01.png", 16, 12, BLUE);
    WritePng("assets/sprites/01_08.png", 2, 2, GREEN);
    FILE* bad = fopen("assets/sprites/MONSTER.png", "wb");  // present but not a picture
    ASSERT_NE(bad, nullptr);
    fputs("not a png", bad);
    fclose(bad);

    TextureSet set;
    // Four load: SPRITE0, FONTE, 00_01 and 01_08. The unreadable MONSTER.png is not counted.
    EXPECT_EQ(LoadTextureSet(set), 4);
    EXPECT_EQ(set.sheetLoaded[0], 1);
    EXPECT_EQ(set.sheetLoaded[1], 0);
    EXPECT_EQ(set.currentWorld, 0);
    EXPECT_EQ(set.currentLoaded, 1);
    // Equal ids show that current refers to the same GPU texture as the sheet, not to a second
    // upload.
    EXPECT_EQ(set.current.id, set.sheets[0].id);
    EXPECT_EQ(set.fontLoaded, 1);
    EXPECT_EQ(set.monsterLoaded, 0);
    EXPECT_EQ(set.monster.id, 0u);
    EXPECT_EQ(set.pictureLoaded[0][0], 1);
    // File numbers count from 1 and indices from 0, so 01_08.png lands in pictures[1][7].
    EXPECT_EQ(set.pictureLoaded[1][7], 1);
    EXPECT_EQ(set.pictures[1][7].width, 2);
    EXPECT_NE(WorldPicture(set, 0, 0), nullptr);
    EXPECT_EQ(WorldPicture(set, 0, 1), nullptr);

    // One line per slot, in load order: six single textures, then eight pictures for each world,
    // 22 in all, followed by the total.
    std::vector<std::string> expected = {
        "I ASSETS: loaded assets/sprites/SPRITE0.png (8x4)",
        "W ASSETS: missing texture: assets/sprites/SPRITE.png",
        "I ASSETS: loaded assets/sprites/FONTE.png (720x24)",
        "W ASSETS: missing texture: assets/sprites/MENU.png",
        "W ASSETS: failed to load texture: assets/sprites/MONSTER.png",
        "W ASSETS: missing texture: assets/sprites/Korvane.png",
        "I ASSETS: loaded assets/sprites/00_01.png (16x12)",
    };
    for (int k = 2; k <= 8; ++k)
        expected.push_back("W ASSETS: missing texture: assets/sprites/00_0" + std::to_string(k) +
                           ".png");
    for (int k = 1; k <= 7; ++k)
        expected.push_back("W ASSETS: missing texture: assets/sprites/01_0" + std::to_string(k) +
                           ".png");
    expected.push_back("I ASSETS: loaded assets/sprites/01_08.png (2x2)");
    expected.push_back("I ASSETS: loaded 4 textures total");
    EXPECT_EQ(logLines, expected);

    // A game in world 1 keeps drawing with the world 0 sheet.
    logLines.clear();
    SelectWorldSheet(set, 1);
    EXPECT_EQ(set.current.id, set.sheets[0].id);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_EQ(logLines[0], "W ASSETS: sprite sheet for world 1 not loaded, keeping world 0");

    logLines.clear();
    UnloadTextureSet(set);
    EXPECT_EQ(set.currentLoaded, 0);
    EXPECT_EQ(set.current.id, 0u);
    EXPECT_EQ(
        set.sheetLoaded[0] + set.fontLoaded + set.pictureLoaded[0][0] + set.pictureLoaded[1][7], 0);
    // Calling back() on an empty vector is undefined, so this check has to stop the test.
    ASSERT_FALSE(logLines.empty());
    EXPECT_EQ(logLines.back(), "I ASSETS: all textures unloaded");
}

TEST_F(ScratchRunFolder, LogoDarkPixelsBecomeWhite)
{
    EXPECT_EQ(LoadLogoTexture().id, 0u);  // no logo file: empty texture

    // One pixel for each case: dark and opaque turns white; dark with alpha 64 stays as it was; 79
    // with alpha 200 turns white but keeps its alpha; a single channel at 80 is enough to leave
    // the colour alone.
    Image image = GenImageColor(4, 1, BLANK);
    ImageDrawPixel(&image, 0, 0, Color{30, 30, 30, 255});
    ImageDrawPixel(&image, 1, 0, Color{30, 30, 30, 64});
    ImageDrawPixel(&image, 2, 0, Color{79, 79, 79, 200});
    ImageDrawPixel(&image, 3, 0, Color{80, 0, 0, 255});
    ASSERT_TRUE(ExportImage(image, "assets/mavoki/Logo_Eng.png"));
    UnloadImage(image);

    Texture2D logo = LoadLogoTexture();
    ASSERT_NE(logo.id, 0u);
    Image back = LoadImageFromTexture(logo);
    // Forces four bytes per pixel, so byte i is channel i % 4 of pixel i / 4; byte 11, for
    // instance, is the alpha of pixel 2.
    ImageFormat(&back, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
    const unsigned char* p = static_cast<const unsigned char*>(back.data);
    const unsigned char expected[16] = {255, 255, 255, 255, 30, 30, 30, 64,
                                        255, 255, 255, 200, 80, 0,  0,  255};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(p[i], expected[i]) << "byte " << i;
    UnloadImage(back);
    UnloadTexture(logo);
}

// With the generated assets of the run folder, every one of the 22 slots loads.
TEST(RunFolderAssets, AllTexturesLoad)
{
    const std::string dir = KORVANE_GAME_DIR;
    // Only this file decides the skip; if it exists and another is absent, the count below fails.
    if (!FileExists((dir + "/assets/sprites/SPRITE0.png").c_str()))
        GTEST_SKIP() << "run folder has no sprites yet";
    // The working directory belongs to the whole process, so it is saved here and restored at the
    // end. The checks in between are EXPECTs, which carry on after a failure and so still reach
    // the restore.
    char cwd[1024];
    ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    TextureSet set;
    EXPECT_EQ(LoadTextureSet(set), 22);
    EXPECT_GE(set.sheets[0].width, 640);
    EXPECT_GE(set.sheets[0].height, 1888);
    EXPECT_GE(set.font.width, 720);
    EXPECT_GE(set.monster.width, 928);
    UnloadTextureSet(set);
    ASSERT_EQ(chdir(cwd), 0);
}

}  // namespace
