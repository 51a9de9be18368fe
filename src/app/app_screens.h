// app_screens.h — inside the dispatcher (src/app/ only): the program's records that
// the screens' files share, and the handlers the table of screens and UpdateFrame in
// app.cpp call from them. app.cpp holds the frame, the table, start-up and shutdown;
// each file named below holds one screen's (or one job's) handling:
//   app_game.cpp          the game being played: StartGame, the level advance, the
//                         serve, play and game-over screens, the editor's test-play
//   app_pause.cpp         the pause menu of a game and the controls page
//   app_replay.cpp        the replay screen, its GIF export, a replay handed in
//   app_online.cpp        the online page and the online game
//   app_world_scores.cpp  the high-score screen with its world tab, the shared levels
// A record used by one file only is a static of that file.
#pragma once

#include <cstdint>  // int32_t, int64_t
#include <string>   // std::string
#include <vector>   // std::vector (the replay folder's list)

#include "app/app.h"                    // App
#include "app/user_dirs.h"              // UserDirs, USER_PATH_MAX
#include "audio/music_player.h"         // MusicPlayer
#include "audio/sfx_bank.h"             // SfxBank
#include "content/config.h"             // GameConfig
#include "content/high_scores.h"        // HighScoreTables
#include "content/settings_file.h"      // SettingsFile
#include "game/game.h"                  // Game
#include "game/match.h"                 // Match
#include "input/input_decode.h"         // ScreenPresses
#include "input/input_frame.h"          // InputFrame
#include "input/screen_devices.h"       // ScreenDevices
#include "raylib.h"                     // Color
#include "recorder/gif_recorder.h"      // GifRecorder
#include "render/canvas.h"              // Canvas
#include "render/notices.h"             // NoticeBoard
#include "render/texture_set.h"         // TextureSet
#include "replay/replay_recorder.h"     // ReplayRecorder
#include "replay/replay_store.h"        // ReplayName
#include "screens/animations.h"         // EndingFont
#include "screens/editor.h"             // Editor
#include "screens/high_score_screen.h"  // HighScoreScreen
#include "screens/main_menu.h"          // MainMenu
#include "screens/online_lobby.h"       // OnlineLobby
#include "screens/online_play.h"        // OnlineGame
#include "screens/pause_menu.h"         // PAUSE_BUTTON_REST_FRAMES
#include "screens/screen_transition.h"  // ScreenTransition
#include "screens/shared_levels.h"      // SharedLevelsScreen
#include "screens/world_scores.h"       // WorldScores

//----------------------------------------------------------------------------------
// Defines
//----------------------------------------------------------------------------------
// The recording sign in the window's corner (DrawFrame), and the export's sign under it.
constexpr Color REC_COLOUR = {220, 40, 40, 255};
constexpr int REC_DOT_RIGHT = 22;  // the recording sign's dot: centre (W - 22, 22), radius 8
constexpr int REC_DOT_Y = 22;
constexpr float REC_DOT_RADIUS = 8.0f;
constexpr int REC_TEXT_GAP = 6;  // window pixels between "REC" and the dot
constexpr int REC_TEXT_Y = 16;
constexpr int REC_TEXT_SIZE = 14;

// app.choices.replayRow of a world table's replay: the replay screen opens
// worldScores.replayBytes.
constexpr int32_t REPLAY_ROW_WORLD = -2;

