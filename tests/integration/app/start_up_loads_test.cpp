// start_up_loads_test.cpp — the loads start-up leaves for later, with the real run
// folder in a real window: once worked through they leave every record as the whole
// loads at start-up did (same slots, same pixels, same credit pictures in the same
// order, the high-score screen set up, both animations ready to play); the first frame
// runs no step, the longer steps wait for a still screen, and a finish does all at once;
// with the browser's files gate shut nothing after the first screens is read, and once
// the files have come everything loads as if they had always been there.
#include "app/start_up_loads.h"

#include <gtest/gtest.h>
#include <unistd.h>  // chdir, getcwd

#include <cstring>     // memcmp
#include <filesystem>  // copy, create_directories
#include <string>      // std::string

#include "../../unit/temp_dir.h"  // TempDir

#include "audio/music_player.h"
#include "raylib.h"
#include "render/texture_set.h"
#include "screens/animations.h"
#include "screens/high_score_screen.h"
#include "screens/title.h"

namespace {

class RunFolderWindow : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        SetTraceLogLevel(LOG_WARNING);
        InitWindow(640, 480, "start-up loads test");
    }
    static void TearDownTestSuite() { CloseWindow(); }
    void SetUp() override
    {
        ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
        ASSERT_EQ(chdir(KORVANE_GAME_DIR), 0);
    }
    void TearDown() override { ASSERT_EQ(chdir(previous), 0); }
    char previous[1024] = {};
};

// The same picture on the card: size, format and every pixel.
bool SameTexture(const Texture2D& a, const Texture2D& b)
{
    if (a.id == 0 || b.id == 0) return a.id == b.id;
    if (a.width != b.width || a.height != b.height || a.format != b.format) return false;
    Image x = LoadImageFromTexture(a);
    Image y = LoadImageFromTexture(b);
    const bool same =
        x.data != nullptr && y.data != nullptr &&
        memcmp(x.data, y.data, (size_t)GetPixelDataSize(x.width, x.height, x.format)) == 0;
    UnloadImage(x);
    UnloadImage(y);
    return same;
}

// The records the loads fill. The music player is left unready: no audio device here,
// and its steps then do nothing.
struct Records {
    TextureSet textures;
    TitleSequence title;
    HighScoreScreen highScores;
    CreditsScreen credits;
    EndingScreen ending;
    MusicPlayer music = {};
    StartUpLoads loads;

    void Begin()
    {
        StartUpRecords to;
        to.textures = &textures;
        to.title = &title;
        to.highScores = &highScores;
        to.credits = &credits;
        to.ending = &ending;
        to.music = &music;
        BeginStartUpLoads(loads, to);
        LoadFirstScreens(loads);
        BeginCreditsScreen(credits);
    }
    void Release()
    {
        EndStartUpLoads(loads);
        UnloadTitleSequence(title);
        UnloadHighScoreScreen(highScores);
        UnloadCreditsScreen(credits);
        UnloadEndingScreen(ending);
        UnloadTextureSet(textures);
    }
};

}  // namespace

