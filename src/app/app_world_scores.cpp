// app_world_scores.cpp — the high-score screen with its world tab (the last game's
// upload after its name, the world table asked for, a row's replay fetched and opened),
// and the shared levels' page: the list, a level fetched and played in world 2's place,
// the signed requests (rate, upload, replace, remove) with the installation's key.
#include "app/app_screens.h"

#include <cstdlib>  // free
#include <ctime>    // time: the signed requests' time
#include <string>   // std::string (a shared level's text)

#include "content/file_io.h"            // WriteFileAtomically
#include "content/high_scores.h"        // HighScoreTables, HIGH_SCORE_ROWS
#include "content/level_pack.h"         // LevelPack, SetWorldPackPath, ForgetLevelCount
#include "input/input.h"                // LastInputDevice
#include "levels/custom_levels.h"       // CUSTOM_WORLD, LoadCustomWorld
#include "net/world_sign.h"             // WorldKeys, LoadOrMakeWorldKeys
#include "raylib.h"                     // ClearBackground, TraceLog
#include "replay/replay_store.h"        // RowReplayEntry
#include "screens/high_score_screen.h"  // HighScoreScreen, UpdateHighScoreScreen
#include "screens/shared_levels.h"      // SharedLevelsScreen, StepSharedLevels
#include "screens/world_levels.h"       // SharedLevelText, SharedLevelPack, Level*Request
#include "screens/world_scores.h"       // WorldScores, UploadWorldGame

//----------------------------------------------------------------------------------
// Module state
//----------------------------------------------------------------------------------
// The program's records this file uses (app_screens.h).
static App& app = records.app;
static HighScoreScreen& highScoreScreen = records.highScoreScreen;
static HighScoreTables& highScores = records.highScores;
static InputFrame& input = records.input;
static ScreenPresses& presses = records.presses;
static ScreenDevices& devices = records.devices;
static ReplayRecorder& replayRecorder = records.replayRecorder;
static UserDirs& userDirs = records.userDirs;
static Editor& editor = records.editor;
static std::vector<ReplayName>& replayEntries = records.replayEntries;
static WorldScores& worldScores = records.worldScores;
static SharedLevelsScreen& sharedLevels = records.sharedLevels;
static char (&sharedPackPath)[USER_PATH_MAX] = records.sharedPackPath;
static int32_t& sharedPackInPlace = records.sharedPackInPlace;
static int64_t& sharedLevelPlayed = records.sharedLevelPlayed;
static int64_t& sharedLevelChosen = records.sharedLevelChosen;
static NoticeBoard& notices = records.notices;

// The installation's key, made on the first signed request.
static WorldKeys worldKeys;
static int32_t worldKeysTried = 0;

//----------------------------------------------------------------------------------
// The high-score screen's world tab and the shared levels
//----------------------------------------------------------------------------------
// STATE_HIGH_SCORES: the rows whose game can be watched are looked up in the replay folder.
// After a name was entered for a one-player or co-op game of world 0 or 1: its replay
// goes to the world tables with that name (when the player turned world scores on).
static void SendWorldGame()
{
    const ReplayStart& start = replayRecorder.lastStart;
    if (!worldScores.enabled || replayRecorder.lastBytes.empty() || start.mode > 1) return;
    // The player's own world is ranked only when it was a shared level.
    if (start.world > 1 && sharedLevelPlayed == 0) return;
    const int32_t table = app.choices.coopScores == 1 ? 1 : 0;
    const HighScoreEntry& row = highScores.rows[table][highScoreScreen.newRow];
    WorldTableKey key;
    key.world = start.world;
    key.skill = start.skill;
    key.mode = start.mode;
    key.levelId = start.world == 2 ? sharedLevelPlayed : 0;
    UploadWorldGame(worldScores, replayRecorder.lastBytes,
                    UploadNameOfRow(row.name, sizeof row.name), key);
}

