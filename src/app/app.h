// app.h — the App record (the program's current screen and settings), the frame
// dispatcher RunFrame and StartGame. One process-wide App, created in main.
#pragma once

#include <cstdint>  // int32_t

#include "base/game_state.h"    // GameStateNumber, STATE_*
#include "base/random.h"        // RandomState
#include "input/input_decode.h"  // ScreenPresses
#include "input/input_frame.h"   // InputFrame

struct App {
    int32_t state = STATE_TITLE;  // current GameState
    int32_t menuPage = 1;         // page 1..7 of the main menu
    int32_t demo = 0;             // 1 while a demo game runs
    int32_t world = 0;            // selected world, 0 or 1
    int32_t players = 1;          // number of players, 1 or 2
    int32_t duel = 0;             // with two players: 0 cooperative, 1 duel
    int32_t player2Control = 1;   // 0 computer, 1 keyboard, 2 gamepad 1
    int32_t skill = 2;            // 1 easy, 2 medium, 4 hard
    int32_t coopScores = 0;       // high-score table shown or entered: 0 one-player, 1 coop
    int32_t fromGame = 0;         // 1 when the high-score screen was opened at the end of a game
    int32_t quit = 0;             // 1 ends the main loop
    int32_t musicVolume = 32;     // 0..64
    int32_t sfxVolume = 64;       // 0..64
    int32_t padSpeed = 3;         // steering speed setting 1..5
    int32_t gameStarted = 0;      // 1 once StartGame has built the current Game
    // The dispatcher's generator, stepped once every frame on every screen: a game starts
    // with a copy of it (and the menu's demo draws from it), so its draws depend on the
    // player's timing. With it, the option the last game drew last, for the next game.
    RandomState random;
    int32_t lastPickedOption = 0;
    int32_t fullscreen = 0;       // 1 while the window is in borderless fullscreen
    int32_t language = -1;        // language setting: -1 from the environment, else 0..5
    int32_t replayRow = -1;       // the game the replay screen opens: a row 0..14 of table
                                  // coopScores, or -1 the last game
    int32_t replayFrom = STATE_MENU;  // the state the replay screen returns to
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

// The three parts of RunKorvane, for a main whose loop is driven from outside (the
// browser's, which calls RunFrame from the page's display refresh):
// start-up up to the title's first frame (0 when no window can be opened: the reason
// is on stderr, and nothing was written);
int32_t StartUpKorvane();
// 1 until the window is closed or App.quit is set;
int32_t KorvaneRunning();
// the shutdown: recordings finished, the data files written, everything released.
void ShutDownKorvane();
// The high-score tables and the settings written now (the shutdown does so too).
void SaveKorvaneFiles();

// A gate asked once a frame before the current state's handler: 0 while a screen's
// files are not all there yet (the browser build fetches the intro's and the finale's
// frames after the title shows). The frame then shows the canvas unchanged and the
// handler runs in the first frame the gate lets through. No gate: every state runs.
using ScreenFilesGate = int32_t (*)(int32_t state);
void SetScreenFilesGate(ScreenFilesGate gate);

// One frame of the dispatcher: the chores of every frame, then the current state.
void RunFrame();

// Builds the Game from the settings in App on the first gameplay frame.
void StartGame();

//----------------------------------------------------------------------------------
// Rules of the dispatcher, pure (RunFrame applies them)
//----------------------------------------------------------------------------------
constexpr int32_t GAME_OVER_GUARD_FRAMES = 30;  // the game over takes a press from here on
constexpr int32_t GAME_OVER_FRAMES = 180;       // and leaves by itself after 3 s

// 1 for the GameState numbers that have a handler (2, 3 and 5 .. 15). Any other value
// is reported ("Unknown game state: %d") and replaced by the main menu.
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
