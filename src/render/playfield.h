// playfield.h — the picture of a game in progress: background, walls, bricks,
// capsules, effects, balls, ships, monsters, shots, night, panels and the developer
// notice, drawn into the canvas from a const Game.
#pragma once

#include <cstdint>  // int32_t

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
