// playfield.h — the picture of a game in progress: background, walls, bricks,
// capsules, effects, balls, ships, monsters, shots, night, panels and the developer
// notice, drawn into the canvas from a const Game.
#pragma once

#include <cstdint>  // int32_t

#include "game/game.h"            // MAX_LIVES
#include "render/sprite_rects.h"  // SpriteRect

struct Canvas;
struct Game;
struct Ship;
struct BrickCell;

// Source rectangle of a brick in the current world sheet, by type, colour, hit points
// and flash.
SpriteRect BrickSourceRect(const BrickCell& cell);

// The appearing frame 0..7 shown for an appearTimer > 0.
int32_t AppearFrame(int32_t appearTimer);

// The teleport-flash frame 0..9 (0 at the base row) for telepodFlash t > 0.
int32_t TeleportFlashFrame(int32_t telepodFlash);

// Where one player's spare lives are drawn in the bottom panel. The line of text at
// (195, 446) (option names and overlays, 18 glyphs: x 195..464, y 446..467) is never
// covered. Player 1's row at y 458 holds four icons right of that line, from x 506
// leftwards, 12 apart; in one-player and cooperative games further lives go on in the
// row under the line (y 469, from x 506), which only a duel's player 2 uses. In a duel
// player 1 with more than four lives shows one icon at x 506 and the count as a figure
// to its left. Player 2's row at y 469 holds all of his.
struct LivesLayout {
    int32_t icons = 0;          // icons to draw, 0..MAX_LIVES
    int32_t x[MAX_LIVES] = {};  // top-left corners of the 9 x 9 icons, canvas pixels
    int32_t y[MAX_LIVES] = {};
    int32_t figure = 0;       // 1: the count is written as well
    int32_t count = 0;        // the lives shown, limited to 0..MAX_LIVES
    int32_t figureRight = 0;  // the figure ends left of this x, its top at figureY
    int32_t figureY = 0;
};
LivesLayout LayOutLives(int32_t lives, int32_t player, int32_t duel);

// In a duel, whose score is whose: "player 1" and "player 2" in the library's font,
// centred under each score box on a dark backing, on its player's side of the panel
// (player 2's box on the left at x 123, player 1's on the right at x 426, both 90
// wide and 22 high at y 9).
constexpr int32_t DUEL_LABEL_Y = 35;     // top of the words, canvas pixels
constexpr int32_t DUEL_LABEL_SIZE = 10;  // the library font's size
// The centre x of a player's (0 or 1) label: the centre of his score box.
int32_t DuelScoreLabelCentre(int32_t player);

// Opens the canvas, draws the whole playfield of the game and closes the canvas.
// Called once per frame by the dispatcher in STATE_SERVE, STATE_PLAY,
// STATE_GAME_OVER, STATE_LIFE_LOST and STATE_PAUSE.
void DrawPlayfield(const Canvas& canvas, const Game& game);

// The panels: level and score boxes with their numbers, lives, the timed-option icon
// and the name of the option just caught. Called by DrawPlayfield with the canvas open.
void DrawPanels(const Canvas& canvas, const Game& game);

// One ship with index p (0 player 1, 1 player 2): appearing animation, or body, gun
// and teleport flash. Called by DrawPlayfield with the canvas open.
void DrawShip(const Canvas& canvas, const Ship& ship, int32_t p);
