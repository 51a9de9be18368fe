// app.h — the App record (the program's current screen and settings), the frame
// dispatcher RunFrame and StartGame. One process-wide App, created in main.
#pragma once

#include <cstdint>  // int32_t

// GameState numbers, stored in App.state and, during a game, in Game.state.
enum GameStateNumber : int32_t {
    STATE_SERVE = 2,      // ball waiting to be served (start of a level)
    STATE_PLAY = 3,       // ball in play; also every frame of a demo
    STATE_GAME_OVER = 5,  // last playfield with the game-over text
    STATE_LIFE_LOST = 6,  // waiting to serve again after a lost life
    STATE_LEVEL_DONE = 7, // level completed; resolved at the start of the next frame
    STATE_MENU = 8,       // main menu
    STATE_HIGH_SCORES = 9,
    STATE_CREDITS = 10,   // intro frame animation (opened as "credits")
    STATE_ENDING = 11,    // ending animation after the last level
    STATE_PAUSE = 12,
    STATE_TITLE = 13,     // title screen; the first state after start-up
};

struct App {
    int32_t state = 13;          // current GameState
    int32_t menuPage = 1;        // page 1..7 of the main menu
    int32_t demo = 0;            // 1 while a demo game runs
    int32_t world = 0;           // selected world, 0 or 1
    int32_t players = 1;         // number of players, 1 or 2
    int32_t duel = 0;            // with two players: 0 cooperative, 1 duel
    int32_t player2Control = 1;  // 0 computer, 1 keyboard, 2 gamepad 1
    int32_t skill = 2;           // 1 easy, 2 medium, 4 hard
    int32_t coopScores = 0;      // high-score table shown or entered: 0 one-player, 1 coop
    int32_t fromGame = 0;        // 1 when the high-score screen was opened at the end of a game
    int32_t quit = 0;            // 1 ends the main loop
    int32_t musicVolume = 32;    // 0..64
    int32_t sfxVolume = 64;      // 0..64
    int32_t padSpeed = 3;        // steering speed setting 1..5
    int32_t tiltSpeed = 3;       // tilt speed setting 1..5
    int32_t gameStarted = 0;     // 1 once StartGame has built the current Game
};

// The window fitted to the monitor it opened on: resize is 1 when the 1280 x 960
// window (plus 32 pixels of width and 96 of height kept free) does not fit.
struct WindowFit {
    int resize;
    int width, height;
    int x, y;
};
WindowFit FitWindowToMonitor(int monitorWidth, int monitorHeight);

// Sets every field of the App to its initial value.
void InitApp(App& app);

// The whole program: start-up, the frame loop until the window closes or App.quit,
// then the shutdown that writes the two data files. Returns 0.
int RunKorvane();

// One frame of the dispatcher: the chores of every frame, then the current state.
void RunFrame();

// Builds the Game from the settings in App on the first gameplay frame.
void StartGame();
