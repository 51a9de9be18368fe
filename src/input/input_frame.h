// input_frame.h — the decoded input of one frame. Rewritten at the start of every
// frame by the sampler (input.h); the game logic reads only this record.
#pragma once

#include <cstdint>  // int32_t

struct InputFrame {
    int32_t left = 0;             // player 1 steers left
    int32_t right = 0;            // player 1 steers right
    float stickX = 0.0f;          // gamepad 0 left stick X, -1..1, 0 inside the dead zone
    float auxAxis = 0.0f;         // auxiliary analog axis; no device fills it
    float padSpeedFactor = 0.0f;  // multiplier of the steering speed (from PlayerSettings.padSpeed)
    int32_t pointerValid = 0;     // pointerX holds a fresh pointer position this frame
    float pointerX = 0.0f;        // pointer x in canvas pixels (may lie outside 0..640)
    int32_t firePressed = 0;      // player 1 fire went down this frame
    int32_t fireHeld = 0;         // player 1 fire is held
    int32_t click = 0;            // pointer press this frame (mouse button or touch began)
    float clickX = 0.0f;          // x of that press, window pixels
    float clickY = 0.0f;          // y of that press, window pixels
    int32_t pause = 0;            // pause requested this frame
    int32_t active = 0;           // any input at all this frame
    int32_t devToggle = 0;        // F9 went down this frame (developer test mode)
    int32_t p2Left = 0;           // player 2 steers left
    int32_t p2Right = 0;          // player 2 steers right
    float p2StickX = 0.0f;        // gamepad 1 left stick X, 0 inside the dead zone
    int32_t p2FirePressed = 0;    // player 2 fire went down this frame
    int32_t p2FireHeld = 0;       // player 2 fire is held
    // Player 2 steered as player 1 is: by an online game's guest, whose own keyboard,
    // mouse or pad fills them. At home they stay 0 and player 2 steers as it always has.
    float p2PadSpeedFactor = 0.0f;  // multiplier of player 2's steering speed; 0: the plain speed
    int32_t p2PointerValid = 0;     // p2PointerX holds a fresh pointer position this frame
    float p2PointerX = 0.0f;        // player 2's pointer x in canvas pixels
};
static_assert(sizeof(InputFrame) == 23 * 4, "InputFrame holds 23 four-byte fields");
