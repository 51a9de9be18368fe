// input_decode.h — the device state of one frame as a plain snapshot, and the pure
// rules that turn it into the InputFrame (dead zones, speed tables, the two-keyboard
// split, clicks, touch starts, the pointer, the any-input flag). input.cpp fills the
// snapshot from raylib; the tests fill it by hand.
#pragma once

#include <cstdint>  // int32_t

#include "input/input_frame.h"  // InputFrame

constexpr float INPUT_STICK_DEAD_ZONE = 0.3f;  // on top of the library's own dead zone
constexpr int32_t INPUT_GAMEPAD_BUTTONS = 18;  // buttons 0..17 count for AnyGamepadInput

// Speed tables, index = setting - 1; a setting outside 1..5 counts as 3.
constexpr float INPUT_PAD_SPEED_FACTORS[5] = {0.6f, 1.0f, 1.4f, 2.0f, 2.8f};
float PadSpeedFactor(int32_t padSpeed);

// One gamepad as the sampler sees it; "pressed" means went down this frame.
struct GamepadSnapshot {
    int32_t available = 0;
    // The player's buttons as the settings bind them (the d-pad and A unless changed).
    int32_t leftDown = 0;
    int32_t rightDown = 0;
    int32_t fireDown = 0;
    int32_t firePressed = 0;
    int32_t startPressed = 0;   // START (GAMEPAD_BUTTON_MIDDLE_RIGHT)
    int32_t anyButtonDown = 0;  // any of the buttons 0..17 down
    float leftX = 0.0f;         // left stick, -1..1
    float leftY = 0.0f;
};

// Everything one frame's sampling reads from the devices.
struct InputSnapshot {
    // The players' keys as the settings bind them (PlayerSettings.keys): player 1's
    // arrows and Space, player 2's A or Q, D and F unless changed.
    int32_t p1LeftDown = 0, p1RightDown = 0;
    int32_t p1FireDown = 0, p1FirePressed = 0;
    int32_t p2LeftDown = 0, p2RightDown = 0;
    int32_t p2FireDown = 0, p2FirePressed = 0;  // player 2's fire on a shared keyboard
    int32_t keyPPressed = 0, keyEscapePressed = 0, keyF9Pressed = 0;
    int32_t mouseLeftDown = 0, mouseLeftPressed = 0;
    float mousePosX = 0.0f, mousePosY = 0.0f;  // GetMousePosition, window pixels
    int32_t mouseX = 0, mouseY = 0;            // GetMouseX / GetMouseY, window pixels
    float mouseDeltaX = 0.0f, mouseDeltaY = 0.0f;
    int32_t touchCount = 0;
    float touchX = 0.0f, touchY = 0.0f;         // touch point 0, window pixels
    int32_t windowWidth = 0, windowHeight = 0;  // GetScreenWidth / GetScreenHeight
    int32_t wholePixels = 0;                    // the canvas shown at whole multiples only
    GamepadSnapshot pads[2];                    // gamepads 0 and 1
    int32_t anyKeyPressed = 0;                  // a key that moves a player on went down
};

struct CanvasPoint {
    float x;
    float y;
};

// Window position -> canvas pixels in a window of the given size (the inverse of the
// letterbox: scale min(W / 640, H / 480), canvas centred). A window of zero size maps
// as if it were 640 x 480. With wholePixelsOnly (the player's setting) a window that
// shows the canvas at a whole multiple with borders (ChooseCanvasFit) maps through
// that multiple and its borders.
CanvasPoint WindowToCanvasPoint(float windowX, float windowY, int32_t windowWidth,
                                int32_t windowHeight, int32_t wholePixelsOnly = 0);

// 1 when a stick's position is beyond the dead zone (0.3) on either axis.
int32_t StickMoved(float x, float y);
// Gamepad 0 available with a button down or the left stick beyond 0.3 on an axis.
int32_t DecodeAnyGamepadInput(const GamepadSnapshot& pad);

// The player-1 and shared fields of the frame (the whole record is rewritten, the
// player-2 fields to 0). previousTouches is the touch count of the previous frame;
// it is updated, so a touch held over many frames clicks once.
void DecodeInput(const InputSnapshot& snap, InputFrame& frame, int32_t padSpeed, int32_t gameplay,
                 int32_t twoKeyboard, int32_t& previousTouches);

// The device the player used last, which the prompts name (the serve's key, the
// title's "tap"). Presentation only: it never reaches the InputFrame, so the game's
// step and its replays do not depend on it.
enum InputDevice : int32_t {
    INPUT_DEVICE_KEYBOARD = 0,  // also what is assumed before anything was used
    INPUT_DEVICE_MOUSE,
    INPUT_DEVICE_PAD,
    INPUT_DEVICE_TOUCH,
};

// Frames after a touch in which the mouse does not count: a browser follows a tap with
// mouse events of its own at the same place.
constexpr int32_t INPUT_TOUCH_MOUSE_QUIET = 60;

struct InputDeviceTracker {
    int32_t device = INPUT_DEVICE_KEYBOARD;
    int32_t framesSinceTouch = INPUT_TOUCH_MOUSE_QUIET;  // counts up to the quiet time
};

// Once a frame, from the frame's snapshot (player 1's devices, gamepad 0): a touch, a
// gamepad-0 button or its stick, a key, a mouse press or movement makes that device
// the last used; a frame without any keeps the one before.
void TrackInputDevice(InputDeviceTracker& tracker, const InputSnapshot& snap);

// The five player-2 fields for control 0 (computer: all 0), 1 (keyboard) or 2 (gamepad 1).
void DecodePlayer2(const InputSnapshot& snap, InputFrame& frame, int32_t control);

// The presses with which a player moves on from a screen (leaves it, skips it, answers
// it), read once per frame after SampleInput and through the press guard, so an input
// held over from the last screen change is not among them. Pressed = went down this
// frame.
struct ScreenPresses {
    int32_t anyKey = 0;  // a key that moves a player on (KeyMovesOn) went down
    int32_t escape = 0;
    int32_t keyP = 0;
    int32_t space = 0;
    int32_t enter = 0;    // Enter or keypad Enter
    int32_t click = 0;    // InputFrame.click: the left mouse button or a touch went down
    float clickX = 0.0f;  // canvas pixels of that click (may lie outside 640 x 480)
    float clickY = 0.0f;
    int32_t padA = 0;      // gamepad 0: A (GAMEPAD_BUTTON_RIGHT_FACE_DOWN)
    int32_t padB = 0;      // B (GAMEPAD_BUTTON_RIGHT_FACE_RIGHT)
    int32_t padStart = 0;  // START (GAMEPAD_BUTTON_MIDDLE_RIGHT)
    int32_t padAny = 0;    // any of the buttons 0..17
};

// 1 for a key that counts as "any key" for the screens that any key leaves (title,
// credits, ending, game over, demo). Function keys (F12 starts a recording, which
// must not also skip what is being recorded), modifiers, lock keys, print screen and
// pause are not: switching windows with Alt+Tab or taking a screenshot leaves nothing.
int32_t KeyMovesOn(int32_t key);

// 1 when the frame holds a press that leaves the screens any input leaves (title,
// credits, ending, game over): a key that moves a player on, a click or a tap, or
// gamepad 0's A, B or START. A player with a pad alone gets through all of them.
int32_t AnyMoveOnPress(const ScreenPresses& presses);
