// app.cpp — the program record App, the start-up / frame loop / shutdown of the
// program, the frame dispatcher (UpdateFrame, DrawFrame) with its table of screens,
// and the short screens (menu, title, credits, ending, editor). The game being played,
// the pause, the replay screen, online play and the world scores are handled in the
// files app_screens.h names.
#include "app/app.h"
#include "app/app_screens.h"  // AppRecords, the screens' files' handlers

#ifdef __GLIBC__
#include <malloc.h>  // mallopt: big blocks from the system, not the heap
#endif

#include <time.h>  // clock_gettime: the start-up trace

#include <cerrno>   // errno, ENOENT: files that do not read
#include <cstdio>   // fprintf: the start-up trace
#include <cstdlib>  // getenv: the start-up trace
#include <cstring>  // memcpy
#include <string>   // std::string (a file's path for a notice)
#include <vector>   // std::vector (the replay folder's list)

#include "app/fullscreen.h"             // ReadFullscreenKeys, FullscreenToggleAsked, SetFullscreen
#include "app/start_up_loads.h"         // StartUpLoads: what start-up leaves for the title's frames
#include "app/user_dirs.h"              // UserDirs, FindUserDirs, DescribeUserDirs, MakeFolders
#include "audio/music_player.h"         // MusicPlayer, SelectMusicForState, UpdateMusic
#include "audio/sfx_bank.h"             // SfxBank
#include "base/canvas_size.h"           // CANVAS_WIDTH, CANVAS_HEIGHT
#include "base/random.h"                // RandomStep
#include "content/config.h"             // GameConfig, LoadConfigFile
#include "content/file_io.h"            // RemoveStaleTempFiles
#include "content/high_scores.h"        // HighScoreTables, OpenHighScoreFile
#include "content/level_pack.h"         // SetWorldPackPath
#include "content/settings_file.h"      // UserSettings, LoadSettingsFile, SaveSettingsFile
#include "content/user_prefs.h"         // LoadUserPrefs, SaveUserPrefs
#include "game/game.h"                  // Game
#include "game/match.h"                 // Match
#include "input/input.h"                // SampleInput, ReadScreenPresses, WaitForRelease
#include "input/input_frame.h"          // InputFrame
#include "input/screen_devices.h"       // ScreenDevices, ReadScreenDevices
#include "levels/custom_levels.h"       // CUSTOM_WORLD, CUSTOM_PACK_NAME
#include "raylib.h"                     // window, drawing, keys, time
#include "recorder/gif_recorder.h"      // GifRecorder, ToggleGifRecording, CaptureGifFrame
#include "render/canvas.h"              // Canvas, PresentCanvas
#include "render/notices.h"             // NoticeBoard, PostNotice, DrawNotices
#include "render/overlays.h"            // overlays, MakeOverlayFont
#include "render/playfield.h"           // DrawPlayfield
#include "render/prompts.h"             // DrawTitlePrompt
#include "render/texts.h"               // SetLanguageSetting
#include "render/texture_set.h"         // TextureSet, SelectWorldSheet
#include "replay/replay_recorder.h"     // ReplayRecorder: every game recorded, saved at its end
#include "replay/replay_store.h"        // ReplayFolder, LastReplayEntry
#include "rlgl.h"                       // rlDrawRenderBatchActive (the recording sign)
#include "screens/animations.h"         // intro player, ending, duel result
#include "screens/controls.h"           // the controls page, its line on the menu pages
#include "screens/editor.h"             // Editor, UpdateEditor, AskBeforeClosing
#include "screens/high_score_screen.h"  // HighScoreScreen, UnloadHighScoreScreen
#include "screens/main_menu.h"          // MainMenu, UpdateMainMenu
#include "screens/online_lobby.h"       // OnlineLobby, InitOnlineLobby
#include "screens/online_play.h"        // OnlineGame, StopOnlineGame
#include "screens/pause_menu.h"         // PointerRestFramesAfter
#include "screens/screen_transition.h"  // ScreenTransition, ChoicesAfter, SettingsAfter
#include "screens/settings.h"           // SettingsScreen, UpdateSettingsScreen
#include "screens/shared_levels.h"      // SharedLevelsScreen, InitSharedLevelsScreen
#include "screens/title.h"              // TitleSequence
#include "screens/world_scores.h"       // WorldScores, StepWorldScores, ApplyWorldSetting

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

//----------------------------------------------------------------------------------
// Module state: the process-wide records, in start-up order, and the dispatcher statics
//----------------------------------------------------------------------------------
// The records the screens' files share (app_screens.h), here by their names.
AppRecords records;
static App& app = records.app;
static TextureSet& textures = records.textures;
static SfxBank& sfxBank = records.sfxBank;
static Canvas& canvas = records.canvas;
static MainMenu& mainMenu = records.mainMenu;
static HighScoreScreen& highScoreScreen = records.highScoreScreen;
static EndingFont& endingFont = records.endingFont;
static MusicPlayer& music = records.music;
static HighScoreTables& highScores = records.highScores;
static GameConfig& config = records.config;
static Match& match = records.match;
static Game& game = records.match.game;
static InputFrame& input = records.input;
static ScreenPresses& presses = records.presses;
static ScreenDevices& devices = records.devices;
static GifRecorder& recorder = records.recorder;
static ReplayRecorder& replayRecorder = records.replayRecorder;
static UserDirs& userDirs = records.userDirs;
static SettingsFile& settingsFile = records.settingsFile;
static Editor& editor = records.editor;
static std::vector<ReplayName>& replayEntries = records.replayEntries;
static char (&exportSign)[16] = records.exportSign;
static WorldScores& worldScores = records.worldScores;
static SharedLevelsScreen& sharedLevels = records.sharedLevels;
static char (&sharedPackPath)[USER_PATH_MAX] = records.sharedPackPath;
static int32_t& sharedPackInPlace = records.sharedPackInPlace;
static int32_t& touchPlayer = records.touchPlayer;
static int32_t& pointerRest = records.pointerRest;
static int32_t& testPlay = records.testPlay;
static int32_t& focusLost = records.focusLost;
static NoticeBoard& notices = records.notices;
static OnlineLobby& onlineLobby = records.onlineLobby;
static OnlineGame& onlineGame = records.onlineGame;
static int32_t& onlineWorld = records.onlineWorld;

// The records of this file alone.
static CreditsScreen intro;
static EndingScreen ending;
static TitleSequence title;
static StartUpLoads startUpLoads;    // the loads start-up leaves for the first frames
static HighScoreFile highScoreFile;  // where the tables live, and what they were when last read
static SettingsScreen settingsScreen;
static char settingsPath[USER_PATH_MAX];  // in the data folder
static int32_t lastMusicVolume = -1;      // music volume last applied to the music player
static int32_t wasFocused = 1;            // the window had the keyboard focus in the last frame
static ScreenFilesGate screenFilesGate = nullptr;  // the browser's: files still on their way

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
std::string FileInWorkingDirectory(const char* path)
{
    if (path[0] == '/') return path;
    if (path[0] == '.' && path[1] == '/') path += 2;  // "./kv_replay_....gif"
    const std::string dir = GetWorkingDirectory();
    return dir + (dir.empty() || dir.back() != '/' ? "/" : "") + path;
}

void OpenCanvas()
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
// The window's focus, the browser's gate, the settings' saves
//----------------------------------------------------------------------------------
void NoteFocusLost()
{
    focusLost = 1;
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
void SaveSettings()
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
// The screens: enter, update, draw, leave of each, on the program's records
//----------------------------------------------------------------------------------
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
