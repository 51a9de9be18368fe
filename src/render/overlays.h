// overlays.h — the one line of text drawn over the playfield in the serve, pause,
// game-over and demo states, and the pause screen's update step.
#pragma once

#include <cstdint>  // int32_t

struct ScreenPresses;
struct TextureSet;

constexpr int32_t OVERLAY_X = 195;  // top-left corner of the first glyph, canvas pixels
constexpr int32_t OVERLAY_Y = 446;

// Start-up: makes the overlay font from the texture set's font sheet and enables the
// overlays when that sheet loaded (otherwise they stay silent).
void MakeOverlayFont(const TextureSet& textures);

// Each draws its localized 18-character line at (195, 446) in opaque white, with the
// canvas open; nothing when the overlay font is disabled.
void DrawReadyOverlay();     // STATE_SERVE, STATE_LIFE_LOST: "ready ?"
void DrawPausedOverlay();    // STATE_PAUSE: "game paused"
void DrawGameOverOverlay();  // STATE_GAME_OVER outside a duel: "game over"
void DrawDemoOverlay();      // STATE_PLAY of a demo while no option name is shown: "demo"

// The pause screen's update step, first thing in STATE_PAUSE: what the frame's presses
// ask of the pause. Escape and gamepad B leave for the main menu's first page at any
// time. Once guardFrames (frames left of the pause's first 20) has run down to 0, P,
// Space, Enter, a click on the playfield and gamepad START or A resume. Nothing else
// does: not the steering keys (arrows, A, D, Q, F), the function keys (F12 starts a
// recording of the pause), the modifiers or any other key, not a moving pointer, not a
// click beside the playfield.
constexpr int32_t PAUSE_GUARD_FRAMES = 20;
constexpr int32_t PAUSE_STAY = 0;
constexpr int32_t PAUSE_RESUME = 1;
constexpr int32_t PAUSE_LEAVE = 2;
int32_t PauseUpdate(const ScreenPresses& presses, int32_t guardFrames);
