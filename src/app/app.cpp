// app.cpp — the program record App, the start-up / frame loop / shutdown of the
// program, the frame dispatcher (UpdateFrame, DrawFrame) with its table of screens,
// and StartGame.
#include "app/app.h"

#ifdef __GLIBC__
#include <malloc.h>  // mallopt: big blocks from the system, not the heap
#endif
#ifndef __EMSCRIPTEN__
#include <spawn.h>     // posix_spawn (the replay screen's GIF export)
#include <sys/wait.h>  // waitpid
#endif

#include <time.h>  // clock_gettime: the start-up trace

#include <cerrno>   // errno, ENOENT: files that do not read
#include <cstdio>   // fprintf: the start-up trace
#include <cstdlib>  // getenv: the start-up trace
#include <cstring>  // memcpy
#include <string>   // std::string (replay paths)
#include <vector>   // std::vector (the replay folder's list)

#include "app/export_gif.h"             // GifExport: the browser's replay export
#include "app/fullscreen.h"             // ReadFullscreenKeys, FullscreenToggleAsked, SetFullscreen
#include "app/start_up_loads.h"         // StartUpLoads: what start-up leaves for the title's frames
#include "app/user_dirs.h"              // UserDirs, FindUserDirs, DescribeUserDirs, MakeFolders
#include "audio/music_player.h"         // MusicPlayer, SelectMusicForState, UpdateMusic
#include "audio/sfx_bank.h"             // SfxBank
#include "base/canvas_size.h"           // CANVAS_WIDTH, CANVAS_HEIGHT
#include "base/random.h"                // RandomStep, RandomUpTo
#include "content/config.h"             // GameConfig, LoadConfigFile
#include "content/file_io.h"            // RemoveStaleTempFiles
#include "content/high_scores.h"        // HighScoreTables, InsertHighScore
#include "content/level_pack.h"         // CountLevels, LevelPack
#include "content/settings_file.h"      // UserSettings, LoadSettingsFile, SaveSettingsFile
#include "content/user_prefs.h"         // LoadUserPrefs, SaveUserPrefs
#include "game/game.h"                  // Game
#include "game/match.h"                 // Match, MatchStart, StartMatch, TickMatch
#include "game/setup.h"                 // LoadWorldPack
#include "input/input.h"                // SampleInput, ReadScreenPresses, WaitForRelease
#include "input/input_frame.h"          // InputFrame
#include "input/screen_devices.h"       // ScreenDevices, ReadScreenDevices
#include "levels/custom_levels.h"       // CUSTOM_WORLD, ReadLevelLook, LoadCustomWorld
#include "raylib.h"                     // window, drawing, keys, time
#include "recorder/gif_recorder.h"      // GifRecorder, ToggleGifRecording, CaptureGifFrame
#include "recorder/gif_writer.h"        // GIF_WRITER_QUEUE
#include "render/canvas.h"              // Canvas, PresentCanvas
#include "render/notices.h"             // NoticeBoard, PostNotice, DrawNotices
#include "render/overlays.h"            // overlays, DrawPauseButton, MakeOverlayFont
#include "render/playfield.h"           // DrawPlayfield
#include "render/prompts.h"             // DrawTitlePrompt, DrawServePrompt
#include "render/texts.h"               // SetLanguageSetting
#include "render/texture_set.h"         // TextureSet, SelectWorldSheet
#include "replay/replay_player.h"       // ReplayPlayer, StartReplayMatch, StepReplay
#include "replay/replay_recorder.h"     // ReplayRecorder: every game recorded, saved at its end
#include "replay/replay_store.h"        // ReplayFolder, ListReplayFolder, LoadReplayFile
#include "rlgl.h"                       // rlDrawRenderBatchActive (the recording sign)
#include "screens/animations.h"         // intro player, ending, duel result
#include "screens/controls.h"           // the controls page, its line on the menu pages
#include "screens/editor.h"             // Editor, UpdateEditor, AskBeforeClosing
#include "screens/high_score_screen.h"  // HighScoreScreen, BeginNameEntry
#include "screens/main_menu.h"          // MainMenu, ReadMenuInput
#include "screens/online_lobby.h"       // OnlineLobby, StepOnlineLobby, DrawOnlineLobby
#include "screens/online_play.h"        // OnlineGame, PumpOnlineGame, FlushOnlineGame
#include "screens/pause_menu.h"         // PauseMenu, StepPauseMenu, the pause button
#include "screens/replay_viewer.h"      // ReplayViewer, StepReplayViewer, DrawReplayViewer
#include "screens/screen_transition.h"  // ScreenTransition, ChoicesAfter, SettingsAfter
#include "screens/settings.h"           // SettingsScreen, UpdateSettingsScreen
#include "screens/shared_levels.h"      // SharedLevelsScreen, StepSharedLevels
#include "screens/title.h"              // TitleSequence
#include "screens/world_levels.h"       // SharedLevelText, SharedLevelPack, Level*Request
#include "screens/world_scores.h"       // WorldScores, UploadWorldGame, StepWorldScores

//----------------------------------------------------------------------------------
// Defines
//----------------------------------------------------------------------------------
constexpr const char* WINDOW_TITLE = "Korvane";
constexpr int WINDOW_WIDTH = 1280;
constexpr int WINDOW_HEIGHT = 960;
constexpr double FRAME_PERIOD = 1.0 / 60.0;  // seconds
constexpr double MINIMISED_PERIOD = 0.05;    // seconds between idle polls while minimised
#ifndef __EMSCRIPTEN__
constexpr const char* ICON_FILE = "assets/korvane_icon.png";
#endif
constexpr Color REC_COLOUR = {220, 40, 40, 255};
constexpr int REC_DOT_RIGHT = 22;  // the recording sign's dot: centre (W - 22, 22), radius 8
constexpr int REC_DOT_Y = 22;
constexpr float REC_DOT_RADIUS = 8.0f;
constexpr int REC_TEXT_GAP = 6;  // window pixels between "REC" and the dot
constexpr int REC_TEXT_Y = 16;
constexpr int REC_TEXT_SIZE = 14;

//----------------------------------------------------------------------------------
// Module state: the process-wide records, in start-up order, and the dispatcher statics
//----------------------------------------------------------------------------------
static App app;
static TextureSet textures;
static SfxBank sfxBank;
static Canvas canvas;
static MainMenu mainMenu;
static HighScoreScreen highScoreScreen;
static CreditsScreen intro;
static EndingScreen ending;
static EndingFont endingFont;
static TitleSequence title;
static MusicPlayer music;
static StartUpLoads startUpLoads;  // the loads start-up leaves for the first frames
static HighScoreTables highScores;
static HighScoreFile highScoreFile;  // where the tables live, and what they were when last read
static GameConfig config;
static Match match;  // the game being played (or the demo, or the editor's test-play)
static Game& game = match.game;
static LevelPack livePack;  // the pack of the match's world, read when it starts
static InputFrame input;
static ScreenPresses presses;  // this frame's presses for the screens, read after input
static ScreenDevices
    devices;  // this frame's keys, characters and gamepad 0 buttons, read after presses
static GifRecorder recorder;
static ReplayRecorder replayRecorder;  // the replay of the game being played
static UserDirs userDirs;              // the folders of the player's files, decided at start-up
static SettingsScreen settingsScreen;
static SettingsFile settingsFile;         // korvane.ini as read, for the next save
static char settingsPath[USER_PATH_MAX];  // in the data folder
static Editor editor;               // the level editor (large: its undo steps are whole worlds)
static int32_t testPlay = 0;        // 1 while the editor's level is played; its end returns there
static int32_t gameStartLevel = 1;  // the level the game being played started at
// The replay screen: the file watched, its Game (apart from the game in play), and the
// generator as the replayed game left it, swapped in only while its steps run.
static ReplayViewer replayViewer;
static Replay replayWatched;
static ReplayPlayer replayPlayer;
static Match replayMatch;  // the replayed game, a match of its own
static Game& replayGame = replayMatch.game;
static LevelPack replayPack;                   // the pack of its world
static int32_t replayOpen = 0;                 // 1 once the file of app.choices.replayRow was read
static int32_t replayLookLevel = 0;            // level whose look (player's world) is applied
static std::vector<ReplayName> replayEntries;  // the replay folder, listed now and then
static std::string replayWatchedPath;          // the file of the replay being watched
#ifndef __EMSCRIPTEN__
static pid_t replayExportPid = 0;  // a running korvane --export-gif, 0 none
#endif
static int32_t replayListFrames = 0;  // frames since it was listed
// The world-scores server: the last game's upload, the world tab's table, a row's
// replay fetched (app.choices.replayRow REPLAY_ROW_WORLD opens worldScores.replayBytes).
static WorldScores worldScores;
constexpr int32_t REPLAY_ROW_WORLD = -2;
// The shared levels' page, the installation's key (made on the first signed request),
// and a shared level being played: its one-level pack stands in for the player's world
// (world 2) from the game's start until it ended, and the game's upload goes to that
// level's table.
static SharedLevelsScreen sharedLevels;
static WorldKeys worldKeys;
static int32_t worldKeysTried = 0;
static char sharedPackPath[USER_PATH_MAX] = "";
static int32_t sharedPackInPlace = 0;  // 1 while world 2 reads the shared level's pack
static int64_t sharedLevelPlayed = 0;  // the shared level of the last game started, 0 none
static int64_t sharedLevelChosen = 0;  // the one the next game plays

static PauseMenu pauseMenu;                // the pause menu of the game paused
static int32_t controlsFrom = STATE_MENU;  // where the controls page returns to
static int32_t touchPlayer = 0;  // the player plays on a touch screen (texts speak of taps)
static int32_t pointerRest = PAUSE_BUTTON_REST_FRAMES;  // frames since the pointer moved
static int32_t gameOverFrames = 0;                      // frames spent in STATE_GAME_OVER
static int32_t lastMusicVolume = -1;  // music volume last applied to the music player
static int32_t wasFocused = 1;        // the window had the keyboard focus in the last frame
static int32_t focusLost = 0;         // it lost the focus (or was minimised) since: a game pauses
static ScreenFilesGate screenFilesGate = nullptr;  // the browser's: files still on their way
static NoticeBoard notices;  // what the player is told about the files, over any screen
// Online play: the page, this machine's link, room and session, and the end of a game
// whose other side has gone (the message shown until a key or 3 s, then the scores).
static OnlineLobby onlineLobby;
static OnlineGame onlineGame;
static std::string onlineServerOverride;  // --server, over korvane.ini's "server ="
static int32_t onlineEndText = -1;        // the text that ended the game, -1 while it runs
static int32_t onlineEndFrames = 0;
static int32_t onlineFrames = 0;  // display frames of the online game
static int32_t onlineStatus = SESSION_CONNECTING;
static int32_t onlineWorld = -1;  // the world whose sheet is selected for the online game
// The pause menu on this side of an online game: it opens on the side whose press paused
// both (or on either side, by its own press, while paused) and is this side's alone.
static PauseMenu onlinePauseMenu;
static int32_t onlinePauseMenuOpen = 0;
static int32_t onlineAltered = 0;  // KORVANE_TEST_DESYNC has altered this game

