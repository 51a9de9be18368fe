// overlays.cpp — the serve, pause, game-over and demo lines over the playfield, with
// their own font handle, and the pause screen's update step.
#include "render/overlays.h"

#include "app/app.h"              // App
#include "input/input_frame.h"    // InputFrame
#include "raylib.h"               // IsGamepadAvailable, IsGamepadButtonPressed, Color
#include "render/bitmap_font.h"   // BitmapFont, DrawBitmapText
#include "render/texts.h"         // LocalText, TEXT_READY ...
#include "render/texture_set.h"   // TextureSet

namespace {

// The overlay font and whether the font sheet loaded when it was made (process-wide).
BitmapFont overlayFont;
int32_t overlayEnabled = 0;

void DrawOverlayText(int32_t textId) {
    if (overlayEnabled != 1) return;
    DrawBitmapText(overlayFont, LocalText(textId), OVERLAY_X, OVERLAY_Y, Color{255, 255, 255, 255});
}

}  // namespace

void MakeOverlayFont(const TextureSet& textures) {
    if (textures.fontLoaded) {
        MakeBitmapFont(overlayFont, textures.font);
        overlayEnabled = 1;
    }
}

void DrawReadyOverlay() { DrawOverlayText(TEXT_READY); }
void DrawPausedOverlay() { DrawOverlayText(TEXT_PAUSED); }
void DrawGameOverOverlay() { DrawOverlayText(TEXT_GAME_OVER); }
void DrawDemoOverlay() { DrawOverlayText(TEXT_DEMO); }

int32_t PauseUpdate(App& app, const InputFrame& input) {
    (void)input;  // the pause reads gamepad 0 directly; the rest is the dispatcher's
    if (IsGamepadAvailable(0) && IsGamepadButtonPressed(0, GAMEPAD_BUTTON_RIGHT_FACE_RIGHT)) {
        app.state = STATE_MENU;
        app.menuPage = 1;
    }
    return 0;
}
