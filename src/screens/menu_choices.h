// menu_choices.h — what the player chose in the menu for the next game (players, duel,
// player 2's control, world, skill), the menu page shown, the high-score table shown
// or entered and the game the replay screen opens. One record, held by the program
// (app.cpp); screens read it through a const reference and hand a changed copy back
// in their transition (screen_transition.h), which the dispatcher applies.
#pragma once

#include <cstdint>  // int32_t

#include "base/game_state.h"  // STATE_MENU

// The menu's pages. The first eight show a picture of four buttons (their order is the
// order of the sheet's page pictures and texts, menu_layout.h); the settings page
// follows them.
enum MenuPage : int32_t {
    MENU_PAGE_MAIN = 1,      // play, settings, miscellaneous, quit
    MENU_PAGE_PLAYERS = 2,   // one player, cooperative, duel, cancel
    MENU_PAGE_PLAYER2 = 3,   // player 2's control: computer, keyboard, gamepad, cancel
    MENU_PAGE_WORLD = 4,     // world: space, arcade, the player's own, cancel
    MENU_PAGE_SKILL = 5,     // easy, medium, hard, cancel
    MENU_PAGE_MISC = 6,      // high scores, cooperative high scores, credits, cancel
    MENU_PAGE_PAD = 7,       // player 2's gamepad: analogue, digital, -, cancel
    MENU_PAGE_CUSTOM = 8,    // the player's own world: play, editor, -, cancel
    MENU_PAGE_SETTINGS = 9,  // the settings page (screens/settings.h)
};

struct MenuChoices {
    int32_t page = MENU_PAGE_MAIN;    // MenuPage shown in STATE_MENU
    int32_t world = 0;                // 0 space, 1 arcade, 2 the player's own
    int32_t players = 1;              // 1 or 2
    int32_t duel = 0;                 // with two players: 0 cooperative, 1 duel
    int32_t player2Control = 1;       // 0 computer, 1 keyboard, 2 gamepad 1
    int32_t skill = 2;                // 1 easy, 2 medium, 4 hard
    int32_t coopScores = 0;           // high-score table shown or entered: 0 one-player, 1 coop
    int32_t fromGame = 0;             // 1 when the high-score screen was opened at a game's end
    int32_t replayRow = -1;           // the game the replay screen opens: a row 0..14 of table
                                      // coopScores, or -1 the last game
    int32_t replayFrom = STATE_MENU;  // the state the replay screen returns to
    // The level the next game starts at, as the skill page's line sets it; a game starts
    // at it only up to the level reached in its world and skill (PlayerSettings.reached).
    int32_t startLevel = 1;
};
