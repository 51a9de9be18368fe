// canvas_fit.h — how the 640 x 480 canvas is shown in a window: at which whole
// multiple it is drawn, where it lands and whether it is then scaled smoothly.
// The presentation (render/canvas.cpp) draws by it and the pointer's mapping
// (input/input_decode.cpp) inverts it; pure, header only, so both layers share it.
//
// A window that is a whole multiple of the canvas (1280 x 960) shows it with whole
// pixels. Any other size would make one-pixel strokes one or two window pixels wide at
// random: the canvas is drawn at the largest whole multiple that fits, and that picture
// is scaled smoothly (bilinear) to the fitted size ("sharp bilinear"), so every stroke
// spreads alike. With whole pixels only, the whole multiple stays, with black borders.
// A window smaller than the canvas has no whole multiple: the canvas is reduced smoothly.
#pragma once

#include <cstdint>  // int32_t

#include "base/canvas_size.h"  // CANVAS_WIDTH, CANVAS_HEIGHT

struct CanvasFit {
    int32_t x = 0, y = 0;           // where the picture lands, window pixels
    int32_t width = 0, height = 0;  // its size, window pixels
    int32_t wholeScale = 1;         // the whole multiple the canvas is drawn at first (1 or more)
    int32_t smooth = 0;             // 1: that picture is scaled bilinear to width x height
};

// The fitted size: the canvas scaled uniformly to the largest size that fits, in
// single precision as the letterbox has always been computed, truncated, centred.
constexpr CanvasFit FittedCanvas(int32_t windowWidth, int32_t windowHeight)
{
    const float sw = (float)windowWidth / (float)CANVAS_WIDTH;
    const float sh = (float)windowHeight / (float)CANVAS_HEIGHT;
    const float s = (sw < sh) ? sw : sh;
    CanvasFit f;
    f.width = (int32_t)(s * (float)CANVAS_WIDTH);
    f.height = (int32_t)(s * (float)CANVAS_HEIGHT);
    f.x = (windowWidth - f.width) / 2;
    f.y = (windowHeight - f.height) / 2;
    return f;
}

// How a window of windowWidth x windowHeight pixels shows the canvas; wholePixelsOnly
// is the player's setting (PlayerSettings.wholePixels).
constexpr CanvasFit ChooseCanvasFit(int32_t windowWidth, int32_t windowHeight,
                                    int32_t wholePixelsOnly)
{
    CanvasFit f = FittedCanvas(windowWidth, windowHeight);
    const int32_t kw = windowWidth > 0 ? windowWidth / CANVAS_WIDTH : 0;
    const int32_t kh = windowHeight > 0 ? windowHeight / CANVAS_HEIGHT : 0;
    const int32_t k = kw < kh ? kw : kh;
    if (k < 1) {  // smaller than the canvas: reduced smoothly, whatever the setting
        f.wholeScale = 1;
        f.smooth = 1;
        return f;
    }
    f.wholeScale = k;
    if (f.width == k * CANVAS_WIDTH && f.height == k * CANVAS_HEIGHT) return f;  // exact
    if (wholePixelsOnly) {
        f.width = k * CANVAS_WIDTH;
        f.height = k * CANVAS_HEIGHT;
        f.x = (windowWidth - f.width) / 2;
        f.y = (windowHeight - f.height) / 2;
        return f;
    }
    f.smooth = 1;
    return f;
}
