// input.h — per-frame sampling of keyboard, gamepads 0 and 1, mouse and touch into the
// InputFrame, and the small device queries around it. These functions read raylib;
// the decoding rules themselves live in input_decode.h and need no window.
#pragma once

#include <cstdint>  // int32_t

#include "content/game_keys.h"   // GameKeys
#include "input/input_decode.h"  // ScreenPresses
#include "input/input_frame.h"   // InputFrame
#include "raylib.h"              // Vector2

// Rewrites the whole frame from the devices. padSpeed is PlayerSettings.padSpeed (1..5,
// anything else counts as 3); gameplay is 1 in STATE_SERVE,
// STATE_PLAY, STATE_LIFE_LOST and STATE_PAUSE (a click then also fires); twoKeyboard is 1
// when player 2 shares the keyboard (player 2's steering keys then belong to player 2
// alone); keys are PlayerSettings.keys. Called once per frame by the dispatcher.
void SampleInput(InputFrame& frame, int32_t padSpeed, int32_t gameplay, int32_t twoKeyboard,
                 const GameKeys& keys = DEFAULT_GAME_KEYS);

// The device player 1 used last (InputDevice, input_decode.h), as SampleInput saw it.
// For the prompts that name a key or a tap; the game never reads it.
int32_t LastInputDevice();
// The device assumed before any was used (start-up: the browser's on a touch screen
// says so, so that its title already speaks of taps).
void AssumeInputDevice(int32_t device);

// Rewrites the five player-2 fields; control is MenuChoices.player2Control (0 computer, which
// fills them afterwards, 1 keyboard: player 2's keys, 2 gamepad 1: player 2's buttons).
// Called right after SampleInput when two players play.
void SamplePlayer2(InputFrame& frame, int32_t control, const GameKeys& keys = DEFAULT_GAME_KEYS);

// 1 when gamepad 0 is available and has any button 0..17 down or its left stick beyond
// 0.3 on either axis, else 0.
int32_t AnyGamepadInput();

// Maps a window position to canvas pixels for the current window size: the inverse of
// the letterboxed presentation of the canvas. Not rounded; may lie outside 640 x 480.
Vector2 WindowToCanvas(Vector2 windowPos);
// The player's whole-pixel setting (PlayerSettings.wholePixels): pointer positions map
// through the canvas as the presentation shows it. The dispatcher sets it every frame.
void SetPointerWholePixels(int32_t wholePixelsOnly);
int32_t PointerWholePixels();

// One press, one screen (press_guard.h). The dispatcher calls WaitForRelease when the
// screen changes, and the main menu after a choice: every key and button down at that
// moment counts as up (not pressed, not held) until it has been let go. It does not
// block: the frames go on, drawn and with their music, while the player lets go.
// ForgetReleasedPresses runs once per frame before SampleInput.
void WaitForRelease();
void ForgetReleasedPresses();

// raylib's IsKeyPressed, IsKeyDown, IsMouseButtonPressed, IsMouseButtonDown,
// IsGamepadButtonPressed and IsGamepadButtonDown (the pad 0 unless available counts
// as up), except that an input held over from the last screen change counts as up.
// Everything that reads the devices for the game and the screens goes through these.
int32_t InputKeyPressed(int key);
int32_t InputKeyDown(int key);
int32_t InputMousePressed(int button);
int32_t InputMouseDown(int button);
int32_t InputPadPressed(int gamepad, int button);
int32_t InputPadDown(int gamepad, int button);
// 1 while a key held over from the last screen change is still down.
int32_t InputKeysHeldOver();

// This frame's presses for the screens (input_decode.h); frame is this frame's
// InputFrame, whose click it carries over (with the click's canvas position).
ScreenPresses ReadScreenPresses(const InputFrame& frame);
