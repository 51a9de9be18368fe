// app.h — the program record App (the dispatcher's state, the player's settings and
// the menu's choices), the start-up / frame loop / shutdown of the program and the
// frame dispatcher: UpdateFrame, DrawFrame and RunFrame. The one App is app.cpp's
// (a field of AppRecords, app_screens.h), made by start-up; screens never see it:
// they get its parts by const reference (the menu also the generator its idle demo
// draws from) and hand back a ScreenTransition.
#pragma once

#include <cstddef>  // size_t
#include <cstdint>  // int32_t

#include "base/game_state.h"          // GameStateNumber, STATE_*
#include "base/random.h"              // RandomState
#include "content/player_settings.h"  // PlayerSettings
#include "input/input_decode.h"       // ScreenPresses
#include "input/input_frame.h"        // InputFrame
#include "screens/menu_choices.h"     // MenuChoices

struct App {
    int32_t state = STATE_TITLE;  // current GameState
    int32_t demo = 0;             // 1 while a demo game runs
    int32_t quit = 0;             // 1 ends the main loop
    int32_t gameStarted = 0;      // 1 once StartGame has built the current Game
    // The dispatcher's generator, stepped once every frame on every screen: a game starts
    // with a copy of it (and the menu's demo draws from it), so its draws depend on the
    // player's timing. With it, the option the last game drew last, for the next game.
    RandomState random;
    int32_t lastPickedOption = 0;
    PlayerSettings settings;  // what the settings page sets and the files keep
    MenuChoices choices;      // what the menu chose for the next game, its page
    MenuChoices demoChoices;  // what the idle demo plays while demo is 1 (never the menu's)
};

// The window fitted to the monitor it opened on, with 32 pixels of width and 96 of
// height kept free: a monitor too small for the 1280 x 960 window shrinks it to fit; a
// monitor with room for a larger whole multiple of the 640 x 480 canvas gives the
// largest such (1920 x 1440, 2560 x 1920 ...). resize is 0 when the window keeps its
// 1280 x 960; x and y place a resized window on the monitor (shifted 16 pixels down).
struct WindowFit {
    int resize;
    int width, height;
    int x, y;
};
WindowFit FitWindowToMonitor(int monitorWidth, int monitorHeight);

// Sets every field of the App to its initial value.
void InitApp(App& app);

// The whole program: start-up, the frame loop until the window closes or App.quit,
// then the shutdown that writes the two data files. Returns 0, or 1 without a display.
int RunKorvane();

// The relay of online play for this run (the --server option), over korvane.ini's
// "server =" line; called before RunKorvane.
void SetOnlineServer(const char* url);

// The three parts of RunKorvane, for a main whose loop is driven from outside (the
// browser's, which calls UpdateFrame and DrawFrame from the page's display refresh):
// start-up up to the title's first frame (0 when no window can be opened: the reason
// is on stderr, and nothing was written);
int32_t StartUpKorvane();
// 1 until the window is closed or App.quit is set;
int32_t KorvaneRunning();
// the current GameState (the browser's page shows it to its tests);
int32_t KorvaneState();
// the shutdown: recordings finished, the data files written, everything released.
void ShutDownKorvane();
// The high-score tables and the settings written now (the shutdown does so too).
void SaveKorvaneFiles();

// A gate asked once a frame before the current screen's update: 0 while a screen's
// files are not all there yet (the browser build fetches the intro's and the finale's
// frames after the title shows). The frame then shows the canvas unchanged and the
// screen is entered in the first frame the gate lets through. No gate: every state runs.
using ScreenFilesGate = int32_t (*)(int32_t state);
void SetScreenFilesGate(ScreenFilesGate gate);

// The player has left the game's window without its focus event (the browser calls this
// when its tab is hidden): a game pauses in its next step, as when the keyboard focus
// goes or the window is minimised; a demo plays on.
void NoteFocusLost();

// A replay's file handed in from outside (the browser's page fetched the one its address
// names, ?replay=/api/v1/replays/N from the world scores' web page): the title or the
// menu opens it on the replay screen, read and checked as any file is.
void WatchReplayBytes(const uint8_t* bytes, size_t size);

// One step of the program (1/60 s): the chores of every frame, the input, the current
// screen's update and its transition applied. Draws nothing.
void UpdateFrame();
// The picture of the last step: the screen that was updated draws into the canvas
// (unless its transition said not to), the canvas goes to the window, then the GIF
// recorder takes it and the recording sign is drawn. Between PollInputEvents and the
// swap; the browser runs up to four steps and one draw per display refresh.
void DrawFrame();
// One frame of the desktop: UpdateFrame, then DrawFrame.
void RunFrame();

// Builds the Game from the menu's choices on the first gameplay frame.
void StartGame();

//----------------------------------------------------------------------------------
// Rules of the dispatcher, pure (UpdateFrame applies them)
//----------------------------------------------------------------------------------
constexpr int32_t GAME_OVER_GUARD_FRAMES = 30;  // the game over takes a press from here on
constexpr int32_t GAME_OVER_FRAMES = 180;       // and leaves by itself after 3 s

// 1 for the GameState numbers that have a screen in the table (2, 3 and 5 .. 15). Any
// other value is reported ("Unknown game state: %d") and replaced by the main menu.
int32_t GameStateHasHandler(int32_t state);

// The screen a GameState shows: the states of a running game (serve, play, life lost,
// level completed) are one screen, every other handled state a screen of its own;
// -1 for a number without a handler.
int32_t ScreenOfState(int32_t state);
// 1 when going from state before to state after shows the player another screen: the
// inputs down at that moment are then held over (WaitForRelease) until let go.
int32_t IsScreenChange(int32_t before, int32_t after);

// A demo game ends on any key, click or gamepad button and on any other input of the
// frame (the pointer or stick moved, a key or button held), Escape included.
int32_t DemoInterrupted(const ScreenPresses& presses, const InputFrame& input);

// The game over (and the duel result) is left by a key, a click or gamepad A, B or
// START from its GAME_OVER_GUARD_FRAMES-th frame on, or by itself at GAME_OVER_FRAMES.
// frames counts the frames shown, this one included.
int32_t GameOverLeaves(const ScreenPresses& presses, int32_t frames);
