// canvas.cpp — the 640 x 480 render texture and its letterboxed presentation.
#include "render/canvas.h"

#include "raylib.h"              // LoadRenderTexture, DrawTexturePro, GetScreenWidth
#include "render/texture_set.h"  // TextureSet (font sheet for the panel font)
#include "rlgl.h"                // rlViewport, rlOrtho, rlDisableColorBlend

LetterboxRect ComputeLetterbox(int windowWidth, int windowHeight)
{
    // Single precision, as the presentation has always been computed; when the two
    // ratios are equal the second is taken (they are the same value).
    const float sw = (float)windowWidth / (float)CANVAS_WIDTH;
    const float sh = (float)windowHeight / (float)CANVAS_HEIGHT;
    const CanvasFit f = FittedCanvas(windowWidth, windowHeight);
    LetterboxRect r;
    r.scale = (sw < sh) ? sw : sh;
    r.width = f.width;
    r.height = f.height;
    r.x = f.x;
    r.y = f.y;
    return r;
}

void InitCanvas(Canvas& canvas, const TextureSet& textures)
{
    canvas.target = LoadRenderTexture(CANVAS_WIDTH, CANVAS_HEIGHT);
    SetTextureFilter(canvas.target.texture, TEXTURE_FILTER_POINT);
    // Sampled smoothly now and then (ScaledTarget): its edges must not take in the far side.
    SetTextureWrap(canvas.target.texture, TEXTURE_WRAP_CLAMP);
    // Made whether or not the font sheet loaded; text drawing checks the sheet's flag.
    MakeBitmapFont(canvas.hudFont, textures.font);
    canvas.sheets = &textures;
}

// The render texture holding the canvas at k times its size, bilinear-filtered (made
// again when k changes); null when it cannot be made.
static const RenderTexture2D* ScaledTarget(Canvas& canvas, int32_t k)
{
    if (canvas.scaledFactor != k) {
        if (canvas.scaledFactor != 0) UnloadRenderTexture(canvas.scaled);
        canvas.scaled = LoadRenderTexture(CANVAS_WIDTH * k, CANVAS_HEIGHT * k);
        canvas.scaledFactor = k;
        if (canvas.scaled.id != 0) {
            SetTextureFilter(canvas.scaled.texture, TEXTURE_FILTER_BILINEAR);
            SetTextureWrap(canvas.scaled.texture, TEXTURE_WRAP_CLAMP);
        }
    }
    return canvas.scaled.id != 0 ? &canvas.scaled : nullptr;
}

// The window's whole drawing buffer as the viewport, window pixels with the origin at
// the top left. EndTextureMode restores the size the window had when it opened, and the
// browser's backend keeps that one when the page resizes the buffer (main_web.cpp).
static void UseWindowViewport(int width, int height)
{
    rlViewport(0, 0, width, height);
    rlMatrixMode(RL_PROJECTION);
    rlLoadIdentity();
    rlOrtho(0.0, (double)width, (double)height, 0.0, 0.0, 1.0);
    rlMatrixMode(RL_MODELVIEW);
    rlLoadIdentity();
}

void PresentCanvas(Canvas& canvas, int32_t wholePixelsOnly)
{
    const CanvasFit fit = ChooseCanvasFit(GetScreenWidth(), GetScreenHeight(), wholePixelsOnly);
    // The negative source height turns the render texture's upside-down storage upright.
    Rectangle source = {0.0f, 0.0f, (float)CANVAS_WIDTH, -(float)CANVAS_HEIGHT};
    const Rectangle dest = {(float)fit.x, (float)fit.y, (float)fit.width, (float)fit.height};
    const Texture2D* shown = &canvas.target.texture;
    // The canvas's colour is the picture; its alpha is not. Translucent drawing blends
    // alpha too, so a night band or a fade leaves the canvas's alpha below 255 while its
    // colour already shows the layer over what lay beneath (and a canvas cleared with a
    // transparent colour starts at alpha 0). Blended into the window, such pixels would
    // be darkened a second time; copied without blending, the window shows the colours
    // the GIF recorder reads back. Blending stays on for everything else drawn.
    rlDrawRenderBatchActive();
    UseWindowViewport(GetScreenWidth(), GetScreenHeight());
    rlDisableColorBlend();
    // Sharp bilinear: whole pixels first (nearest, from the point-filtered canvas), then
    // that picture smoothly to the fitted size. At a multiple of 1 the canvas itself is
    // sampled bilinear for this one draw.
    const RenderTexture2D* scaled = nullptr;
    if (fit.smooth && fit.wholeScale > 1) scaled = ScaledTarget(canvas, fit.wholeScale);
    if (scaled != nullptr) {
        const float k = (float)fit.wholeScale;
        BeginTextureMode(*scaled);
        DrawTexturePro(canvas.target.texture, source,
                       Rectangle{0.0f, 0.0f, CANVAS_WIDTH * k, CANVAS_HEIGHT * k},
                       Vector2{0.0f, 0.0f}, 0.0f, Color{255, 255, 255, 255});
        EndTextureMode();
        UseWindowViewport(GetScreenWidth(), GetScreenHeight());
        shown = &scaled->texture;
        source = Rectangle{0.0f, 0.0f, CANVAS_WIDTH * k, -CANVAS_HEIGHT * k};
    }
    const int32_t smoothCanvas = fit.smooth && scaled == nullptr;
    if (smoothCanvas) SetTextureFilter(canvas.target.texture, TEXTURE_FILTER_BILINEAR);
    DrawTexturePro(*shown, source, dest, Vector2{0.0f, 0.0f}, 0.0f, Color{255, 255, 255, 255});
    rlDrawRenderBatchActive();
    if (smoothCanvas) SetTextureFilter(canvas.target.texture, TEXTURE_FILTER_POINT);
    rlEnableColorBlend();
}

void UnloadCanvas(Canvas& canvas)
{
    UnloadRenderTexture(canvas.target);
    canvas.target = RenderTexture2D{};
    if (canvas.scaledFactor != 0) UnloadRenderTexture(canvas.scaled);
    canvas.scaled = RenderTexture2D{};
    canvas.scaledFactor = 0;
}
