// art.h — what the art generator can paint: every sprite of the catalogue, the sheets
// assembled from it, the level backgrounds, the title picture and the window icon.
// Each routine is a pure function of its arguments (fixed seeds), so pictures may be
// painted on any thread in any order and still give the same bytes.
#pragma once

#include "pixels.h"
#include "render/sprite_rects.h"  // SPRITE_CATALOGUE, SpriteRect, SHEET_* sizes

// Look of one world's sprite sheet (0 space, 1 arcade).
struct WorldStyle {
    int32_t world;
    Rgba brick[4][3];   // per colour row: dark, mid, light
    Rgba metal[3];      // hull metal: dark, mid, light
    Rgba accent[2][3];  // per player: dark, mid, light
    Rgba glass[3];      // cockpit glass
    Rgba portal[3];     // telepod and teleport light
    Rgba panelBack, panelRim, panelRimDark;
};

WorldStyle StyleOfWorld(int32_t world);

// One sprite of the world sheet, painted at its own size (rect.w x rect.h).
Canvas PaintWorldSprite(const sprites::NamedSprite& s, const WorldStyle& style);
// One glyph cell of the font sheet (15 x 22) for alphabet index 0..44.
Canvas PaintGlyph(int32_t index);
// One monster frame (32 x 32) or explosion frame (70 x 70) of the monster sheet.
Canvas PaintMonster(int32_t kind, int32_t frame);
Canvas PaintBlast(int32_t frame);

// A whole sheet: every catalogue entry of that sheet painted into its rectangle.
// world selects the style of SHEET_WORLD and is ignored for the other sheets.
Canvas PaintSheet(int32_t sheet, int32_t world);

// Level background of world 0..1, picture 1..8 (640 x 480).
Canvas PaintBackground(int32_t world, int32_t picture);
Canvas PaintTitle();  // 640 x 480
Canvas PaintIcon();   // 64 x 64

// Contact sheet of one sheet: every sprite enlarged with its name and indices beside it.
Canvas PaintContactSheet(int32_t sheet, int32_t world);
// Contact sheet of the sixteen backgrounds with the playfield band marked.
Canvas PaintBackgroundContact(int32_t world);
