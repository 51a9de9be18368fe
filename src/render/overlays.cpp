// overlays.cpp — the serve, pause, game-over and demo lines over the playfield, with
// their own font handle, and the pause button.
#include "render/overlays.h"

#include "raylib.h"              // Color, DrawCircleV, DrawRectangleRec
#include "render/bitmap_font.h"  // BitmapFont, DrawBitmapText
#include "render/texts.h"        // LocalText, TEXT_READY ...
#include "render/texture_set.h"  // TextureSet

namespace {

// The overlay font and whether the font sheet loaded when it was made (process-wide).
BitmapFont overlayFont;
int32_t overlayEnabled = 0;

void DrawOverlayText(int32_t textId)
{
    if (overlayEnabled != 1) return;
    DrawBitmapText(overlayFont, LocalText(textId), OVERLAY_X, OVERLAY_Y, Color{255, 255, 255, 255});
}

}  // namespace

void MakeOverlayFont(const TextureSet& textures)
{
    if (textures.fontLoaded) {
        MakeBitmapFont(overlayFont, textures.font);
        overlayEnabled = 1;
    }
}

void DrawReadyOverlay()
{
    DrawOverlayText(TEXT_READY);
}
void DrawPausedOverlay()
{
    DrawOverlayText(TEXT_PAUSED);
}
void DrawGameOverOverlay()
{
    DrawOverlayText(TEXT_GAME_OVER);
}
void DrawDemoOverlay()
{
    DrawOverlayText(TEXT_DEMO);
}

void DrawPauseButton(int32_t x, int32_t y, int32_t size)
{
    const float r = (float)size * 0.5f;
    const Vector2 centre = {(float)x + r, (float)y + r};
    DrawCircleV(centre, r, Color{0, 0, 0, 150});
    DrawCircleLinesV(centre, r, Color{220, 230, 255, 220});
    // Two bars, a fifth of the side wide, half of it high, a fifth apart.
    const float w = (float)size / 5.0f;
    const float h = (float)size / 2.0f;
    DrawRectangleRec(Rectangle{centre.x - w * 1.5f, centre.y - h * 0.5f, w, h}, WHITE);
    DrawRectangleRec(Rectangle{centre.x + w * 0.5f, centre.y - h * 0.5f, w, h}, WHITE);
}