//----------------------------------------------------------------------------------
// App
//----------------------------------------------------------------------------------
void InitApp(App& a)
{
    a = App{};
}

WindowFit FitWindowToMonitor(int monitorWidth, int monitorHeight)
{
    WindowFit fit = {0, WINDOW_WIDTH, WINDOW_HEIGHT, 0, 0};
    const int aw = monitorWidth - 32;
    const int ah = monitorHeight - 96;
    if (aw <= 0 || ah <= 0) return fit;
    if (aw < WINDOW_WIDTH || ah < WINDOW_HEIGHT) {
        const float sh = (float)ah / (float)WINDOW_HEIGHT;
        const float sw = (float)aw / (float)WINDOW_WIDTH;
        const float s = (sh < sw) ? sh : sw;
        fit.resize = 1;
        fit.height = (int)(s * (float)WINDOW_HEIGHT);
        fit.width = (int)(s * (float)WINDOW_WIDTH);
    } else {
        // A large monitor: the largest whole multiple of the canvas that leaves the
        // margins free, so the pixels stay whole; 2 (the 1280 x 960 window) at least.
        const int kw = aw / CANVAS_WIDTH;
        const int kh = ah / CANVAS_HEIGHT;
        const int k = kw < kh ? kw : kh;
        if (k * CANVAS_WIDTH <= WINDOW_WIDTH) return fit;
        fit.resize = 1;
        fit.width = k * CANVAS_WIDTH;
        fit.height = k * CANVAS_HEIGHT;
    }
    fit.x = (monitorWidth - fit.width) / 2;
    fit.y = (monitorHeight - fit.height) / 2 + 16;
    return fit;
}

int32_t ScreenOfState(int32_t state)
{
    if (!GameStateHasHandler(state)) return -1;
    if (state == STATE_SERVE || state == STATE_PLAY || state == STATE_LIFE_LOST ||
        state == STATE_LEVEL_DONE) {
        return STATE_PLAY;
    }
    return state;
}

int32_t IsScreenChange(int32_t before, int32_t after)
{
    return ScreenOfState(before) != ScreenOfState(after) ? 1 : 0;
}

int32_t DemoInterrupted(const ScreenPresses& p, const InputFrame& in)
{
    return (in.active || p.anyKey || p.escape || p.click || p.padAny) ? 1 : 0;
}

int32_t GameOverLeaves(const ScreenPresses& p, int32_t frames)
{
    if (frames >= GAME_OVER_FRAMES) return 1;
    return (frames >= GAME_OVER_GUARD_FRAMES && AnyMoveOnPress(p)) ? 1 : 0;
}

//----------------------------------------------------------------------------------
// Drawing helpers of the dispatcher
//----------------------------------------------------------------------------------
// Empties the library's queues of this frame's key and character presses, so that no
// screen reads them (the screens read their presses from these queues).
static void DropQueuedPresses()
{
    while (GetKeyPressed() != 0) {
    }
    while (GetCharPressed() != 0) {
    }
}

// A file named relative to the working directory (the game's own folder, where a
// portable game keeps its recordings) with that folder in front, for a notice that
// says where it went.
static std::string FileInWorkingDirectory(const char* path)
{
    if (path[0] == '/') return path;
    if (path[0] == '.' && path[1] == '/') path += 2;  // "./kv_replay_....gif"
    const std::string dir = GetWorkingDirectory();
    return dir + (dir.empty() || dir.back() != '/' ? "/" : "") + path;
}

static void OpenCanvas()
{
    BeginTextureMode(canvas.target);
}

// Ends every drawn frame except those of the ending: the notice of the moment over
// the screen, then the canvas into the window.
static void Present()
{
    DrawNotices(notices, canvas.hudFont);
    EndTextureMode();
    BeginDrawing();
    ClearBackground(Color{0, 0, 0, 255});
    PresentCanvas(canvas, app.settings.wholePixels);
    EndDrawing();
}

//----------------------------------------------------------------------------------
// StartGame and the level advance
//----------------------------------------------------------------------------------
// A level of the player's world is played with its own sheet and picture; the other
// worlds' levels with theirs. Called after every level set-up.
static void ApplyLevelLookTo(Game& g)
{
    g.picture = 0;
    if ((uint32_t)g.world != CUSTOM_WORLD) return;
    const CustomLevelLook look = ReadLevelLook(editor.looksPath, g.level);
    g.picture = look.picture;
    g.pictureWorld = look.sheet;
    SelectWorldSheet(textures, look.sheet);
}

// The editor's test-play: one player at the chosen skill, the level as it is being
// edited (not as saved), from the serve.
static void StartTestPlay()
{
    // The match plays the level as it is being edited (the editor's pack, not the file);
    // its end is the dispatcher's (EndTestPlay), so it never advances a level.
    MatchStart start;
    start.world = (int32_t)CUSTOM_WORLD;
    start.level = editor.level;
    start.skill = app.choices.skill;
    start.config = config;
    start.pack = &editor.world.pack;
    start.levelCount = CountLevels(CUSTOM_WORLD);
    start.random = app.random;
    start.lastPickedOption = app.lastPickedOption;
    StartMatch(match, start);
    const CustomLevelLook& look = editor.world.looks[editor.level - 1];
    game.picture = look.picture;
    game.pictureWorld = look.sheet;
    SelectWorldSheet(textures, look.sheet);
    app.demo = 0;
    app.gameStarted = 1;
    testPlay = 1;
    app.state = STATE_SERVE;
}

// The end of a test-play (Escape, the level cleared, the game lost): back to the
// editor at its level and cursor. Returns 1 when a test-play ended.
static int32_t EndTestPlay()
{
    if (!testPlay) return 0;
    testPlay = 0;
    gameOverFrames = 0;
    app.gameStarted = 0;
    game.state = STATE_EDITOR;
    app.state = STATE_EDITOR;
    return 1;
}

// The choices the game being played was started with: the menu's, or during a demo the
// demo's own (the menu's are left as the player made them).
static const MenuChoices& PlayedChoices()
{
    return app.demo ? app.demoChoices : app.choices;
}

void StartGame()
{
    const MenuChoices& c = PlayedChoices();
    MatchStart start;
    start.world = c.world;
    start.skill = c.skill;
    start.mode = (c.players < 2) ? 0 : (c.duel != 0 ? 2 : 1);
    start.player2Control = c.player2Control;
    start.demo = app.demo != 0 ? 1 : 0;
    start.config = config;
    start.levelCount = CountLevels((uint32_t)c.world);
    start.pack = LoadWorldPack(c.world, livePack) ? &livePack : nullptr;
    // A demo plays a level drawn from the dispatcher's generator, before the match takes
    // its copy of it; a game the level chosen on the skill page, up to the level reached
    // in its world and skill.
    if (app.demo && start.levelCount > 0)
        start.level = 1 + (int32_t)RandomUpTo(app.random, (uint32_t)(start.levelCount - 1));
    if (!app.demo) {
        int32_t level = c.startLevel;
        const int32_t reached = ReachedLevel(app.settings, c.world, c.skill);
        if (level > reached) level = reached;
        if (level > start.levelCount) level = start.levelCount;
        start.level = level < 1 ? 1 : level;
    }
    gameStartLevel = start.level;
    start.random = app.random;
    start.lastPickedOption = app.lastPickedOption;
    if (!app.demo) BeginReplayRecording(replayRecorder, start);
    sharedLevelPlayed = (!app.demo && c.world == 2 && sharedPackInPlace) ? sharedLevelChosen : 0;
    SelectWorldSheet(textures, c.world);
    StartMatch(match, start);
    ApplyLevelLookTo(game);
    app.gameStarted = 1;
}

// A completed level: the state that plays the next one (the match's tick lays it out),
// or the ending after the last (a demo starts over); a test-play returns to the editor.
// Returns 1 when the ending was entered.
static int32_t AdvanceLevel()
{
    if (EndTestPlay()) return 0;
    if (MatchReachesEnding(match)) {
        // The game keeps its last level, cleared: the one a high-score row records.
        app.state = STATE_ENDING;
        return 1;
    }
    app.state = game.demo ? STATE_PLAY : STATE_SERVE;
    return 0;
}

//----------------------------------------------------------------------------------
// State handlers
//----------------------------------------------------------------------------------

static void SaveSettings();

// A game (not a demo, nor the editor's test-play) on a level higher than any reached
// before in its world and skill: kept at once, so that the skill page offers it (this
// copy of the game and any other that reads the file).
static void NoteLevelReachedByGame()
{
    if (game.demo || app.demo || testPlay) return;
    const MenuChoices& c = app.choices;
    if (NoteLevelReached(app.settings, c.world, c.skill, game.level)) SaveSettings();
}

// One game step: the match ticked, its sounds played, its state into App.
static void StepPlayfield()
{
    const int32_t level = game.level;
    (void)TickMatchRecorded(replayRecorder, match, input);
    for (int32_t i = 0; i < game.soundCount; i++) PlaySfx(&sfxBank, game.sounds[i]);
    app.lastPickedOption = game.lastPickedOption;
    if (game.level != level) {
        ApplyLevelLookTo(game);
        NoteLevelReachedByGame();
    }
    app.state = game.state;
}

// The playfield of the game drawn; the canvas is left open for the state's overlay.
static void DrawGamePlayfield()
{
    DrawPlayfield(canvas, game);
    OpenCanvas();
}

// The game's screens are the dispatcher's own: their updates write the program record
// and hand back a transition that only says whether the frame draws.
static ScreenTransition Drawn(int32_t draw)
{
    ScreenTransition t;
    t.draw = draw;
    return t;
}

void NoteFocusLost()
{
    focusLost = 1;
}

// A replay handed in by WatchReplayBytes, waiting for the title or the menu to open it.
static int32_t replayHandedIn = 0;

void WatchReplayBytes(const uint8_t* bytes, size_t size)
{
    worldScores.replayBytes.assign(reinterpret_cast<const char*>(bytes), size);
    worldScores.replay = WORLD_FETCH_DONE;
    worldScores.replayTaken = 0;
    replayHandedIn = 1;
}

// The title's or the menu's frame that opens a replay handed in: the replay screen, on
// the bytes as a world table's replay is opened, back to the menu afterwards.
static int32_t OpenHandedInReplay(ScreenTransition& t)
{
    if (!replayHandedIn || worldScores.replay != WORLD_FETCH_DONE) return 0;
    replayHandedIn = 0;
    worldScores.replayTaken = 1;
    MenuChoices& c = ChangeChoices(t, app.choices);
    c.page = MENU_PAGE_MAIN;
    c.replayRow = REPLAY_ROW_WORLD;
    c.replayFrom = STATE_MENU;
    t.next = STATE_REPLAY;
    return 1;
}

// A game pauses in its first frame after the window lost the keyboard focus (as the
// pause key does); a demo plays on. Getting the focus back resumes nothing.
static int32_t TakeFocusLoss()
{
    const int32_t lost = focusLost;
    focusLost = 0;
    return (lost && !game.demo) ? 1 : 0;
}

