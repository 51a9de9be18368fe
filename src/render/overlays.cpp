// overlays.cpp — the serve, pause, game-over and demo lines over the playfield, with
// their own font handle, and the pause screen's update step.
#include "render/overlays.h"

#include "base/canvas_size.h"    // CANVAS_HEIGHT
#include "game/game.h"           // PLAYFIELD_LEFT, PLAYFIELD_RIGHT
#include "input/input_decode.h"  // ScreenPresses
#include "raylib.h"              // Color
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

int32_t PauseUpdate(const ScreenPresses& presses, int32_t guardFrames)
{
    if (presses.escape || presses.padB) return PAUSE_LEAVE;
    if (guardFrames > 0) return PAUSE_STAY;
    const int32_t onPlayfield = presses.click && presses.clickX >= (float)PLAYFIELD_LEFT &&
                                presses.clickX < (float)PLAYFIELD_RIGHT && presses.clickY >= 0.0f &&
                                presses.clickY < (float)CANVAS_HEIGHT;
    if (presses.keyP || presses.space || presses.enter || onPlayfield || presses.padStart ||
        presses.padA) {
        return PAUSE_RESUME;
    }
    return PAUSE_STAY;
}
