// game_state.h — the GameState numbers: which screen or phase of a game runs. The
// dispatcher keeps the current one in App.state; during a game the simulation keeps
// its own in Game.state and the dispatcher copies it into App.state after each step.
#pragma once

#include <cstdint>  // int32_t

enum GameStateNumber : int32_t {
    STATE_SERVE = 2,       // ball waiting to be served (start of a level)
    STATE_PLAY = 3,        // ball in play; also every frame of a demo
    STATE_GAME_OVER = 5,   // last playfield with the game-over text
    STATE_LIFE_LOST = 6,   // waiting to serve again after a lost life
    STATE_LEVEL_DONE = 7,  // level completed; resolved at the start of the next frame
    STATE_MENU = 8,        // main menu
    STATE_HIGH_SCORES = 9,
    STATE_CREDITS = 10,  // intro frame animation (opened as "credits")
    STATE_ENDING = 11,   // ending animation after the last level
    STATE_PAUSE = 12,
    STATE_TITLE = 13,          // title screen; the first state after start-up
    STATE_EDITOR = 14,         // level editor of the player's own world (its test-play is a game)
    STATE_REPLAY = 15,         // a recorded game watched (from the high-score table or the menu)
    STATE_CONTROLS = 16,       // the controls page (from the menu, the pause and F1)
    STATE_ONLINE = 17,         // the online page: host or join a game of two machines
    STATE_ONLINE_PLAY = 18,    // an online game in progress (its end goes to STATE_GAME_OVER)
    STATE_SHARED_LEVELS = 19,  // the shared levels of the world-scores server (from "my levels")
};