// Any input ends a demo game and returns to the menu, Escape too (a demo is never
// paused); the input does not act on the menu (the screen change holds it over).
// Returns 1 when the demo ended; nothing is drawn in that frame.
static int32_t EndDemoOnInput()
{
    if (!game.demo || !DemoInterrupted(presses, input)) return 0;
    game.demo = 0;
    game.state = STATE_MENU;
    app.gameStarted = 0;
    app.state = STATE_MENU;
    return 1;
}

// The controls page, opened over the screen of the state from, to which it returns.
static void OpenControls(int32_t from)
{
    controlsFrom = from;
    app.state = STATE_CONTROLS;
}

// The pause button is shown in play (not in a demo) to a touch player, and on the
// desktop while the pointer moves and for a while after.
static int32_t PauseButtonOnScreen()
{
    return (!game.demo && PauseButtonShown(touchPlayer, pointerRest)) ? 1 : 0;
}

// Pauses the game when the frame asks it: P, Escape or START, the window's focus lost,
// a click or tap on the pause button, or F1 (which opens the controls page over the
// pause menu). A demo is never paused. Returns 1 when paused; nothing is drawn in that
// frame, and no step runs (the click on the button neither serves nor fires).
static int32_t PauseIfAsked()
{
    if (game.demo) return 0;
    const int32_t focus = TakeFocusLoss();
    const int32_t help = ScreenKeyPressed(devices, KEY_F1);
    const int32_t button =
        (presses.click && PauseButtonOnScreen() && OnPauseButton(presses.clickX, presses.clickY))
            ? 1
            : 0;
    if (!input.pause && !focus && !help && !button) return 0;
    // A ball in play resumes in play; a serve keeps its state (2 or 6) to return to.
    if (game.state == STATE_PLAY) game.state = STATE_PAUSE;
    OpenPauseMenu(pauseMenu);
    app.state = STATE_PAUSE;
    if (help) OpenControls(STATE_PAUSE);
    return 1;
}

// STATE_SERVE and STATE_LIFE_LOST: waiting for a serve. Escape pauses, as in play (the
// editor's test-play alone is left at once: its level is still in the editor).
static ScreenTransition UpdateServe()
{
    if (app.gameStarted && EndDemoOnInput()) return Drawn(0);
    if (presses.escape && EndTestPlay()) return Drawn(0);
    if (!app.gameStarted) StartGame();
    if (PauseIfAsked()) return Drawn(0);
    StepPlayfield();
    return Drawn(1);
}

// The pause button over a game being played, when it is shown.
static void DrawPauseButtonIfShown()
{
    if (PauseButtonOnScreen()) DrawPauseButton(PAUSE_BUTTON.x, PAUSE_BUTTON.y, PAUSE_BUTTON.width);
}

static void DrawServe()
{
    DrawGamePlayfield();
    DrawReadyOverlay();  // also in the frame in which the step has just served
    // How to serve, with what the player last touched (a demo serves by itself).
    if (!game.demo && textures.fontLoaded)
        DrawServePrompt(canvas.hudFont, LastInputDevice(), app.settings.keys.players[0]);
    DrawPauseButtonIfShown();
}

// STATE_PLAY: the ball in play, and every frame of a demo.
static ScreenTransition UpdatePlay()
{
    if (!app.gameStarted) StartGame();
    if (EndDemoOnInput()) return Drawn(0);
    if (PauseIfAsked()) return Drawn(0);
    StepPlayfield();
    return Drawn(1);
}

static void DrawPlay()
{
    DrawGamePlayfield();
    if (game.demo && !(game.optionNameTimer > 0)) DrawDemoOverlay();
    DrawPauseButtonIfShown();
}

// The end of a game that was lost or that cleared the last level of its world: after a
// duel the main menu; otherwise a score that earns a row goes into its table (one
// player or cooperative) with the placeholder name and the high-score screen opens
// on that row for the name, else the table is only shown; a press leaves it for the
// menu's first page (no game starts by itself).
static void EndFinishedGame()
{
    if (EndTestPlay()) return;
    gameOverFrames = 0;
    app.gameStarted = 0;
    if (game.mode == 2) {
        app.state = STATE_MENU;
        return;
    }
    const int32_t two = (game.mode == 1) ? 1 : 0;
    int32_t score = game.p1Score;
    if (game.mode == 1) score += game.p2Score;
    if (QualifiesForHighScore(highScores, two, score)) {
        const HighScoreEntry fallen = highScores.rows[two][HIGH_SCORE_ROWS - 1];
        int32_t row = InsertHighScore(highScores, two, HIGH_SCORE_PLACEHOLDER_NAME, score,
                                      game.level, gameStartLevel);
        NoteReplayRow(replayRecorder, two, score);
        if (row < 0) row = 0;
        BeginNameEntry(highScoreScreen, row, &fallen);
    } else {
        SkipNameEntry(highScoreScreen);
    }
    app.choices.coopScores = two;
    app.choices.fromGame = 1;
    app.state = STATE_HIGH_SCORES;
}

// STATE_GAME_OVER: the last playfield with the game-over text (the result after a duel).
// The frame that leaves it still shows it.
static ScreenTransition UpdateGameOver()
{
    if (presses.escape) {
        gameOverFrames = 0;
        app.gameStarted = 0;
        app.state = STATE_MENU;
        return Drawn(0);
    }
    gameOverFrames = gameOverFrames + 1;
    if (GameOverLeaves(presses, gameOverFrames)) EndFinishedGame();
    return Drawn(1);
}

static void DrawGameOver()
{
    DrawGamePlayfield();
    if (game.mode == 2) {
        DrawDuelResult(&endingFont, &game);
    } else {
        DrawGameOverOverlay();
    }
}

// LEAVE answered YES: a score that earns a row ends the game as a game over does (the
// name entry opens on it); otherwise the menu's first page. A test-play returns to the
// editor. The game's replay ends in this frame either way, as an abandoned game.
static void LeaveGame()
{
    if (EndTestPlay()) return;
    game.state = STATE_MENU;
    const int32_t two = (game.mode == 1) ? 1 : 0;
    const int32_t score = game.p1Score + (game.mode == 1 ? game.p2Score : 0);
    if (game.mode != 2 && QualifiesForHighScore(highScores, two, score)) {
        EndFinishedGame();
        return;
    }
    app.choices.page = MENU_PAGE_MAIN;
    app.gameStarted = 0;
    app.state = STATE_MENU;
}

// STATE_PAUSE: the pause menu over the frozen playfield, drawn also in the frame in
// which play resumes.
static ScreenTransition UpdatePause()
{
    const PauseInput in = PauseInputFrom(ReadMenuInput(devices, input), devices);
    switch (StepPauseMenu(pauseMenu, in)) {
    case PAUSE_RESUME:
        if (game.state == STATE_PAUSE) game.state = STATE_PLAY;
        app.state = game.state;
        break;
    case PAUSE_OPEN_CONTROLS: OpenControls(STATE_PAUSE); break;
    case PAUSE_LEAVE_GAME: LeaveGame(); return Drawn(0);
    default: break;
    }
    return Drawn(1);
}

static void DrawPause()
{
    DrawGamePlayfield();
    DrawPausedOverlay();
    DrawPauseMenu(pauseMenu, canvas.hudFont, textures.fontLoaded, touchPlayer);
}

static void StepOnlineGame(int32_t overControls);  // the online game's frame, below
static void DrawOnlinePlayfield();

// STATE_CONTROLS: the controls page, left by any press for where it was opened. Over
// the pause it shows the frozen playfield under it, elsewhere the menu's background.
static ScreenTransition UpdateControls()
{
    if (ControlsPageLeaves(devices, input.click)) app.state = controlsFrom;
    if (controlsFrom == STATE_ONLINE_PLAY) {
        // Over an online game's pause menu: the game's link and session go on under it.
        if (!onlineGame.session) {
            app.state = STATE_ONLINE_PLAY;
        } else {
            StepOnlineGame(1);
        }
    }
    return Drawn(1);
}

static void DrawControls()
{
    if (controlsFrom == STATE_ONLINE_PLAY) {
        DrawOnlinePlayfield();
        DrawControlsPage(canvas.hudFont, textures.fontLoaded, nullptr, app.settings.keys,
                         touchPlayer);
    } else if (controlsFrom == STATE_PAUSE) {
        DrawGamePlayfield();
        DrawControlsPage(canvas.hudFont, textures.fontLoaded, nullptr, app.settings.keys,
                         touchPlayer);
    } else {
        OpenCanvas();
        DrawControlsPage(canvas.hudFont, textures.fontLoaded, &mainMenu.background,
                         app.settings.keys, touchPlayer);
    }
}

// The browser's: a screen whose files are still being fetched waits (app.h).
void SetScreenFilesGate(ScreenFilesGate gate)
{
    screenFilesGate = gate;
}

// A settings or volumes file that could not be written: the log says why, and so does a
// notice (the errno the failed save left, taken before anything else can change it).
static void SettingsNotSaved(const char* path)
{
    const int err = errno;
    TraceLog(LOG_WARNING, "SAVE: %s cannot be written (%s)", path, WriteFailureReason(err));
    PostNotice(notices, TEXT_NOTE_SETTINGS_NOT_SAVED, NoticeDetailOfError(err), nullptr);
}

// The settings page's world-scores switch (and korvane.ini's world_server line, read
// when the switch is applied): the client started or stopped.
static void ApplyWorldScoresSetting()
{
    ApplyWorldSetting(worldScores, app.settings.worldScores,
                      WorldServerFromSettings(settingsFile.text, settingsFile.length));
}

// Fullscreen, the steering speed, the language, whole pixels, world scores, the
// players' keys and the levels reached into korvane.ini, the volumes into korvane.usr:
// when the settings page is left, when a game reaches a level higher than before, and
// at shutdown.
static void SaveSettings()
{
    UserSettings s;
    s.fullscreen = app.settings.fullscreen;
    s.padSpeed = app.settings.padSpeed;
    s.language = app.settings.language;
    s.keys = app.settings.keys;
    memcpy(s.reached, app.settings.reached, sizeof s.reached);
    s.wholePixels = app.settings.wholePixels;
    s.worldScores = app.settings.worldScores;
    if (!userDirs.dataUsable) return;  // said at start-up: nothing is saved
    if (!SaveSettingsFile(settingsPath, s, settingsFile)) {
        SettingsNotSaved(settingsPath);
    } else {
        // The file keeps the higher level reached of every copy of the game: this one's
        // skill page offers another copy's progress from now on too.
        for (int32_t w = 0; w < REACHED_WORLDS; w++)
            for (int32_t k = 0; k < REACHED_SKILLS; k++)
                if (settingsFile.loaded.reached[w][k] > app.settings.reached[w][k])
                    app.settings.reached[w][k] = settingsFile.loaded.reached[w][k];
    }
    if (!SaveUserPrefs(app.settings.musicVolume, app.settings.sfxVolume, userDirs.prefsFile)) {
        SettingsNotSaved(userDirs.prefsFile);
    }
}