// The world tab's wants: the table of the menu's world and skill in the mode shown
// (around the last upload when it is of that table), a row's replay, and the replay
// screen once that replay came.
static void StepWorldTabRequests(ScreenTransition& t)
{
    if (highScoreScreen.worldTab) {
        WorldTableKey key;
        key.world = app.choices.world == 1 ? 1 : 0;
        key.skill = app.choices.skill;
        key.mode = app.choices.coopScores == 1 ? 1 : 0;
        key.week = highScoreScreen.worldWeek;
        // After a shared level's game, that level's table.
        if (worldScores.uploadKey.world == 2 && worldScores.uploadKey.levelId > 0 &&
            app.choices.world == 2) {
            key.world = 2;
            key.levelId = worldScores.uploadKey.levelId;
        }
        if (worldScores.uploadId > 0 && worldScores.uploadKey.world == key.world &&
            worldScores.uploadKey.skill == key.skill && worldScores.uploadKey.mode == key.mode &&
            worldScores.uploadKey.levelId == key.levelId)
            key.around = worldScores.uploadId;
        RequestWorldTable(worldScores, key);
    }
    if (highScoreScreen.worldWatchRow >= 0) {
        const WorldTableRow* row = WorldListRow(worldScores, highScoreScreen.worldWatchRow);
        highScoreScreen.worldWatchRow = -1;
        if (row != nullptr) RequestWorldReplay(worldScores, row->id);
    }
    if (worldScores.replay == WORLD_FETCH_DONE && !worldScores.replayTaken &&
        t.next == SCREEN_STAY) {
        worldScores.replayTaken = 1;  // one visit per fetch
        MenuChoices& c = ChangeChoices(t, app.choices);
        c.replayRow = REPLAY_ROW_WORLD;
        c.replayFrom = STATE_HIGH_SCORES;
        t.next = STATE_REPLAY;
    }
}

// The shared level last fetched (its pack at sharedPackPath) in world 2's place: for
// a game of it, or a world table's replay of one; RestoreOwnWorldPack undoes it.
void PutSharedPackInPlace()
{
    SetWorldPackPath(CUSTOM_WORLD, sharedPackPath);
    ForgetLevelCount(CUSTOM_WORLD);
    sharedPackInPlace = 1;
}

// The player's own world back in world 2's place once a shared level's game is over.
void RestoreOwnWorldPack()
{
    if (!sharedPackInPlace) return;
    sharedPackInPlace = 0;
    SetWorldPackPath(CUSTOM_WORLD, editor.packPath);
    ForgetLevelCount(CUSTOM_WORLD);
}

// The key of this installation, made on first use (desktop only); 0 when none.
static int32_t HaveWorldKeys()
{
    if (worldKeys.loaded) return 1;
    if (worldKeysTried || !WorldSigningAvailable()) return 0;
    worldKeysTried = 1;
    std::string error;
    if (!LoadOrMakeWorldKeys(userDirs.dataDir, worldKeys, error))
        TraceLog(LOG_WARNING, "WORLD: no key to sign shared levels with: %s", error.c_str());
    return worldKeys.loaded;
}

// The level the editor stands on, as saved, as a shared level's text.
static int32_t CurrentLevelText(std::string& text)
{
    static CustomWorld saved;  // some 32 KiB: not on the frame's stack
    char message[128];
    if (!LoadCustomWorld(editor.packPath, editor.looksPath, saved, message, sizeof message))
        return 0;
    const int32_t level = editor.level >= 1 && editor.level <= saved.levelCount ? editor.level : 1;
    return SharedLevelText(saved, level - 1, text);
}

