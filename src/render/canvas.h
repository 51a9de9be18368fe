// canvas.h — the 640 x 480 off-screen canvas every screen draws into, and its
// letterboxed presentation into the window.
#pragma once

#include "base/canvas_size.h"    // CANVAS_WIDTH, CANVAS_HEIGHT
#include "raylib.h"              // RenderTexture2D
#include "render/bitmap_font.h"  // BitmapFont

struct TextureSet;


struct Canvas {
    RenderTexture2D target = {};         // the canvas itself, point-filtered
    BitmapFont hudFont = {};             // font of the playfield panels
    const TextureSet* sheets = nullptr;  // sprite sheets used by the playfield drawing
};

// Where the canvas lands in a window of W x H pixels: scale, drawn size and corner.
struct LetterboxRect {
    float scale;
    int x, y, width, height;
};
LetterboxRect ComputeLetterbox(int windowWidth, int windowHeight);

// Start-up: the 640 x 480 render texture, the panel font from the sheet, the sheets.
void InitCanvas(Canvas& canvas, const TextureSet& textures);
// Draws the canvas letterboxed into the window (between BeginDrawing and EndDrawing).
void PresentCanvas(const Canvas& canvas);
void UnloadCanvas(Canvas& canvas);
