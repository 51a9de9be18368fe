// sprite_parts.h — pieces shared by the world-sheet painters (sheet_art.cpp and
// capsule_art.cpp).
#pragma once

#include "art.h"

// Filled box with a 1-pixel outline, a light top-left and a dark bottom-right edge.
void BevelBox(Canvas& c, int x, int y, int w, int h, Rgba outline, Rgba face, Rgba hi, Rgba lo);
// Option capsule of option 0..23: row 0 player 1, 1 player 2 in a duel, 2 panel badge.
Canvas PaintCapsule(const WorldStyle& st, int option, int row);
