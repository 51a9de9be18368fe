// overlays.h — the one line of text drawn over the playfield in the serve, pause,
// game-over and demo states, and the pause button drawn over a game.
#pragma once

#include <cstdint>  // int32_t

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

// The pause button in the playfield's top right corner (x, y its top-left corner,
// size its side, canvas pixels): a dark disc with two bars, with the canvas open.
// The dispatcher decides when it shows (screens/pause_menu.h).
void DrawPauseButton(int32_t x, int32_t y, int32_t size);
