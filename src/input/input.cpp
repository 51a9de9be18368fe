// input.cpp — the device edge of the input: fills an InputSnapshot from raylib and
// hands it to the pure decoding of input_decode.cpp.
#include "input/input.h"

#include "input/input_decode.h"  // InputSnapshot, DecodeInput, DecodePlayer2, ...
#include "raylib.h"              // IsKeyDown, IsGamepadAvailable, GetMouseDelta, GetTime, ...

// Touch-point count of the previous frame, so a held touch clicks only once.
static int32_t previousTouches = 0;

static void ReadGamepad(int gamepad, GamepadSnapshot& pad)
{
    pad = GamepadSnapshot{};
    if (!IsGamepadAvailable(gamepad)) return;
    pad.available = 1;
    pad.leftDown = IsGamepadButtonDown(gamepad, GAMEPAD_BUTTON_LEFT_FACE_LEFT);
    pad.rightDown = IsGamepadButtonDown(gamepad, GAMEPAD_BUTTON_LEFT_FACE_RIGHT);
    pad.fireDown = IsGamepadButtonDown(gamepad, GAMEPAD_BUTTON_RIGHT_FACE_DOWN);
    pad.firePressed = IsGamepadButtonPressed(gamepad, GAMEPAD_BUTTON_RIGHT_FACE_DOWN);
    pad.startPressed = IsGamepadButtonPressed(gamepad, GAMEPAD_BUTTON_MIDDLE_RIGHT);
    for (int button = 0; button < INPUT_GAMEPAD_BUTTONS; ++button) {
        if (IsGamepadButtonDown(gamepad, button)) {
            pad.anyButtonDown = 1;
            break;
        }
    }
    pad.leftX = GetGamepadAxisMovement(gamepad, GAMEPAD_AXIS_LEFT_X);
    pad.leftY = GetGamepadAxisMovement(gamepad, GAMEPAD_AXIS_LEFT_Y);
}

static void ReadInputSnapshot(InputSnapshot& snap)
{
    snap.keyLeftDown = IsKeyDown(KEY_LEFT);
    snap.keyRightDown = IsKeyDown(KEY_RIGHT);
    snap.keyADown = IsKeyDown(KEY_A);
    snap.keyDDown = IsKeyDown(KEY_D);
    snap.keyQDown = IsKeyDown(KEY_Q);
    snap.keyFDown = IsKeyDown(KEY_F);
    snap.keyFPressed = IsKeyPressed(KEY_F);
    snap.keySpaceDown = IsKeyDown(KEY_SPACE);
    snap.keySpacePressed = IsKeyPressed(KEY_SPACE);
    snap.keyPPressed = IsKeyPressed(KEY_P);
    snap.keyEscapePressed = IsKeyPressed(KEY_ESCAPE);
    snap.keyF9Pressed = IsKeyPressed(KEY_F9);
    snap.mouseLeftDown = IsMouseButtonDown(MOUSE_BUTTON_LEFT);
    snap.mouseLeftPressed = IsMouseButtonPressed(MOUSE_BUTTON_LEFT);
    Vector2 mouse = GetMousePosition();
    snap.mousePosX = mouse.x;
    snap.mousePosY = mouse.y;
    snap.mouseX = GetMouseX();
    snap.mouseY = GetMouseY();
    Vector2 delta = GetMouseDelta();
    snap.mouseDeltaX = delta.x;
    snap.mouseDeltaY = delta.y;
    snap.touchCount = GetTouchPointCount();
    if (snap.touchCount > 0) {
        Vector2 touch = GetTouchPosition(0);
        snap.touchX = touch.x;
        snap.touchY = touch.y;
    }
    snap.windowWidth = GetScreenWidth();
    snap.windowHeight = GetScreenHeight();
    ReadGamepad(0, snap.pads[0]);
    ReadGamepad(1, snap.pads[1]);
}

void SampleInput(InputFrame& frame, int32_t padSpeed, int32_t tiltSpeed, int32_t gameplay,
                 int32_t twoKeyboard)
{
    InputSnapshot snap;
    ReadInputSnapshot(snap);
    DecodeInput(snap, frame, padSpeed, tiltSpeed, gameplay, twoKeyboard, previousTouches);
}

void SamplePlayer2(InputFrame& frame, int32_t control)
{
    InputSnapshot snap;
    snap.keyADown = IsKeyDown(KEY_A);
    snap.keyDDown = IsKeyDown(KEY_D);
    snap.keyQDown = IsKeyDown(KEY_Q);
    snap.keyFDown = IsKeyDown(KEY_F);
    snap.keyFPressed = IsKeyPressed(KEY_F);
    ReadGamepad(1, snap.pads[1]);
    DecodePlayer2(snap, frame, control);
}

int32_t AnyGamepadInput()
{
    GamepadSnapshot pad;
    ReadGamepad(0, pad);
    return DecodeAnyGamepadInput(pad);
}

Vector2 WindowToCanvas(Vector2 windowPos)
{
    CanvasPoint p =
        WindowToCanvasPoint(windowPos.x, windowPos.y, GetScreenWidth(), GetScreenHeight());
    return Vector2{p.x, p.y};
}

static void PollDevices(void*)
{
    PollInputEvents();
}

// A close request that arrives during the wait ends it at once: each poll overwrites
// the library's close flag, so waiting on would lose the request and the window
// would not close.
static int32_t ConfirmInputsReleased(void*)
{
    if (WindowShouldClose()) return 1;
    return !IsMouseButtonDown(MOUSE_BUTTON_LEFT) && !IsKeyDown(KEY_SPACE) &&
           !IsKeyDown(KEY_ENTER) && !IsKeyDown(KEY_KP_ENTER) && !IsKeyDown(KEY_LEFT_CONTROL) &&
           !IsKeyDown(KEY_RIGHT_CONTROL) && !AnyGamepadInput();
}

static double Now(void*)
{
    return GetTime();
}

static void Sleep(void*, double seconds)
{
    WaitTime(seconds);
}

void WaitForRelease()
{
    const ReleaseWaitHooks hooks = {PollDevices, ConfirmInputsReleased, Now, Sleep, nullptr};
    WaitForReleaseWith(hooks);
}
