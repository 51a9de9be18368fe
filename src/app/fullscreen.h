// fullscreen.h — borderless fullscreen on the monitor the window is on, and back to the
// size and place the window had: asked for by F11 or Alt+Enter on any screen, by the
// settings page, and at start-up when the settings file says so. The canvas is
// letterboxed into whatever size the window has (PresentCanvas), so nothing else changes.
#pragma once

#include <cstdint>  // int32_t

// The keys of one frame that may ask for the switch.
struct FullscreenKeys {
    int32_t f11Pressed = 0;
    int32_t enterPressed = 0;  // Enter or keypad Enter went down
    int32_t altDown = 0;       // either Alt key held
};

// 1 when the frame asks for the switch: F11, or Enter pressed while an Alt key is held.
int32_t FullscreenToggleAsked(const FullscreenKeys& keys);

// The edge: this frame's keys, through the press guard (a key held over from the last
// screen change asks nothing).
FullscreenKeys ReadFullscreenKeys();

// 1 while the window is in borderless fullscreen.
int32_t IsFullscreen();

// Borderless fullscreen (on = 1) on the window's monitor, or back (on = 0) to the size
// and place the window had before; nothing when it is so already. Returns IsFullscreen()
// afterwards. Called between frames' drawing (from UpdateFrame, or at start-up).
int32_t SetFullscreen(int32_t on);
