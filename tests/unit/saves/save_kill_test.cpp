// save_kill_test.cpp — every file the game saves is either its old or its new version
// after the process is killed at any moment of a save: a child saves the scores, the
// settings, the volumes, the player's levels and replays over and over, alternating two
// versions, and is killed (SIGKILL) after a random time, forty times.
#include <gtest/gtest.h>
#include <signal.h>    // kill, SIGKILL
#include <sys/wait.h>  // waitpid
#include <unistd.h>    // fork, _exit, usleep

#include <cstdlib>  // mkdtemp, system
#include <cstring>  // memcmp
#include <memory>   // std::unique_ptr
#include <string>
#include <vector>

#include "../temp_dir.h"            // TempDir
#include "content/file_io.h"        // RemoveStaleTempFiles
#include "content/high_scores.h"    // SaveHighScores, ReadHighScoreFile
#include "content/settings_file.h"  // SaveSettingsFile, LoadSettingsFile
#include "content/user_prefs.h"     // SaveUserPrefs, LoadUserPrefs
#include "levels/custom_levels.h"   // SaveCustomWorld, LoadCustomWorld
#include "levels/level_files.h"     // LEVEL_FILE_MESSAGE_CHARS
#include "replay/replay_store.h"    // SaveReplayToFolder, ListReplayFolder, LoadReplayFile

namespace {

constexpr int ROUNDS = 40;

struct Versions {
    HighScoreTables scores[2];
    UserSettings settings[2];
    std::unique_ptr<CustomWorld> world[2];
};

Versions MakeVersions()
{
    Versions v;
    for (int k = 0; k < 2; k++) {
        ResetHighScores(v.scores[k]);
        InsertHighScore(v.scores[k], 0, k ? "bert" : "anna", 1000 + k, 3 + k);
        v.settings[k].padSpeed = 2 + k;
        v.settings[k].language = k;
        v.world[k] = std::make_unique<CustomWorld>();
        ClearCustomWorld(*v.world[k]);
        v.world[k]->levelCount = 1 + k;
        for (int n = 0; n <= k; n++) {
            v.world[k]->pack.records[n][0] = 0;  // a level, not the end mark
            v.world[k]->pack.records[n][40] = static_cast<uint8_t>(33 + k);
        }
    }
    return v;
}

struct Paths {
    std::string dir, scores, settings, prefs, pack, looks, replays;
};

[[noreturn]] void SaveForEver(const Paths& p, Versions& v)
{
    static SettingsFile settingsFile;
    UserSettings loaded;
    LoadSettingsFile(p.settings.c_str(), loaded, settingsFile);
    char message[LEVEL_FILE_MESSAGE_CHARS];
    Replay replay;
    replay.table = -1;
    for (int k = 1;; k ^= 1) {
        SaveHighScores(v.scores[k], p.scores.c_str());
        SaveSettingsFile(p.settings.c_str(), v.settings[k], settingsFile);
        SaveUserPrefs(10 + k, 20 + k, p.prefs.c_str());
        SaveCustomWorld(p.pack.c_str(), p.looks.c_str(), *v.world[k], message, sizeof message);
        SaveReplayToFolder(replay, p.replays, v.scores[k]);
    }
}

TEST(Saves, AKillAtAnyMomentLeavesEveryFileOldOrNew)
{
    const TempDir tmp("korvane-saves");
    ASSERT_FALSE(tmp.path().empty());
    Paths p;
    p.dir = tmp.path();
    p.scores = p.dir + "/korvane.scr";
    p.settings = p.dir + "/korvane.ini";
    p.prefs = p.dir + "/korvane.usr";
    p.pack = p.dir + "/" + CUSTOM_PACK_NAME;
    p.looks = p.dir + "/" + CUSTOM_LOOKS_NAME;
    p.replays = ReplayFolder(p.dir.c_str());
    Versions v = MakeVersions();
    // Version 0 of everything is on disk before the first round.
    static SettingsFile first;
    char message[LEVEL_FILE_MESSAGE_CHARS];
    ASSERT_EQ(SaveHighScores(v.scores[0], p.scores.c_str()), 0);
    ASSERT_EQ(SaveSettingsFile(p.settings.c_str(), v.settings[0], first), 1);
    ASSERT_EQ(SaveUserPrefs(10, 20, p.prefs.c_str()), 1);
    ASSERT_EQ(
        SaveCustomWorld(p.pack.c_str(), p.looks.c_str(), *v.world[0], message, sizeof message), 1)
        << message;

    unsigned seed = 12345;
    int killedMidway = 0;
    for (int round = 0; round < ROUNDS; round++) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) SaveForEver(p, v);
        seed = seed * 1103515245u + 12345u;
        usleep(200 + (seed >> 8) % 20000);
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saver ended by itself";
        SCOPED_TRACE("round " + std::to_string(round));

        HighScoreTables scores;
        ASSERT_EQ(ReadHighScoreFile(p.scores.c_str(), scores), 1);
        EXPECT_TRUE(memcmp(&scores, &v.scores[0], sizeof scores) == 0 ||
                    memcmp(&scores, &v.scores[1], sizeof scores) == 0);
        static SettingsFile check;
        UserSettings settings;
        ASSERT_EQ(LoadSettingsFile(p.settings.c_str(), settings, check), 1);
        EXPECT_TRUE((settings.padSpeed == 2 && settings.language == 0) ||
                    (settings.padSpeed == 3 && settings.language == 1))
            << settings.padSpeed << " " << settings.language;
        int32_t music = 0, sfx = 0;
        ASSERT_EQ(LoadUserPrefs(&music, &sfx, p.prefs.c_str()), 1);
        EXPECT_TRUE((music == 10 && sfx == 20) || (music == 11 && sfx == 21))
            << music << " " << sfx;
        auto world = std::make_unique<CustomWorld>();
        ASSERT_EQ(LoadCustomWorld(p.pack.c_str(), p.looks.c_str(), *world, message, sizeof message),
                  1)
            << message;
        const int32_t k = world->levelCount == 2 ? 1 : 0;
        EXPECT_EQ(memcmp(&world->pack, &v.world[k]->pack, sizeof world->pack), 0);
        for (const ReplayName& e : ListReplayFolder(p.replays)) {
            Replay back;
            EXPECT_EQ(LoadReplayFile((p.replays + "/" + e.name).c_str(), back), REPLAY_READ_OK)
                << e.name;
        }
        // What the killed save left half-done is cleared as the next start does.
        killedMidway +=
            RemoveStaleTempFiles(p.dir.c_str()) + RemoveStaleTempFiles(p.replays.c_str());
    }
    // Some kill fell between a write and its rename (else the test proves little).
    EXPECT_GT(killedMidway, 0);
}

}  // namespace
