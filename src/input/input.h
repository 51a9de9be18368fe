// input.h — per-frame sampling of keyboard, gamepads 0 and 1, mouse and touch into the
// InputFrame, and the small device queries around it. These functions read raylib;
// the decoding rules themselves live in input_decode.h and need no window.
#pragma once

#include <cstdint>  // int32_t

#include "input/input_frame.h"  // InputFrame
#include "raylib.h"             // Vector2

// Rewrites the whole frame from the devices. padSpeed/tiltSpeed are App.padSpeed and
// App.tiltSpeed (1..5, anything else counts as 3); gameplay is 1 in STATE_SERVE,
// STATE_PLAY, STATE_LIFE_LOST and STATE_PAUSE (a click then also fires); twoKeyboard is 1
// when player 2 shares the keyboard (A and D then belong to player 2). Called once per
// frame by the dispatcher.
void SampleInput(InputFrame& frame, int32_t padSpeed, int32_t tiltSpeed, int32_t gameplay,
                 int32_t twoKeyboard);

// Rewrites the five player-2 fields; control is App.player2Control (0 computer, which
// fills them afterwards, 1 keyboard Q/A, D, F, 2 gamepad 1). Called right after
// SampleInput when two players play.
void SamplePlayer2(InputFrame& frame, int32_t control);

// 1 when gamepad 0 is available and has any button 0..17 down or its left stick beyond
// 0.3 on either axis, else 0.
int32_t AnyGamepadInput();

// Maps a window position to canvas pixels for the current window size: the inverse of
// the letterboxed presentation of the canvas. Not rounded; may lie outside 640 x 480.
Vector2 WindowToCanvas(Vector2 windowPos);

// Blocks (polling the devices every 16 ms, at most 2 s) until the left mouse button,
// Space, Enter, keypad Enter, both Controls and every gamepad-0 input are released, so
// the press that ended one screen does not also act on the next.
void WaitForRelease();