//----------------------------------------------------------------------------------
// The replay screen and its entries
//----------------------------------------------------------------------------------
constexpr int32_t REPLAY_LIST_FRAMES = 30;  // the folder is listed again after 0.5 s

// The replay folder's files, listed again when the list is older than half a second
// (a game's file is written on a thread of its own while its high-score row shows).
static void RefreshReplayList(int32_t now)
{
    if (!now && replayListFrames < REPLAY_LIST_FRAMES) {
        replayListFrames++;
        return;
    }
    replayListFrames = 0;
    replayEntries.clear();
    if (!replayRecorder.folder.empty()) replayEntries = ListReplayFolder(replayRecorder.folder);
}

// The entry of app.choices.replayRow's game (a row of table app.choices.coopScores, or the last game).
static int32_t WatchedReplayEntry()
{
    if (app.choices.replayRow < 0) return LastReplayEntry(replayEntries);
    return RowReplayEntry(replayEntries, highScores, app.choices.coopScores == 1 ? 1 : 0,
                          app.choices.replayRow);
}

// A level of the player's world is shown with its own look, as in play.
static void ApplyReplayLook()
{
    if (replayLookLevel == replayGame.level) return;
    replayLookLevel = replayGame.level;
    ApplyLevelLookTo(replayGame);
}

// The first frame: the file read, refused or started at 1x. A world table's replay
// comes as bytes from the server and is read as any file is: checked, never trusted.
static void OpenReplay()
{
    RefreshReplayList(1);
    const int32_t entry = app.choices.replayRow == REPLAY_ROW_WORLD ? -1 : WatchedReplayEntry();
    int32_t refusal = REPLAY_VIEW_NO_FILE;
    if (app.choices.replayRow == REPLAY_ROW_WORLD && worldScores.replay == WORLD_FETCH_DONE) {
        replayWatchedPath.clear();  // no file: nothing to export from
        replayWatched = Replay{};
        const std::string& bytes = worldScores.replayBytes;
        const int32_t read =
            ReadReplay(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), replayWatched);
        worldScores.replayTaken = 1;
        // A shared level's game: played on the pack of the level last played here, when
        // it is that level's (the server's table of it is the one shown).
        if (read == REPLAY_READ_OK && replayWatched.start.world == (int32_t)CUSTOM_WORLD &&
            sharedPackPath[0] != '\0') {
            size_t size = 0;
            uint8_t* bytes = ReadWholeFile(sharedPackPath, &size);
            if (bytes != nullptr && size == sizeof(LevelPack) &&
                PackChecksum(bytes, size) == replayWatched.start.packChecksum) {
                SetWorldPackPath(CUSTOM_WORLD, sharedPackPath);
                ForgetLevelCount(CUSTOM_WORLD);
                sharedPackInPlace = 1;
            }
            free(bytes);
        }
        refusal =
            ReplayRefusalOf(read, read == REPLAY_READ_OK ? ReplayPackMatches(replayWatched) : 0);
        if (refusal != REPLAY_VIEW_PLAYS)
            TraceLog(LOG_WARNING, "REPLAY: the world's game %lld refused (%d)",
                     (long long)worldScores.replayId, refusal);
    } else if (entry >= 0) {
        const std::string path = replayRecorder.folder + "/" + replayEntries[(size_t)entry].name;
        replayWatchedPath = path;
        replayWatched = Replay{};
        const int32_t read = LoadReplayFile(path.c_str(), replayWatched);
        refusal =
            ReplayRefusalOf(read, read == REPLAY_READ_OK ? ReplayPackMatches(replayWatched) : 0);
        if (refusal != REPLAY_VIEW_PLAYS)
            TraceLog(LOG_WARNING, "REPLAY: %s refused (%d)", path.c_str(), refusal);
    }
    BeginReplayView(replayViewer, refusal);
    replayOpen = 1;
    if (refusal != REPLAY_VIEW_PLAYS) return;
    const int32_t world = replayWatched.start.world;
    const LevelPack* pack = LoadWorldPack(world, replayPack) ? &replayPack : nullptr;
    StartReplayMatch(replayPlayer, replayWatched, replayMatch, pack, CountLevels((uint32_t)world));
    SelectWorldSheet(textures, replayGame.world);
    replayLookLevel = 0;
    ApplyReplayLook();
}

// Plays steps of the replayed game, each with its sounds; the end gives the verdict.
static void PlayReplaySteps(int32_t steps)
{
    for (int32_t i = 0; i < steps && !replayViewer.finished; i++) {
        if (!StepReplay(replayPlayer, replayMatch)) {
            if (replayPlayer.failed) TraceLog(LOG_WARNING, "REPLAY: %s", replayPlayer.failure);
            EndReplayView(replayViewer, replayPlayer.digestMatches);
        }
        for (int32_t k = 0; k < replayGame.soundCount; k++) PlaySfx(&sfxBank, replayGame.sounds[k]);
    }
    ApplyReplayLook();
}

// G on the replay screen: the whole replay into the GIF folder, as kv_replay_<the
// replay's name>.gif, while the game plays on. One export at a time.
static std::string ReplayExportPath()
{
    MakeFolders(userDirs.gifDir, 0755);
    std::string name = replayWatchedPath.substr(replayWatchedPath.find_last_of('/') + 1);
    if (name.size() > 4) name = name.substr(0, name.size() - 4);
    return std::string(userDirs.gifDir[0] ? userDirs.gifDir : ".") + "/kv_replay_" + name + ".gif";
}

// The file of the export under way or last made.
static std::string replayExportFile;

// An export that ended: a notice says where its file went, or that it failed.
static void NoteExportEnd(int32_t written)
{
    if (written) {
        PostFileNotice(notices, TEXT_NOTE_EXPORT_SAVED, TEXT_NOTE_IN_FOLDER,
                       FileInWorkingDirectory(replayExportFile.c_str()).c_str(), getenv("HOME"));
    } else {
        PostNotice(notices, TEXT_NOTE_EXPORT_FAILED, -1, nullptr);
    }
}

// While an export runs, its sign stands in the window's corner, under REC while
// recording, drawn after the frame like REC.
constexpr Color EXPORT_COLOUR = {240, 190, 60, 255};
static char exportSign[16] = "";  // the sign of the export under way, "" none (StepReplayExport)
static void DrawExportSign(const char* sign)
{
    const int textRight = GetScreenWidth() - REC_DOT_RIGHT + (int)REC_DOT_RADIUS;
    const int y = REC_TEXT_Y + (recorder.recording ? 24 : 0);
    DrawText(sign, textRight - MeasureText(sign, REC_TEXT_SIZE), y, REC_TEXT_SIZE, EXPORT_COLOUR);
    rlDrawRenderBatchActive();
}

#ifdef __EMSCRIPTEN__
// A page cannot start a second program: the export runs in this one, a few images a
// frame beside the live screen (StepReplayExport), the replay a match of its own;
// the page offers the file as a download once it is closed. Compact, so that the file
// the page holds until then is small and plays at the game's own speed.
constexpr int32_t EXPORT_IMAGES_PER_FRAME = 4;  // with the writer thread; 1 without
static GifExport replayExport;

static void StartReplayExport()
{
    if (replayExport.running || replayWatchedPath.empty() ||
        replayViewer.refusal != REPLAY_VIEW_PLAYS)
        return;
    const std::string gif = ReplayExportPath();
    replayExportFile = gif;
    FILE* file = fopen(gif.c_str(), "wb");
    if (file == nullptr) {
        TraceLog(LOG_WARNING, "REPLAY: %s cannot be written", gif.c_str());
        return;
    }
    replayExport.replay = replayWatched;
    const int32_t started = BeginGifExport(replayExport, file, 1, textures, editor.looksPath);
    if (started)
        TraceLog(LOG_WARNING, "REPLAY: exporting %s into %s", replayWatchedPath.c_str(),
                 gif.c_str());
}

// Each frame while an export runs: more images as long as the writer has room for them
// (the frame never waits for it), then, once every image is written, the file's end.
// The sign says "GIF n %".
static void StepReplayExport()
{
    exportSign[0] = '\0';
    if (!replayExport.running) return;
    const int32_t pending = GifExportPending(replayExport);
    if (!replayExport.player.done) {
        int32_t n = replayExport.writer ? GIF_WRITER_QUEUE - pending : 1;
        if (n > EXPORT_IMAGES_PER_FRAME) n = EXPORT_IMAGES_PER_FRAME;
        if (n > 0) StepGifExport(replayExport, textures, n);
    } else if (pending == 0) {
        EndGifExport(replayExport);
        // The images the file holds, and the frames they show (a compact file lengthens an
        // image for every unchanged frame after it).
        TraceLog(LOG_WARNING, "REPLAY: exported %d images (%d frames)",
                 (int)replayExport.recorder.imagesInFile, (int)replayExport.images);
        NoteExportEnd(!GifWriteFailed(replayExport.recorder));
        return;
    }
    const int32_t total = replayExport.total > 0 ? replayExport.total : 1;
    const int32_t percent = (int32_t)((int64_t)(replayExport.images - pending) * 100 / total);
    snprintf(exportSign, sizeof exportSign, "GIF %d %%",
             (int)(percent < 0 ? 0 : (percent > 100 ? 100 : percent)));
}
#else
// Here by this program run again as korvane --export-gif, which writes the compact file
// by default as the page does (its progress bar goes to the terminal); StepReplayExport
// reaps it when it ends and shows "GIF" until then.
extern char** environ;
static void StartReplayExport()
{
    if (replayExportPid > 0 || replayWatchedPath.empty()) return;  // one at a time
    // An installed game without a pictures folder: the export would land in the game's
    // own folder, which is not the player's.
    if (!userDirs.gifUsable) {
        TraceLog(LOG_WARNING,
                 "REPLAY: no folder may hold the export (no HOME, no pictures folder): nothing "
                 "exported");
        return;
    }
    const std::string gif = ReplayExportPath();
    replayExportFile = gif;
    const std::string exe = std::string(GetApplicationDirectory()) + "korvane";
    const char* argv[] = {exe.c_str(), "--export-gif", replayWatchedPath.c_str(), gif.c_str(),
                          nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, const_cast<char* const*>(argv), environ) ==
        0) {
        replayExportPid = pid;
        TraceLog(LOG_WARNING, "REPLAY: exporting %s into %s", replayWatchedPath.c_str(),
                 gif.c_str());
    }
}

static void StepReplayExport()
{
    exportSign[0] = '\0';
    if (replayExportPid <= 0) return;
    int status = 0;
    const pid_t ended = waitpid(replayExportPid, &status, WNOHANG);
    if (ended == 0) {
        snprintf(exportSign, sizeof exportSign, "GIF");
        return;
    }
    const int written = ended == replayExportPid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    TraceLog(LOG_WARNING, "REPLAY: the export %s", written ? "is written" : "failed");
    replayExportPid = 0;
    NoteExportEnd(written);
}
#endif