// STATE_SHARED_LEVELS: the list asked for, the page's rules, then its wants: a level
// fetched to be played (its game starts once it came), signed requests sent.
ScreenTransition UpdateSharedLevels()
{
    RequestLevelList(worldScores, sharedLevels.order);
    SharedLevelsInput in = SharedLevelsKeysFromDevices(devices);
    // The click in canvas pixels as the presses give it (the canvas's place in the
    // window, whole pixels or not).
    in.click = presses.click;
    in.clickX = presses.clickX;
    in.clickY = presses.clickY;
    in.rows = worldScores.levels == WORLD_FETCH_DONE ? (int32_t)worldScores.levelList.size() : 0;
    ScreenTransition t = StepSharedLevels(sharedLevels, app.choices, in);
    const auto rowId = [](int32_t row) -> int64_t {
        if (worldScores.levels != WORLD_FETCH_DONE || row < 0 ||
            row >= (int32_t)worldScores.levelList.size())
            return 0;
        return worldScores.levelList[(size_t)row].id;
    };
    const int64_t now = (int64_t)time(nullptr);
    if (sharedLevels.wantPlay >= 0) RequestLevelToPlay(worldScores, rowId(sharedLevels.wantPlay));
    const int32_t signs = sharedLevels.wantRate >= 0 || sharedLevels.wantReplace >= 0 ||
                          sharedLevels.wantRemove >= 0 || sharedLevels.wantUpload;
    if (signs && !HaveWorldKeys()) {
        worldScores.action = WORLD_ACTION_UPLOAD;
        worldScores.actionText = TEXT_SHARED_NO_SIGNING;
    } else if (signs) {
        std::string text;
        WorldRequestText r;
        int32_t action = WORLD_ACTION_NONE;
        if (sharedLevels.wantRate >= 0 && rowId(sharedLevels.wantRate) > 0) {
            r = LevelRatingRequest(worldKeys, rowId(sharedLevels.wantRate), sharedLevels.wantStars,
                                   now);
            action = WORLD_ACTION_RATE;
        } else if (sharedLevels.wantRemove >= 0 && rowId(sharedLevels.wantRemove) > 0) {
            r = LevelRemoveRequest(worldKeys, rowId(sharedLevels.wantRemove), now);
            action = WORLD_ACTION_REMOVE;
        } else if ((sharedLevels.wantUpload || sharedLevels.wantReplace >= 0) &&
                   CurrentLevelText(text)) {
            const int64_t replace =
                sharedLevels.wantReplace >= 0 ? rowId(sharedLevels.wantReplace) : 0;
            r = LevelUploadRequest(worldKeys, text, replace, now);
            action = replace > 0 ? WORLD_ACTION_REPLACE : WORLD_ACTION_UPLOAD;
        }
        if (action != WORLD_ACTION_NONE)
            SendLevelAction(worldScores, action, r.method, r.target, r.body);
    }
    sharedLevels.wantPlay = sharedLevels.wantRate = sharedLevels.wantReplace =
        sharedLevels.wantRemove = -1;
    sharedLevels.wantUpload = 0;

    // The level came: its pack takes world 2's place, and a one-player game of it starts.
    if (worldScores.play == WORLD_FETCH_DONE && !worldScores.playTaken && t.next == SCREEN_STAY) {
        worldScores.playTaken = 1;
        static LevelPack pack;
        std::string title;
        if (SharedLevelPack(worldScores.playText, pack, title) &&
            WriteFileAtomically(sharedPackPath, &pack, sizeof pack)) {
            PutSharedPackInPlace();
            sharedLevelChosen = worldScores.playId;
            MenuChoices& c = ChangeChoices(t, app.choices);
            c.world = 2;
            c.players = 1;
            c.duel = 0;
            t.next = STATE_SERVE;
        } else {
            worldScores.action = WORLD_ACTION_UPLOAD;
            worldScores.actionText = TEXT_WORLD_WHY_OTHER;
        }
    }
    return t;
}

void DrawSharedLevelsPage()
{
    OpenCanvas();
    DrawSharedLevels(sharedLevels, worldScores, WorldSigningAvailable());
}

ScreenTransition UpdateHighScores()
{
    RefreshReplayList(0);
    for (int32_t r = 0; r < HIGH_SCORE_ROWS; r++) {
        highScoreScreen.rowReplay[r] =
            RowReplayEntry(replayEntries, highScores, app.choices.coopScores == 1 ? 1 : 0, r) >= 0
                ? 1
                : 0;
    }
    const int32_t wasEntering = highScoreScreen.entering;
    ScreenTransition t = UpdateHighScoreScreen(highScoreScreen, highScores, app.choices, devices,
                                               input, &worldScores);
    if (wasEntering && !highScoreScreen.entering && highScoreScreen.newRow >= 0) SendWorldGame();
    StepWorldTabRequests(t);
    if (highScoreScreen.saveFailed) {
        highScoreScreen.saveFailed = 0;
        PostNotice(notices, TEXT_NOTE_SCORES_NOT_SAVED,
                   NoticeDetailOfError(highScoreScreen.saveError), nullptr);
    }
    return t;
}

void DrawHighScores()
{
    OpenCanvas();
    ClearBackground(Color{0, 0, 0, 255});
    DrawHighScoreScreen(highScoreScreen, highScores, app.choices.coopScores,
                        LastInputDevice() == INPUT_DEVICE_TOUCH ? 1 : 0, &worldScores);
}