TEST_F(RunFolderWindow, WorkedThroughTheLoadsLeaveEveryRecordAsTheWholeLoadsDid)
{
    static Records late;
    late.Begin();
    // What the first screens show is there before the first frame.
    EXPECT_EQ(late.textures.fontLoaded, 1);
    EXPECT_EQ(late.textures.menuLoaded, 1);
    EXPECT_EQ(late.textures.sheetLoaded[0], 0) << "the rest waits for the frames after the first";
    EXPECT_EQ(late.title.loaded, 1);
    EXPECT_EQ(ContinueStartUpLoads(late.loads, 0, 1), 0);
    EXPECT_EQ(late.textures.sheetLoaded[0], 0) << "the first frame runs no step";
    // While the screen moves, the longer steps wait: the high-score screen is one.
    int32_t frames = 1;
    for (; frames < 200; frames++) {
        ContinueStartUpLoads(late.loads, 0, 0);
        WaitTime(1.0 / 60.0);
    }
    EXPECT_EQ(late.highScores.loaded, 0);
    EXPECT_EQ(late.ending.finale.prepared, 0);
    while (!ContinueStartUpLoads(late.loads, 0, 1) && frames < 2000) {
        frames++;
        WaitTime(1.0 / 60.0);
    }
    ASSERT_EQ(late.loads.done, 1);
    printf("start-up loads: done in %d frames after the first\n", frames);

    // The reference: everything loaded at once, the way start-up used to.
    static TextureSet textures;
    static TitleSequence title;
    static HighScoreScreen highScores;
    static CreditsScreen credits;
    EXPECT_EQ(LoadTextureSet(textures), TEXTURE_SET_SLOTS);
    SetUpTitleSequence(title);
    InitHighScoreScreen(highScores, textures);
    SetUpCreditsScreen(credits);

    for (int32_t w = 0; w < WORLD_COUNT; w++) {
        EXPECT_EQ(late.textures.sheetLoaded[w], textures.sheetLoaded[w]);
        EXPECT_TRUE(SameTexture(late.textures.sheets[w], textures.sheets[w])) << "sheet " << w;
        for (int32_t k = 0; k < PICTURES_PER_WORLD; k++) {
            EXPECT_EQ(late.textures.pictureLoaded[w][k], 1);
            EXPECT_TRUE(SameTexture(late.textures.pictures[w][k], textures.pictures[w][k]))
                << w << "/" << k;
        }
    }
    EXPECT_TRUE(SameTexture(late.textures.font, textures.font));
    EXPECT_TRUE(SameTexture(late.textures.menu, textures.menu));
    EXPECT_TRUE(SameTexture(late.textures.monster, textures.monster));
    EXPECT_TRUE(SameTexture(late.textures.title, textures.title));
    EXPECT_EQ(late.textures.current.id, late.textures.sheets[0].id);
    EXPECT_EQ(late.textures.currentLoaded, 1);
    EXPECT_TRUE(SameTexture(late.title.title, title.title));
    EXPECT_TRUE(SameTexture(late.title.credit, title.credit));
    EXPECT_TRUE(SameTexture(late.title.logo, title.logo))
        << "the logo whitened on the worker as on the main thread";
    EXPECT_EQ(late.highScores.loaded, 1);
    for (int32_t i = 0; i < 3; i++) {
        EXPECT_TRUE(SameTexture(late.highScores.backgrounds[i], highScores.backgrounds[i]))
            << "background " << i;
    }
    ASSERT_EQ(late.credits.creditCount, CREDIT_PICTURE_COUNT);
    ASSERT_EQ(credits.creditCount, CREDIT_PICTURE_COUNT);
    for (int32_t i = 0; i < CREDIT_PICTURE_COUNT; i++) {
        EXPECT_TRUE(SameTexture(late.credits.credits[i], credits.credits[i]))
            << "credit picture " << i;
    }
    EXPECT_EQ(late.credits.intro.prepared, 1);
    EXPECT_EQ(late.credits.intro.count, INTRO_FRAME_COUNT);
    EXPECT_EQ(late.ending.finale.prepared, 1);
    EXPECT_EQ(late.ending.finale.count, FINALE_FRAME_COUNT);
    ASSERT_NE(late.ending.finale.first.id, 0u);
    Image first = LoadImageFromTexture(late.ending.finale.first);
    // The first frame the game drew is the one the build's tool wrote.
    Image file = LoadImage(KORVANE_ART_FRAMES_DIR "/final/frame_0001.png");
    ASSERT_NE(file.data, nullptr);
    ImageFormat(&file, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
    EXPECT_EQ(memcmp(first.data, file.data, (size_t)file.width * (size_t)file.height * 4), 0);
    UnloadImage(first);
    UnloadImage(file);

    UnloadTextureSet(textures);
    UnloadTitleSequence(title);
    UnloadHighScoreScreen(highScores);
    UnloadCreditsScreen(credits);
    late.Release();
}

TEST_F(RunFolderWindow, AnotherScreenFinishesEverythingAtOnce)
{
    static Records late;
    late.Begin();
    // The player skips the title on its first frames: the menu's first frame finishes.
    EXPECT_EQ(ContinueStartUpLoads(late.loads, 1, 0), 1);
    EXPECT_EQ(late.loads.done, 1);
    EXPECT_EQ(late.loads.images, nullptr) << "the decoder has stopped";
    EXPECT_EQ(CountTextureSet(late.textures), TEXTURE_SET_SLOTS);
    EXPECT_EQ(late.highScores.loaded, 1);
    EXPECT_EQ(late.credits.creditCount, CREDIT_PICTURE_COUNT);
    EXPECT_EQ(late.ending.finale.count, FINALE_FRAME_COUNT);
    EXPECT_EQ(ContinueStartUpLoads(late.loads, 0, 0), 1) << "nothing is left";
    late.Release();

    // Shut down before anything ran: the decoder is stopped and nothing is left over.
    static Records early;
    early.Begin();
    early.Release();
    EXPECT_EQ(early.loads.images, nullptr);
}

namespace {

int32_t restFilesHere = 0;
int32_t RestFilesHere()
{
    return restFilesHere;
}

void CopyAsset(const std::string& to, const char* path)
{
    std::filesystem::create_directories(std::filesystem::path(to + "/" + path).parent_path());
    std::filesystem::copy_file(std::string(KORVANE_GAME_DIR) + "/" + path, to + "/" + path,
                               std::filesystem::copy_options::overwrite_existing);
}

}  // namespace

// The browser's start: a run folder holding only what the first screens show (the page
// writes the rest when its pack has come). The decoder must not read ahead into files
// that are not there, and no step runs, not even for another screen's finish, until
// the gate opens; then everything loads as from a whole folder.
TEST_F(RunFolderWindow, WithTheFilesGateShutNothingAfterTheFirstScreensIsRead)
{
    TempDir run("korvane-gated-loads");
    ASSERT_FALSE(run.path().empty());
    char font[256];
    char menu[256];
    TextureSetSlotPath(TEXTURE_SLOT_FONT, font);
    TextureSetSlotPath(TEXTURE_SLOT_MENU, menu);
    for (const char* path :
         {TITLE_PICTURE_FILE, TITLE_CREDIT_FILE, LOGO_FILE, (const char*)font, (const char*)menu})
        CopyAsset(run.path(), path);
    ASSERT_EQ(chdir(run.path().c_str()), 0);

    restFilesHere = 0;
    SetStartUpFilesGate(RestFilesHere);
    static Records late;
    late.Begin();
    EXPECT_EQ(late.title.loaded, 1);
    EXPECT_EQ(late.textures.fontLoaded, 1);
    EXPECT_EQ(late.textures.menuLoaded, 1);
    EXPECT_EQ(late.loads.streamedAll, 0);
    // Frames of the title and of a screen that asks to finish: nothing is read (time
    // enough for a decoder that reads ahead to have tried the files that are missing).
    for (int32_t frame = 0; frame < 30; frame++) {
        EXPECT_EQ(ContinueStartUpLoads(late.loads, frame % 2, 1), 0);
        WaitTime(1.0 / 60.0);
    }
    EXPECT_EQ(late.textures.sheetLoaded[0], 0);
    EXPECT_EQ(late.highScores.loaded, 0);
    EXPECT_EQ(late.credits.creditCount, 0);
    EXPECT_EQ(late.loads.step, 0);

    // The rest comes: the whole run folder's assets.
    std::filesystem::copy(std::string(KORVANE_GAME_DIR) + "/assets", run.path() + "/assets",
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    restFilesHere = 1;
    EXPECT_EQ(ContinueStartUpLoads(late.loads, 1, 0), 1);
    EXPECT_EQ(late.loads.streamedAll, 1);
    EXPECT_EQ(CountTextureSet(late.textures), TEXTURE_SET_SLOTS);
    EXPECT_EQ(late.highScores.loaded, 1);
    EXPECT_EQ(late.credits.creditCount, CREDIT_PICTURE_COUNT);
    EXPECT_EQ(late.credits.intro.prepared, 1);
    EXPECT_EQ(late.ending.finale.prepared, 1);

    // The same pictures as a load of the whole folder at once.
    static TextureSet textures;
    static CreditsScreen credits;
    EXPECT_EQ(LoadTextureSet(textures), TEXTURE_SET_SLOTS);
    SetUpCreditsScreen(credits);
    for (int32_t w = 0; w < WORLD_COUNT; w++) {
        EXPECT_TRUE(SameTexture(late.textures.sheets[w], textures.sheets[w])) << "sheet " << w;
        for (int32_t k = 0; k < PICTURES_PER_WORLD; k++)
            EXPECT_TRUE(SameTexture(late.textures.pictures[w][k], textures.pictures[w][k]))
                << w << "/" << k;
    }
    EXPECT_TRUE(SameTexture(late.textures.monster, textures.monster));
    ASSERT_EQ(credits.creditCount, CREDIT_PICTURE_COUNT);
    for (int32_t i = 0; i < CREDIT_PICTURE_COUNT; i++)
        EXPECT_TRUE(SameTexture(late.credits.credits[i], credits.credits[i])) << "credit " << i;
    UnloadTextureSet(textures);
    UnloadCreditsScreen(credits);
    SetStartUpFilesGate(nullptr);
    late.Release();
}