// STATE_REPLAY: a recorded game, watched at 1x, 2x or 4x with its sounds and music,
// left to the state it was opened from.
// Entered from the high-score table or the menu: the file of the game chosen is read.
static void EnterReplay()
{
    if (!replayOpen) OpenReplay();
}

static ScreenTransition UpdateReplay()
{
    const ReplayViewerOutcome out =
        StepReplayViewer(replayViewer, ReplayViewerKeysFromDevices(devices, input.click));
    if (out.exportGif) StartReplayExport();
    ScreenTransition t;
    if (out.leave) {
        t.next = app.choices.replayFrom;
        t.draw = 0;
        return t;
    }
    if (replayViewer.refusal == REPLAY_VIEW_PLAYS) {
        SwitchMusicTrack(&music, replayGame.world == 0 ? MUSIC_THELAST : MUSIC_LODE);
        PlayReplaySteps(out.steps);
    }
    return t;
}

static void DrawReplay()
{
    if (replayViewer.refusal == REPLAY_VIEW_PLAYS) {
        DrawPlayfield(canvas, replayGame);
        OpenCanvas();
        const int32_t s = replayGame.state;
        if (s == STATE_SERVE || s == STATE_LIFE_LOST) DrawReadyOverlay();
        if (s == STATE_GAME_OVER && replayGame.mode != 2) DrawGameOverOverlay();
    } else {
        OpenCanvas();
        ClearBackground(Color{0, 0, 0, 255});
    }
    DrawReplayViewer(replayViewer, canvas.hudFont);
}

// Left back to where it was opened from: the next visit reads its file again, and the
// sheet of the world chosen in the menu is current again.
static void LeaveReplay()
{
    replayOpen = 0;
    SelectWorldSheet(textures, app.choices.world);
}

//----------------------------------------------------------------------------------
// The screens: enter, update, draw, leave of each, on the program's records
//----------------------------------------------------------------------------------
// STATE_ONLINE: the online page; the link's news reach it before its rules run.
void SetOnlineServer(const char* url)
{
    onlineServerOverride = url != nullptr ? url : "";
}

static std::string OnlineServer()
{
    if (!onlineServerOverride.empty()) return onlineServerOverride;
    return OnlineServerFromSettings(settingsFile.text, settingsFile.length);
}

// The host's match from the page's choices (the guest's start gives its configuration:
// the host's choices come in the session's hello).
static MatchStart OnlineMatchStart()
{
    MatchStart start;
    start.world = onlineLobby.world;
    start.skill = onlineLobby.skill;
    start.mode = onlineLobby.duel ? 2 : 1;
    start.player2Control = 1;  // player 2's moves are the other machine's
    start.config = config;
    start.random = app.random;
    start.lastPickedOption = app.lastPickedOption;
    return start;
}

static void EnterOnline()
{
    ResetOnlineLobby(onlineLobby);
}

static ScreenTransition UpdateOnline()
{
    app.gameStarted = 0;
    app.demo = 0;
    const OnlinePump pump = PumpOnlineGame(onlineGame, GetTime());
    if (pump.codeArrived) OnlineLobbyShowCode(onlineLobby, onlineGame.code);
    if (pump.failed >= 0) OnlineLobbyFail(onlineLobby, pump.failed);
    if (pump.paired) {
        onlineEndText = -1;
        onlineFrames = 0;
        onlineWorld = -1;
        onlinePauseMenuOpen = 0;
        onlineAltered = 0;
        onlineStatus = SESSION_CONNECTING;
        ScreenTransition t;
        t.next = STATE_ONLINE_PLAY;
        return t;
    }
    const OnlineLobbyOutcome o =
        StepOnlineLobby(onlineLobby, app.choices, ReadOnlineLobbyInput(devices, input));
    switch (o.request) {
    case ONLINE_REQUEST_HOST:
        OnlineConnect(onlineGame, OnlineServer(), 1, RelayCode{}, OnlineMatchStart());
        break;
    case ONLINE_REQUEST_JOIN:
        OnlineConnect(onlineGame, OnlineServer(), 0, o.code, OnlineMatchStart());
        break;
    case ONLINE_REQUEST_CANCEL: StopOnlineGame(onlineGame); break;
    default: break;
    }
    if (o.transition.next == STATE_MENU) StopOnlineGame(onlineGame);
    return o.transition;
}

static void DrawOnline()
{
    OpenCanvas();
    DrawOnlineLobby(onlineLobby);
}

// The online game's end: the match after the last confirmed frame, the same on both
// sides, becomes the game (the game-over screen, the tables and the duel's result read
// it), its replay the recorder's (saved as the last game, with its row, when the game is
// over here), the link closes.
static void EndOnlineMatch()
{
    OnlineSession& session = *onlineGame.session;
    match = SessionConfirmedMatch(session);
    AdoptReplayRecording(replayRecorder, session.replay, session.replayWriter);
    StopOnlineGame(onlineGame);
    app.gameStarted = 1;
    onlinePauseMenuOpen = 0;
}

// A desync: this side's replay to a file of its own for the bug report (the other side
// writes its own), and a notice of where it went.
static void SaveOnlineDesyncReplay(const OnlineSession& session)
{
    if (replayRecorder.folder.empty()) return;  // no data folder: said at start-up
    Replay replay;
    SessionTakeReplay(session, replay);
    const int32_t frame = session.desyncFrame >= 0 ? session.desyncFrame : session.confirmed;
    std::string path;
    if (!SaveDesyncReplay(replay, replayRecorder.folder, frame, session.localSide + 1, path)) {
        PostNotice(notices, TEXT_NOTE_DESYNC_FAILED, NoticeDetailOfError(errno), path.c_str());
        return;
    }
    fprintf(stderr, "ONLINE: desync replay saved as %s\n", path.c_str());
    PostFileNotice(notices, TEXT_NOTE_DESYNC_SAVED, TEXT_NOTE_IN_FOLDER, path.c_str(),
                   getenv("HOME"));
}

// One display frame of the online game: the session ticked with this machine's own
// input; the pause is both players'. While paused the stream carries no press but the
// pause menu's RESUME, so no single key resumes or leaves a game: Escape, P or START
// open this side's menu. overControls: the controls page is open over the pause menu;
// the game goes on under it with no press of this side's, and the page closes when
// the game is no longer paused.
static void StepOnlineGame(int32_t overControls)
{
    OnlineSession& session = *onlineGame.session;
    const double now = GetTime();
    PumpOnlineGame(onlineGame, now);
    OnlinePlayerInput own = overControls ? OnlinePlayerInput{} : OwnOnlineInput(input);
    const int32_t paused = SessionPaused(session);
    if (!overControls && !paused && presses.click && PauseButtonOnScreen() &&
        OnPauseButton(presses.clickX, presses.clickY)) {
        own.pause = 1;  // the click on the button neither serves nor fires
        own.firePressed = 0;
    }
    int32_t leave = 0;
    if (paused && !overControls) {
        const int32_t asked = (own.pause || presses.escape) ? 1 : 0;
        own.pause = 0;
        own.firePressed = 0;
        if (onlinePauseMenuOpen) {
            switch (StepPauseMenu(onlinePauseMenu,
                                  PauseInputFrom(ReadMenuInput(devices, input), devices))) {
            case PAUSE_RESUME:
                own.pause = 1;  // resumes both on the frame it plays in
                onlinePauseMenuOpen = 0;
                break;
            case PAUSE_OPEN_CONTROLS: OpenControls(STATE_ONLINE_PLAY); break;
            case PAUSE_LEAVE_GAME: leave = 1; break;
            default: break;
            }
        } else if (asked) {
            OpenPauseMenu(onlinePauseMenu);
            onlinePauseMenuOpen = 1;
        }
    }
    if (leave) {
        // This side leaves (the other is told "player N has left") and ends the game as
        // at home: a score that earns a row goes to the name entry, else the menu.
        fprintf(stderr, "ONLINE: this side left the game\n");
        EndOnlineMatch();
        LeaveGame();
        return;
    }
    const SessionFrame frame = SessionAdvance(session, own, now);
    for (int32_t i = 0; i < frame.soundCount; i++) PlaySfx(&sfxBank, frame.sounds[i]);
    FlushOnlineGame(onlineGame);
    onlineFrames++;
    // The tests' own: KORVANE_TEST_DESYNC=N alters this side's game once, N frames in,
    // as a fault in the rules would, so that a desync's end is seen whole.
    const char* alterAt = onlineAltered ? nullptr : getenv("KORVANE_TEST_DESYNC");
    if (alterAt != nullptr && session.frame >= atoi(alterAt)) {
        onlineAltered = 1;
        session.current.match.game.p1Score += 100;
        for (OnlineState& st : session.ring) st.match.game.p1Score += 100;
    }
    onlineStatus = frame.status;
    const Game& shown = SessionShownMatch(session).game;
    if (shown.world != onlineWorld && frame.status != SESSION_CONNECTING) {
        onlineWorld = shown.world;
        SelectWorldSheet(textures, onlineWorld);
    }
    if (!SessionPaused(session)) {
        onlinePauseMenuOpen = 0;  // resumed, by either side
        if (overControls) app.state = STATE_ONLINE_PLAY;
    } else if (!paused && (SessionPausedBy(session) & (1 << session.localSide))) {
        OpenPauseMenu(onlinePauseMenu);  // this side's press paused both
        onlinePauseMenuOpen = 1;
    }
    switch (frame.status) {
    case SESSION_GAME_OVER:
        EndOnlineMatch();
        gameOverFrames = 0;
        app.state = STATE_GAME_OVER;
        break;
    case SESSION_PEER_LEFT:
    case SESSION_DESYNC:
    case SESSION_INCOMPATIBLE:
        onlineEndText = frame.status == SESSION_DESYNC         ? TEXT_ONLINE_DESYNC
                        : frame.status == SESSION_INCOMPATIBLE ? TEXT_ONLINE_INCOMPATIBLE
                        : session.localSide == 0               ? TEXT_ONLINE_P2_LEFT
                                                               : TEXT_ONLINE_P1_LEFT;
        fprintf(stderr, "ONLINE: %s\n", LocalTextIn(LANG_ENGLISH, onlineEndText));
        if (frame.status == SESSION_DESYNC) SaveOnlineDesyncReplay(session);
        onlineEndFrames = 0;
        EndOnlineMatch();
        app.state = STATE_ONLINE_PLAY;
        break;
    default: break;
    }
}

// STATE_ONLINE_PLAY: the online game, then the message that ended it (the other side
// left, the games went apart) until a key or 3 s, then the scores as after a game over.
static ScreenTransition UpdateOnlinePlay()
{
    if (onlineEndText >= 0) {
        onlineEndFrames++;
        if (presses.escape || GameOverLeaves(presses, onlineEndFrames)) {
            onlineEndText = -1;
            EndFinishedGame();
        }
        return Drawn(1);
    }
    if (!onlineGame.session) {
        app.state = STATE_MENU;
        return Drawn(0);
    }
    StepOnlineGame(0);
    return Drawn(app.state == STATE_ONLINE_PLAY || app.state == STATE_GAME_OVER ? 1 : 0);
}

