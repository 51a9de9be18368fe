// canvas.h — the 640 x 480 off-screen canvas every screen draws into, and its
// letterboxed presentation into the window (how it is scaled: base/canvas_fit.h).
#pragma once

#include "base/canvas_fit.h"     // CanvasFit, ChooseCanvasFit
#include "base/canvas_size.h"    // CANVAS_WIDTH, CANVAS_HEIGHT
#include "raylib.h"              // RenderTexture2D
#include "render/bitmap_font.h"  // BitmapFont

struct TextureSet;


struct Canvas {
    RenderTexture2D target = {};         // the canvas itself, point-filtered
    BitmapFont hudFont = {};             // font of the playfield panels
    const TextureSet* sheets = nullptr;  // sprite sheets used by the playfield drawing
    // The canvas at a whole multiple, bilinear-filtered, scaled smoothly into a window
    // that is no whole multiple; made at the first such frame, remade when the multiple
    // changes (a resize, fullscreen).
    RenderTexture2D scaled = {};
    int32_t scaledFactor = 0;  // the multiple scaled holds, 0 before it is made
};

// Where the canvas lands in a window of W x H pixels: scale, drawn size and corner.
struct LetterboxRect {
    float scale;
    int x, y, width, height;
};
LetterboxRect ComputeLetterbox(int windowWidth, int windowHeight);

// Start-up: the 640 x 480 render texture, the panel font from the sheet, the sheets.
void InitCanvas(Canvas& canvas, const TextureSet& textures);
// Draws the canvas letterboxed into the window (between BeginDrawing and EndDrawing),
// as ChooseCanvasFit says for the window's size and the player's whole-pixel setting.
void PresentCanvas(Canvas& canvas, int32_t wholePixelsOnly);
void UnloadCanvas(Canvas& canvas);