//----------------------------------------------------------------------------------
// Types
//----------------------------------------------------------------------------------
// The process-wide records more than one file of src/app/ uses, in start-up order.
// There is one, app.cpp's records; each file names the fields it uses at its top.
struct AppRecords {
    App app;
    TextureSet textures;
    SfxBank sfxBank;
    Canvas canvas;
    MainMenu mainMenu;
    HighScoreScreen highScoreScreen;
    EndingFont endingFont;
    MusicPlayer music;
    HighScoreTables highScores;
    GameConfig config;
    Match match;  // the game being played (or the demo, or the editor's test-play)
    InputFrame input;
    ScreenPresses presses;  // this frame's presses for the screens, read after input
    ScreenDevices
        devices;  // this frame's keys, characters and gamepad 0 buttons, read after presses
    GifRecorder recorder;
    ReplayRecorder replayRecorder;  // the replay of the game being played
    UserDirs userDirs;              // the folders of the player's files, decided at start-up
    SettingsFile settingsFile;      // korvane.ini as read, for the next save
    Editor editor;                  // the level editor (large: its undo steps are whole worlds)
    std::vector<ReplayName> replayEntries;  // the replay folder, listed now and then
    char exportSign[16] = "";  // the sign of the export under way, "" none (StepReplayExport)
    // The world-scores server: the last game's upload, the world tab's table, a row's
    // replay fetched (app.choices.replayRow REPLAY_ROW_WORLD opens worldScores.replayBytes).
    WorldScores worldScores;
    // The shared levels' page, and a shared level being played: its one-level pack stands
    // in for the player's world (world 2) from the game's start until it ended, and the
    // game's upload goes to that level's table.
    SharedLevelsScreen sharedLevels;
    char sharedPackPath[USER_PATH_MAX] = "";
    int32_t sharedPackInPlace = 0;  // 1 while world 2 reads the shared level's pack
    int64_t sharedLevelPlayed = 0;  // the shared level of the last game started, 0 none
    int64_t sharedLevelChosen = 0;  // the one the next game plays
    int32_t touchPlayer = 0;        // the player plays on a touch screen (texts speak of taps)
    int32_t pointerRest = PAUSE_BUTTON_REST_FRAMES;  // frames since the pointer moved
    int32_t gameOverFrames = 0;                      // frames spent in STATE_GAME_OVER
    int32_t testPlay = 0;   // 1 while the editor's level is played; its end returns there
    int32_t focusLost = 0;  // the window lost the focus (or was minimised): a game pauses
    NoticeBoard notices;    // what the player is told about the files, over any screen
    // Online play: the page, this machine's link, room and session.
    OnlineLobby onlineLobby;
    OnlineGame onlineGame;
    int32_t onlineWorld = -1;  // the world whose sheet is selected for the online game
};
extern AppRecords records;

//----------------------------------------------------------------------------------
// The dispatcher's helpers (app.cpp)
//----------------------------------------------------------------------------------
std::string FileInWorkingDirectory(const char* path);
void OpenCanvas();
void SaveSettings();

//----------------------------------------------------------------------------------
// The game being played at home and the editor's test-play (app_game.cpp)
//----------------------------------------------------------------------------------
void ApplyLevelLookTo(Game& g);
void StartTestPlay();
int32_t EndTestPlay();
const MenuChoices& PlayedChoices();
int32_t AdvanceLevel();
void DrawGamePlayfield();
ScreenTransition Drawn(int32_t draw);
ScreenTransition UpdateServe();
void DrawServe();
ScreenTransition UpdatePlay();
void DrawPlay();
void EndFinishedGame();
ScreenTransition UpdateGameOver();
void DrawGameOver();
ScreenTransition UpdateLevelDone();

//----------------------------------------------------------------------------------
// The pause menu and the controls page (app_pause.cpp)
//----------------------------------------------------------------------------------
void OpenControls(int32_t from);
int32_t PauseButtonOnScreen();
int32_t PauseButtonClicked();
int32_t PauseIfAsked();
void DrawPauseButtonIfShown();
void LeaveGame();
ScreenTransition UpdatePause();
void DrawPause();
ScreenTransition UpdateControls();
void DrawControls();

//----------------------------------------------------------------------------------
// The replay screen and its export (app_replay.cpp)
//----------------------------------------------------------------------------------
int32_t OpenHandedInReplay(ScreenTransition& t);
void RefreshReplayList(int32_t now);
void DrawExportSign(const char* sign);
void StepReplayExport();
void EnterReplay();
ScreenTransition UpdateReplay();
void DrawReplay();
void LeaveReplay();

//----------------------------------------------------------------------------------
// Online play (app_online.cpp)
//----------------------------------------------------------------------------------
void EnterOnline();
ScreenTransition UpdateOnline();
void DrawOnline();
void EndOnlineMatch();
void StepOnlineGame(int32_t overControls);
ScreenTransition UpdateOnlinePlay();
void DrawOnlinePlayfield();
void DrawOnlinePlay();

//----------------------------------------------------------------------------------
// The high-score screen's world tab and the shared levels (app_world_scores.cpp)
//----------------------------------------------------------------------------------
void PutSharedPackInPlace();
void RestoreOwnWorldPack();
ScreenTransition UpdateSharedLevels();
void DrawSharedLevelsPage();
ScreenTransition UpdateHighScores();
void DrawHighScores();