// The online game's playfield as this side shows it (the last confirmed once it ended).
static void DrawOnlinePlayfield()
{
    const OnlineSession* session = onlineGame.session.get();
    DrawPlayfield(canvas, session != nullptr ? SessionShownMatch(*session).game : game);
    OpenCanvas();
}

static void DrawOnlinePlay()
{
    const OnlineSession* session = onlineGame.session.get();
    const Game& shown = session != nullptr ? SessionShownMatch(*session).game : game;
    DrawOnlinePlayfield();
    const int32_t paused = (session != nullptr && SessionPaused(*session)) ? 1 : 0;
    if (paused) DrawPausedOverlay();
    if (paused && onlinePauseMenuOpen) {
        DrawPauseMenu(onlinePauseMenu, canvas.hudFont, textures.fontLoaded, touchPlayer);
    }
    const int32_t side = session != nullptr ? session->localSide : 0;
    if (onlineEndText >= 0) {
        const int32_t duel = shown.mode == 2 ? 1 : 0;
        if (duel) DrawDuelResult(&endingFont, &shown);
        DrawOnlineBanner(onlineLobby, LocalText(onlineEndText), LocalText(TEXT_ONLINE_LEAVE_HINT),
                         duel ? ONLINE_BANNER_UNDER_RESULT_Y : ONLINE_BANNER_Y);
    } else if (onlineStatus == SESSION_CONNECTING) {
        DrawOnlineBanner(onlineLobby, LocalText(TEXT_ONLINE_CONNECTING), nullptr);
    } else if (onlineStatus == SESSION_WAITING || onlineStatus == SESSION_PEER_SILENT) {
        DrawOnlineBanner(onlineLobby,
                         LocalText(side == 0 ? TEXT_ONLINE_WAITING_P2 : TEXT_ONLINE_WAITING_P1),
                         nullptr);
    } else if (paused && !onlinePauseMenuOpen) {
        // Who paused: this side's menu is closed (the other's press, or this one left it).
        const int32_t by = SessionPausedBy(*session);
        DrawOnlineBanner(onlineLobby,
                         LocalText((by & 1) ? TEXT_ONLINE_PAUSED_BY_P1 : TEXT_ONLINE_PAUSED_BY_P2),
                         nullptr);
    } else if (!paused && session != nullptr && PauseButtonOnScreen()) {
        DrawPauseButton(PAUSE_BUTTON.x, PAUSE_BUTTON.y, PAUSE_BUTTON.width);
    }
    if (onlineEndText < 0 && onlineFrames < 240) {
        DrawOnlineCorner(onlineLobby,
                         LocalText(side == 0 ? TEXT_ONLINE_YOU_P1 : TEXT_ONLINE_YOU_P2));
    }
}

// STATE_LEVEL_DONE: resolved by the level advance of the next frame; nothing drawn.
static ScreenTransition UpdateLevelDone()
{
    return Drawn(0);
}

// STATE_MENU: the picture pages and the settings page. No game runs behind the menu.
static ScreenTransition UpdateMenu()
{
    app.gameStarted = 0;
    app.demo = 0;
    ScreenTransition handedIn;
    if (OpenHandedInReplay(handedIn)) return handedIn;
    // F1, or a click or tap on the line that says so, opens the controls page.
    if (ScreenKeyPressed(devices, KEY_F1) ||
        (presses.click && OnControlsEntry(presses.clickX, presses.clickY))) {
        OpenControls(STATE_MENU);
        return Drawn(1);
    }
    if (app.choices.page == MENU_PAGE_SETTINGS) {
        return UpdateSettingsScreen(settingsScreen, app.settings, app.choices, devices, input);
    }
    RefreshReplayList(0);
    mainMenu.lastReplay = LastReplayEntry(replayEntries) >= 0 ? 1 : 0;
    return UpdateMainMenu(mainMenu, app.choices, app.settings, app.random, devices, input);
}

// The page shown after the update: a leave of the settings page draws the first page.
static void DrawMenu()
{
    OpenCanvas();
    if (app.choices.page == MENU_PAGE_SETTINGS) {
        DrawSettingsScreen(settingsScreen, app.settings);
    } else {
        DrawMainMenu(mainMenu, app.choices, app.settings);
    }
    DrawControlsEntry(canvas.hudFont, textures.fontLoaded);
}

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

