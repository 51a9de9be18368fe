// canvas.cpp — the 640 x 480 render texture and its letterboxed presentation.
#include "render/canvas.h"

#include "raylib.h"              // LoadRenderTexture, DrawTexturePro, GetScreenWidth
#include "render/texture_set.h"  // TextureSet (font sheet for the panel font)
#include "rlgl.h"                // rlDrawRenderBatchActive, rlDisableColorBlend, rlEnableColorBlend

LetterboxRect ComputeLetterbox(int windowWidth, int windowHeight)
{
    // Single precision, as the presentation has always been computed; when the two
    // ratios are equal the second is taken (they are the same value).
    const float sw = (float)windowWidth / (float)CANVAS_WIDTH;
    const float sh = (float)windowHeight / (float)CANVAS_HEIGHT;
    const float s = (sw < sh) ? sw : sh;
    LetterboxRect r;
    r.scale = s;
    r.width = (int)(s * (float)CANVAS_WIDTH);
    r.height = (int)(s * (float)CANVAS_HEIGHT);
    r.x = (windowWidth - r.width) / 2;
    r.y = (windowHeight - r.height) / 2;
    return r;
}

void InitCanvas(Canvas& canvas, const TextureSet& textures)
{
    canvas.target = LoadRenderTexture(CANVAS_WIDTH, CANVAS_HEIGHT);
    SetTextureFilter(canvas.target.texture, TEXTURE_FILTER_POINT);
    // Made whether or not the font sheet loaded; text drawing checks the sheet's flag.
    MakeBitmapFont(canvas.hudFont, textures.font);
    canvas.sheets = &textures;
}

void PresentCanvas(const Canvas& canvas)
{
    const LetterboxRect r = ComputeLetterbox(GetScreenWidth(), GetScreenHeight());
    // The negative source height turns the render texture's upside-down storage upright.
    const Rectangle source = {0.0f, 0.0f, (float)CANVAS_WIDTH, -(float)CANVAS_HEIGHT};
    const Rectangle dest = {(float)r.x, (float)r.y, (float)r.width, (float)r.height};
    // The canvas's colour is the picture; its alpha is not. Translucent drawing blends
    // alpha too, so a night band or a fade leaves the canvas's alpha below 255 while its
    // colour already shows the layer over what lay beneath (and a canvas cleared with a
    // transparent colour starts at alpha 0). Blended into the window, such pixels would
    // be darkened a second time; copied without blending, the window shows the colours
    // the GIF recorder reads back. Blending stays on for everything else drawn.
    rlDrawRenderBatchActive();
    rlDisableColorBlend();
    DrawTexturePro(canvas.target.texture, source, dest, Vector2{0.0f, 0.0f}, 0.0f,
                   Color{255, 255, 255, 255});
    rlDrawRenderBatchActive();
    rlEnableColorBlend();
}

void UnloadCanvas(Canvas& canvas)
{
    UnloadRenderTexture(canvas.target);
    canvas.target = RenderTexture2D{};
}