// The player's own world back in world 2's place once a shared level's game is over.
static void RestoreOwnWorldPack()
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
static ScreenTransition UpdateSharedLevels()
{
    RequestLevelList(worldScores, sharedLevels.order);
    SharedLevelsInput in = SharedLevelsKeysFromDevices(devices);
    in.click = input.click;
    if (input.click) {
        const float w = (float)GetScreenWidth(), h = (float)GetScreenHeight();
        const float sx = w / 640.0f, sy = h / 480.0f, scale = sx < sy ? sx : sy;
        in.clickX = scale > 0.0f ? (input.clickX - (w - 640.0f * scale) * 0.5f) / scale : -1.0f;
        in.clickY = scale > 0.0f ? (input.clickY - (h - 480.0f * scale) * 0.5f) / scale : -1.0f;
    }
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
            SetWorldPackPath(CUSTOM_WORLD, sharedPackPath);
            ForgetLevelCount(CUSTOM_WORLD);
            sharedPackInPlace = 1;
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

static void DrawSharedLevelsPage()
{
    OpenCanvas();
    DrawSharedLevels(sharedLevels, worldScores, WorldSigningAvailable());
}

static ScreenTransition UpdateHighScores()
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

static void DrawHighScores()
{
    OpenCanvas();
    ClearBackground(Color{0, 0, 0, 255});
    DrawHighScoreScreen(highScoreScreen, highScores, app.choices.coopScores,
                        LastInputDevice() == INPUT_DEVICE_TOUCH ? 1 : 0, &worldScores);
}

static ScreenTransition UpdateCredits()
{
    return UpdateCreditsScreen(intro, app.choices, presses);
}

static void DrawCredits()
{
    OpenCanvas();
    DrawCreditsScreen(intro, textures.fontLoaded ? &canvas.hudFont : nullptr);
}

// STATE_ENDING: the finale and the closing text (the duel's result after a duel),
// drawn into the canvas like every screen; leaving it ends the game as a game over
// does. The finale's 384 frames start to play when it is entered.
static void EnterEnding()
{
    SetUpEndingScreen(ending);
}

static ScreenTransition UpdateEnding()
{
    return UpdateEndingScreen(ending, presses);
}

static void DrawEnding()
{
    OpenCanvas();
    DrawEndingScreen(ending, endingFont, game, app.choices.duel);
}

// STATE_EDITOR: the level editor over the playfield drawing of its level. Entered from
// the menu it reads the player's pack; back from a test-play it is where it was.
static void EnterEditorScreen()
{
    EnterEditor(editor);
}

static ScreenTransition UpdateEditorScreen()
{
    return EditorTransition(editor, UpdateEditor(editor, textures, devices, input.click),
                            app.choices);
}

static void DrawEditorScreen()
{
    DrawPlayfield(canvas, editor.preview);
    OpenCanvas();
    DrawEditor(editor, canvas.hudFont, textures);
}

static void EnterTitle()
{
    EnterTitleSequence(title);  // loads the title images unless start-up has
}

static ScreenTransition UpdateTitle()
{
    ScreenTransition handedIn;
    if (OpenHandedInReplay(handedIn)) return handedIn;
    return UpdateTitleSequence(title, app.choices, presses);
}

static void DrawTitle()
{
    OpenCanvas();
    DrawTitleSequence(title, textures.fontLoaded ? &canvas.hudFont : nullptr);
    // What skips it, blinking over every picture ("tap" on a touch screen).
    if (title.loaded && title.stage < 3 && textures.fontLoaded)
        DrawTitlePrompt(canvas.hudFont, LastInputDevice(), title.frames);
}

// One screen: its enter (the first frame it is shown, before its update), update,
// draw (into the canvas, which DrawFrame then presents) and leave (after the update
// that took the player elsewhere). Any step but the update may be missing.
struct Screen {
    void (*enter)();
    ScreenTransition (*update)();
    void (*draw)();
    void (*leave)();
};

// The table of screens, indexed by GameState; numbers 0, 1 and 4 have no screen.
constexpr int32_t GAME_STATE_SLOTS = STATE_SHARED_LEVELS + 1;
constexpr Screen SCREENS[] = {
    {nullptr, nullptr, nullptr, nullptr},                                // 0
    {nullptr, nullptr, nullptr, nullptr},                                // 1
    {nullptr, UpdateServe, DrawServe, nullptr},                          // STATE_SERVE
    {nullptr, UpdatePlay, DrawPlay, nullptr},                            // STATE_PLAY
    {nullptr, nullptr, nullptr, nullptr},                                // 4
    {nullptr, UpdateGameOver, DrawGameOver, nullptr},                    // STATE_GAME_OVER
    {nullptr, UpdateServe, DrawServe, nullptr},                          // STATE_LIFE_LOST
    {nullptr, UpdateLevelDone, nullptr, nullptr},                        // STATE_LEVEL_DONE
    {nullptr, UpdateMenu, DrawMenu, nullptr},                            // STATE_MENU
    {nullptr, UpdateHighScores, DrawHighScores, nullptr},                // STATE_HIGH_SCORES
    {nullptr, UpdateCredits, DrawCredits, nullptr},                      // STATE_CREDITS
    {EnterEnding, UpdateEnding, DrawEnding, nullptr},                    // STATE_ENDING
    {nullptr, UpdatePause, DrawPause, nullptr},                          // STATE_PAUSE
    {EnterTitle, UpdateTitle, DrawTitle, nullptr},                       // STATE_TITLE
    {EnterEditorScreen, UpdateEditorScreen, DrawEditorScreen, nullptr},  // STATE_EDITOR
    {EnterReplay, UpdateReplay, DrawReplay, LeaveReplay},                // STATE_REPLAY
    {nullptr, UpdateControls, DrawControls, nullptr},                    // STATE_CONTROLS
    {EnterOnline, UpdateOnline, DrawOnline, nullptr},                    // STATE_ONLINE
    {nullptr, UpdateOnlinePlay, DrawOnlinePlay, nullptr},                // STATE_ONLINE_PLAY
    {nullptr, UpdateSharedLevels, DrawSharedLevelsPage, nullptr},        // STATE_SHARED_LEVELS
};
static_assert(sizeof(SCREENS) / sizeof(SCREENS[0]) == GAME_STATE_SLOTS,
              "one slot a GameState number");

int32_t GameStateHasHandler(int32_t state)
{
    return (state >= 0 && state < GAME_STATE_SLOTS && SCREENS[state].update != nullptr) ? 1 : 0;
}

//----------------------------------------------------------------------------------
// UpdateFrame, DrawFrame, RunFrame
//----------------------------------------------------------------------------------
// What DrawFrame shows of the last step.
enum FrameDraw : int32_t {
    FRAME_DRAW_NOTHING = 0,  // the window keeps what it had
    FRAME_DRAW_CANVAS,       // the canvas as it is (a screen waiting for its files)
    FRAME_DRAW_SCREEN,       // the screen the step updated
};
static int32_t frameDraw = FRAME_DRAW_NOTHING;
static int32_t drawnState = STATE_TITLE;  // the state whose screen the last step updated
static int32_t enteredScreen = -1;        // ScreenOfState of the screen entered, -1 none
static int32_t stepsUndrawn = 0;          // UpdateFrame calls since the last DrawFrame
static int32_t recordingBefore = 0;       // the GIF recorder ran at the last DrawFrame

// The transition of the frame's update, applied once: the records the screen hands
// back, then what the edge does for it (texts, window, sound, files, held inputs),
// then the state of the next frame.
static void ApplyTransition(const ScreenTransition& t)
{
    app.settings = SettingsAfter(app.settings, t);
    app.choices = ChoicesAfter(app.choices, t);
    if (t.languageChanged) SetLanguageSetting(app.settings.language);
    if (t.toggleFullscreen) app.settings.fullscreen = SetFullscreen(!IsFullscreen());
    if (t.sound != SCREEN_NO_SOUND) {
        SetSfxVolume(&sfxBank, app.settings.sfxVolume);  // heard at the level just chosen
        PlaySfx(&sfxBank, t.sound);
    }
    if (t.saveSettings) SaveSettings();
    if (t.changesSettings) ApplyWorldScoresSetting();
    if (t.waitForRelease) WaitForRelease();
    if (t.quit) app.quit = 1;
    if (t.startDemo) {
        app.demo = 1;
        app.demoChoices = t.demoChoices;
    }
    if (t.next != SCREEN_STAY) app.state = t.next;
    if (t.endGame) EndFinishedGame();
    if (t.testPlay) StartTestPlay();
}

// The current screen's step: entered first when it is new, updated, its transition
// applied, and left when the player is taken to another screen.
static void UpdateScreen()
{
    const int32_t state = app.state;
    const Screen& screen = SCREENS[state];
    if (ScreenOfState(state) != enteredScreen) {
        enteredScreen = ScreenOfState(state);
        if (screen.enter != nullptr) screen.enter();
    }
    const ScreenTransition t = screen.update();
    drawnState = state;
    frameDraw = t.draw ? FRAME_DRAW_SCREEN : FRAME_DRAW_NOTHING;
    ApplyTransition(t);
    if (ScreenOfState(app.state) != enteredScreen) {
        if (screen.leave != nullptr) screen.leave();
        enteredScreen = -1;
    }
}

void UpdateFrame()
{
    const int32_t stateAtStart = app.state;
    frameDraw = FRAME_DRAW_NOTHING;
    stepsUndrawn++;

    // 0. Start-up's loads go on while the title plays (the longer ones while its picture
    //    stands still) and are finished before any other screen's first frame.
    ContinueStartUpLoads(startUpLoads, app.state != STATE_TITLE ? 1 : 0,
                         title.alpha >= 1.0f ? 1 : 0);

    // 0b. The world-scores server's answers (an upload's rank comes in any screen), and
    //     the player's world back in place once a shared level's game is over.
    StepWorldScores(worldScores);
    if (sharedPackInPlace && !app.gameStarted && app.state != STATE_SERVE &&
        app.state != STATE_REPLAY)
        RestoreOwnWorldPack();

    // 1. The generator ticks every frame, so a game's draws depend on the player's timing
    //    (a running match steps its own copy in its tick).
    (void)RandomStep(app.random);

    // 2-4. Volumes, the track of this state, and the music stream's feed.
    SetSfxVolume(&sfxBank, app.settings.sfxVolume);
    ApplyMusicVolume(&music, app.settings.musicVolume, &lastMusicVolume);
    // An online game plays the host's world, whatever the menu chose.
    const int32_t musicWorld =
        (app.state == STATE_ONLINE_PLAY && onlineWorld >= 0) ? onlineWorld : PlayedChoices().world;
    SelectMusicForState(app.state, musicWorld, &music);
    UpdateMusic(&music);

    // 5-6. Input of player 1 and the shared fields, then player 2, then the presses the
    //      screens move on with. Inputs held over from the last screen change that have
    //      been let go since count again from this frame on.
    ForgetReleasedPresses();
    // F11 or Alt+Enter switch fullscreen on every screen. The keys are taken: the Enter
    // of Alt+Enter does not also confirm on the screen below.
    if (FullscreenToggleAsked(ReadFullscreenKeys())) {
        app.settings.fullscreen = SetFullscreen(!IsFullscreen());
        WaitForRelease();
        DropQueuedPresses();
    }
#ifdef __EMSCRIPTEN__
    // A browser also leaves fullscreen by itself (its own Escape, the page's button):
    // the settings page shows, and korvane.ini keeps, what the page really is.
    app.settings.fullscreen = IsFullscreen();
#endif
    const int32_t focused = IsWindowFocused() ? 1 : 0;
    if (wasFocused && !focused) focusLost = 1;
    wasFocused = focused;
    const int32_t gameplay =
        (app.state == STATE_SERVE || app.state == STATE_PLAY || app.state == STATE_LIFE_LOST ||
         app.state == STATE_PAUSE || app.state == STATE_ONLINE_PLAY)
            ? 1
            : 0;
    // A test-play of the editor's level is one player's game, whatever the menu chose.
    const MenuChoices& played = PlayedChoices();
    const int32_t players = testPlay ? 1 : played.players;
    const int32_t twoKeyboard = (players > 1 && played.player2Control == 1) ? 1 : 0;
    SetPointerWholePixels(app.settings.wholePixels);
    SampleInput(input, app.settings.padSpeed, gameplay, twoKeyboard, app.settings.keys);
    if (players > 1) {
        // The computer's moves are the match tick's.
        SamplePlayer2(input, played.player2Control, app.settings.keys);
    }
    presses = ReadScreenPresses(input);
    // The keys and characters that went down and gamepad 0's buttons, read once: the
    // screens' snapshots are made from them (the key table, key_bindings.h).
    devices = ReadScreenDevices();
    // Who plays by touch (the pause's and the controls page's words speak of taps: the
    // device used last, as the serve's prompt names it), and how long the pointer has
    // rested (the pause button hides after a while).
    touchPlayer = LastInputDevice() == INPUT_DEVICE_TOUCH ? 1 : 0;
    pointerRest = PointerRestFramesAfter(pointerRest, input.pointerValid);

    // 7. The GIF recorder's hot key.
    if (IsKeyPressed(KEY_F12)) {
        // The user's pictures folder is made when a recording first needs it.
        if (!recorder.recording) MakeFolders(userDirs.gifDir, 0755);
        ToggleGifRecording(recorder);
    }

    // 8. A completed level: lay out the next one, or enter the ending after the last.
    if (app.state == STATE_LEVEL_DONE && app.gameStarted == 1) AdvanceLevel();

    // 9. The current screen's update and its transition. A screen whose files are still
    //    on their way (the browser's) waits: the canvas stays as it was.
    const int32_t waiting = (screenFilesGate != nullptr && !screenFilesGate(app.state)) ? 1 : 0;
    if (waiting) {
        frameDraw = FRAME_DRAW_CANVAS;
    } else if (GameStateHasHandler(app.state)) {
        UpdateScreen();
    }
    if (!GameStateHasHandler(app.state)) {
        TraceLog(LOG_ERROR, "Unknown game state: %d", app.state);
        app.state = STATE_MENU;
    }
    // A game that ended in this frame: its replay goes to the disk on a thread of its own.
    EndReplayIfOver(replayRecorder, app.gameStarted, match, highScores);

    // One press, one screen: what is down when the player is taken to another screen
    // counts as up there until it has been let go.
    if (IsScreenChange(stateAtStart, app.state)) WaitForRelease();
    // A focus lost outside a game is no reason to pause the next one.
    if (ScreenOfState(stateAtStart) != STATE_PLAY) focusLost = 0;

    // 10. A replay's GIF export under way: the child reaped when it ends (in the
    //     browser, a few more images of it).
    StepReplayExport();
}

void DrawFrame()
{
    // The screen of the last step into the canvas, the canvas into the window.
    if (frameDraw == FRAME_DRAW_SCREEN && SCREENS[drawnState].draw != nullptr) {
        SCREENS[drawnState].draw();
        Present();
    } else if (frameDraw == FRAME_DRAW_CANVAS) {
        OpenCanvas();
        Present();
    }
    // While recording: the canvas to the recorder, and the sign in the window. The
    //     recorder counts steps (it keeps every second one at a fixed delay), so a
    //     picture that stands for several steps (the browser's catch-up) is handed over
    //     once for each: the GIF keeps the game's speed.
    const int32_t steps = stepsUndrawn;
    stepsUndrawn = 0;
    for (int32_t i = 0; i < steps && recorder.recording; i++)
        CaptureGifFrame(recorder, canvas.target);
    // A recording whose file the disk refused has ended: the player is told; one that
    //     ended well (F12, or its 900 images) says where its file went.
    const int32_t recordingFailed = recorder.stoppedByFailure;
    if (recordingFailed) {
        recorder.stoppedByFailure = 0;
        PostNotice(notices, TEXT_NOTE_RECORDING_STOPPED, NoticeDetailOfError(recorder.writeError),
                   nullptr);
    } else if (recordingBefore && !recorder.recording) {
        PostFileNotice(notices, TEXT_NOTE_GIF_SAVED, TEXT_NOTE_IN_FOLDER,
                       FileInWorkingDirectory(recorder.fileName).c_str(), getenv("HOME"));
    }
    recordingBefore = recorder.recording;
    TickNotices(notices);
    if (recorder.recording) {
        const int w = GetScreenWidth();
        DrawCircle(w - REC_DOT_RIGHT, REC_DOT_Y, REC_DOT_RADIUS, REC_COLOUR);
        // The word ends REC_TEXT_GAP pixels left of the dot, whatever the font's width.
        const int textRight = w - REC_DOT_RIGHT - (int)REC_DOT_RADIUS - REC_TEXT_GAP;
        DrawText("REC", textRight - MeasureText("REC", REC_TEXT_SIZE), REC_TEXT_Y, REC_TEXT_SIZE,
                 REC_COLOUR);
        // The sign is drawn after the frame's EndDrawing: flush it into the window's
        // back buffer now, before the swap, or the next frame's drawing would take it
        // into the canvas pass and clear it away unseen.
        rlDrawRenderBatchActive();
    }
    // A replay's GIF export under way: its sign, under REC.
    if (exportSign[0] != '\0') DrawExportSign(exportSign);
}

void RunFrame()
{
    UpdateFrame();
    DrawFrame();
}

//----------------------------------------------------------------------------------
// Start-up, the frame loop, shutdown
//----------------------------------------------------------------------------------
int32_t StartUpKorvane()
{
#ifdef __GLIBC__
    // Blocks of 256 KiB and more are mapped from the system and given back when freed,
    // never carved from the heap. A software GL driver renews a 1 MiB upload buffer
    // every two minutes or so while the old one is still in use; from the heap, the new
    // one landed past the old one's hole, which small blocks then filled, and the
    // resident memory grew by a megabyte each time (the default threshold rises to the
    // largest block freed, the decoded pictures of start-up, so 1 MiB was a heap block).
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    ChangeDirectory(GetApplicationDirectory());
    // A worker decodes the pictures from here on, while the window opens.
    StartUpRecords loads;
    loads.textures = &textures;
    loads.title = &title;
    loads.highScores = &highScoreScreen;
    loads.credits = &intro;
    loads.ending = &ending;
    loads.music = &music;
    loads.sounds = &sfxBank;  // loaded by LoadFirstScreens, or later in the browser
    BeginStartUpLoads(startUpLoads, loads);
    // The folders of the player's files, logged while information lines still show.
    FindUserDirs(userDirs);
    char filesLine[4 * USER_PATH_MAX];
    const char* runDir = GetWorkingDirectory();
    const int32_t warn = DescribeUserDirs(filesLine, sizeof filesLine, userDirs, runDir);
    TraceLog(warn ? LOG_WARNING : LOG_INFO, "%s", filesLine);
    recorder.folder = userDirs.gifDir;
    recorder.noFolder = userDirs.gifUsable ? 0 : 1;
    if (userDirs.dataUsable) replayRecorder.folder = ReplayFolder(userDirs.dataDir);
    // What a save killed between its write and its rename left behind (a copy of the
    // game that is still running keeps its own).
    if (userDirs.dataUsable) {
        RemoveStaleTempFiles(userDirs.dataDir);
        RemoveStaleTempFiles(replayRecorder.folder.c_str());
    }
    highScoreScreen.saveFile = &highScoreFile;
    // The player's settings: the language is needed before the first text, fullscreen
    // once the window has its own size and place.
    JoinPath(settingsPath, sizeof settingsPath, userDirs.dataDir, SETTINGS_NAME);
    UserSettings settings;
    if (!LoadSettingsFile(settingsPath, settings, settingsFile) && errno != ENOENT) {
        TraceLog(
            LOG_WARNING,
            "FILES: %s cannot be read (%s): left as it is, the settings of this run are not saved",
            settingsPath,
            settingsFile.tooLarge ? "larger than a settings file" : WriteFailureReason(errno));
        PostNotice(notices, TEXT_NOTE_SETTINGS_KEPT, -1, nullptr);
    }
    // The player's own world (2) lives in the data folder, with its editor's files.
    JoinPath(editor.packPath, sizeof editor.packPath, userDirs.dataDir, CUSTOM_PACK_NAME);
    JoinPath(editor.looksPath, sizeof editor.looksPath, userDirs.dataDir, CUSTOM_LOOKS_NAME);
    JoinPath(editor.exportPath, sizeof editor.exportPath, userDirs.dataDir, CUSTOM_EXPORT_NAME);
    SetWorldPackPath(CUSTOM_WORLD, editor.packPath);
#ifdef __EMSCRIPTEN__
    // The page's canvas is the game's 640 x 480; the page scales it to the browser's
    // window (letterboxed, pixel-crisp) and has no window icon.
    InitWindow(CANVAS_WIDTH, CANVAS_HEIGHT, WINDOW_TITLE);
    SetTraceLogLevel(LOG_WARNING);
#else
    SetConfigFlags(FLAG_WINDOW_RESIZABLE);
    InitWindow(WINDOW_WIDTH, WINDOW_HEIGHT, WINDOW_TITLE);
    if (!IsWindowReady()) {
        // No display to open a window on (DISPLAY unset, or no server there): nothing
        // more is done, and nothing is written.
        EndStartUpLoads(startUpLoads);
        const char* display = getenv("DISPLAY");
        fprintf(stderr, "korvane: no display: the window cannot be opened (DISPLAY is %s)\n",
                display != nullptr && display[0] != '\0' ? display : "not set");
        return 0;
    }

    const int monitor = GetCurrentMonitor();
    const WindowFit fit = FitWindowToMonitor(GetMonitorWidth(monitor), GetMonitorHeight(monitor));
    if (fit.resize) {
        // The fit is relative to the monitor, which need not start at the desktop's corner.
        const Vector2 origin = GetMonitorPosition(monitor);
        SetWindowSize(fit.width, fit.height);
        SetWindowPosition((int)origin.x + fit.x, (int)origin.y + fit.y);
    }

    SetTraceLogLevel(LOG_WARNING);
    Image icon = LoadImage(ICON_FILE);
    if (icon.data != nullptr) {
        SetWindowIcon(icon);
        UnloadImage(icon);
    }
#endif
    SetExitKey(KEY_NULL);
    InitAudioDevice();
    SetLanguageSetting(settings.language);  // the environment's unless the player chose
    InitApp(app);
    app.settings.padSpeed = settings.padSpeed;
    app.settings.language = settings.language;
    app.settings.keys = settings.keys;
    memcpy(app.settings.reached, settings.reached, sizeof app.settings.reached);
    app.settings.wholePixels = settings.wholePixels;
    app.settings.worldScores = settings.worldScores;
    ApplyWorldScoresSetting();
    // Only what the title and the menu show is loaded before the first frame; the rest of
    // the textures, the high-score screen, the credit pictures, the animations' first
    // frames and the other music tracks follow in the title's frames (UpdateFrame).
    LoadFirstScreens(startUpLoads);
    InitCanvas(canvas, textures);
    if (textures.fontLoaded) {
        MakeOverlayFont(textures);
        MakeEndingFont(endingFont, textures);
    }
    InitMainMenu(mainMenu, textures);
#ifdef __EMSCRIPTEN__
    mainMenu.noQuit = 1;  // a page cannot close itself: a quit would only leave it frozen
#endif
    InitSettingsScreen(settingsScreen, textures, mainMenu.background);
    InitOnlineLobby(onlineLobby, textures, mainMenu.background);
    InitSharedLevelsScreen(sharedLevels, textures, mainMenu.background);
    JoinPath(sharedPackPath, sizeof sharedPackPath, userDirs.dataDir, "korvane_shared.lv2");
    BeginCreditsScreen(intro);
    LoadTitleMusic(&music);
    const int32_t scoresState =
        OpenHighScoreFile(highScoreFile, userDirs.highScoreFile, highScores);
    if (scoresState == DATA_FILE_MOVED) {
        TraceLog(LOG_WARNING, "FILES: scores cannot be read: kept as %s, starting a new table",
                 highScoreFile.movedTo);
        PostNotice(notices, TEXT_NOTE_SCORES_MOVED, TEXT_NOTE_KEPT_AS, highScoreFile.movedTo);
    } else if (scoresState == DATA_FILE_KEPT) {
        TraceLog(
            LOG_WARNING,
            "FILES: %s cannot be read (%s): left as it is, the scores of this run are not saved",
            userDirs.highScoreFile, WriteFailureReason(errno));
        PostNotice(notices, TEXT_NOTE_SCORES_KEPT, -1, nullptr);
    }
    SetConfigDefaults(&config);
    ConfigNotes configNotes;
    LoadConfigFile(&config, userDirs.configFile, &configNotes);
    for (int32_t i = 0; i < configNotes.count; i++)
        TraceLog(LOG_WARNING, "CONFIG: %s", configNotes.lines[i]);
    if (configNotes.more > 0)
        TraceLog(LOG_WARNING, "CONFIG: and %d lines more not used", (int)configNotes.more);
    int32_t musicVolume = USER_PREFS_DEFAULT_MUSIC;
    int32_t sfxVolume = USER_PREFS_DEFAULT_SFX;
    LoadUserPrefs(&musicVolume, &sfxVolume, userDirs.prefsFile);
    app.settings.musicVolume = musicVolume;
    app.settings.sfxVolume = sfxVolume;
    if (settings.fullscreen) app.settings.fullscreen = SetFullscreen(1);
    app.state = STATE_TITLE;
    return 1;
}

// With KORVANE_TRACE_START in the environment, the wall-clock time at which the first
// frame was presented goes to stderr, for scripts that time the start-up from the
// moment they started the program (bench/start_time.py).
static void TraceFirstFrame()
{
    static int32_t traced = 0;
    if (traced) return;
    traced = 1;
    if (getenv("KORVANE_TRACE_START") == nullptr) return;
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    fprintf(stderr, "KORVANE_TRACE_START first frame presented at %.6f\n",
            (double)now.tv_sec + (double)now.tv_nsec * 1e-9);
}

// The window's close (its button, WindowShouldClose, true for the one frame after the
// request) while the editor holds changes not saved: a test-play of it ends, and the
// editor asks whether to save; its answer ends the program through App.quit, or stays.
// Returns 1 when the editor took the request.
static int32_t EditorTakesClose()
{
    if (!editor.open || !EditorHasChanges(editor)) return 0;
    if (app.state != STATE_EDITOR && !EndTestPlay()) return 0;
    AskBeforeClosing(editor);
    return 1;
}

int32_t KorvaneState()
{
    return app.state;
}

int32_t KorvaneRunning()
{
    if (app.quit != 0) return 0;
    return (!WindowShouldClose() || EditorTakesClose()) ? 1 : 0;
}

static void FrameLoop()
{
    double t0 = GetTime();
    while (KorvaneRunning()) {
        if (IsWindowMinimized()) {
            // No frame of the game runs: music, simulation and counters stand still. A
            // game pauses in its first frame after the window comes back.
            focusLost = 1;
            PollInputEvents();
            SwapScreenBuffer();
            WaitTime(MINIMISED_PERIOD);
        } else {
            PollInputEvents();
            RunFrame();
            SwapScreenBuffer();
            TraceFirstFrame();
            const double d = GetTime() - t0;
            if (d < FRAME_PERIOD) WaitTime(FRAME_PERIOD - d);  // a late frame is not made up
        }
        t0 = GetTime();
    }
}

void SaveKorvaneFiles()
{
    if (userDirs.dataUsable && SaveHighScoreFile(highScoreFile, highScores) != 0) {
        TraceLog(LOG_WARNING, "SAVE: %s cannot be written (%s)", userDirs.highScoreFile,
                 WriteFailureReason(errno));
    }
    SaveSettings();
}

void ShutDownKorvane()
{
    // A window closed in an online game says goodbye; the game's replay is kept as a
    // closed game's.
    if (onlineGame.session) EndOnlineMatch();
    StopOnlineGame(onlineGame);
    CloseWorldScores(worldScores);
    FinishGifRecording(recorder);
    FinishReplayRecorder(replayRecorder, match, highScores);  // a game left by closing the window
    SaveKorvaneFiles();
    EndStartUpLoads(startUpLoads);
    UnloadTitleSequence(title);
    UnloadMainMenu(mainMenu);
    UnloadHighScoreScreen(highScoreScreen);
    UnloadCreditsScreen(intro);
    UnloadEndingScreen(ending);
    UnloadMusic(&music);
    UnloadCanvas(canvas);
    UnloadTextureSet(textures);
    UnloadSfxBank(&sfxBank);
    CloseAudioDevice();
    CloseWindow();
}

int RunKorvane()
{
    if (!StartUpKorvane()) return 1;
    FrameLoop();
    ShutDownKorvane();
    return 0;
}
