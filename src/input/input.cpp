// input.cpp — the device edge of the input: fills an InputSnapshot from raylib and
// hands it to the pure decoding of input_decode.cpp.
#include "input/input.h"

#include "input/input_decode.h"  // InputSnapshot, DecodeInput, DecodePlayer2, ...
#include "input/press_guard.h"   // PressGuard, HoldOverDown, ForgetReleased
#include "raylib.h"              // IsKeyDown, IsGamepadAvailable, GetMouseDelta, ...

// Touch-point count of the previous frame, so a held touch clicks only once.
static int32_t previousTouches = 0;
// The player's whole-pixel setting, so that the pointer maps as the canvas is shown.
static int32_t wholePixelsShown = 0;
// The inputs held over from the last screen change.
static PressGuard pressGuard;
// The device player 1 used last, for the prompts (never the game's).
static InputDeviceTracker deviceTracker;

//----------------------------------------------------------------------------------
// One press, one screen
//----------------------------------------------------------------------------------
static void ReadDown(DownSnapshot& down)
{
    // The reset matters because the loops below skip some entries: key 0 and the buttons of absent
    // pads keep their default.
    down = DownSnapshot{};
    // Starts at 1 because key code 0 is raylib's KEY_NULL, no real key; the binding lists likewise
    // use 0 for an empty slot.
    for (int key = 1; key < GUARD_KEY_CODES; key++) down.keys[key] = IsKeyDown(key) ? 1 : 0;
    for (int b = 0; b < GUARD_MOUSE_BUTTONS; b++) down.mouse[b] = IsMouseButtonDown(b) ? 1 : 0;
    for (int p = 0; p < GUARD_GAMEPADS; p++) {
        if (!IsGamepadAvailable(p)) continue;  // an absent pad holds nothing down
        for (int b = 0; b < GUARD_PAD_BUTTONS; b++)
            down.pads[p][b] = IsGamepadButtonDown(p, b) ? 1 : 0;
    }
    // All fingers share one flag, so a touch counts as released only when the last finger has
    // lifted.
    down.touch = GetTouchPointCount() > 0 ? 1 : 0;
}

void WaitForRelease()
{
    // The snapshot comes from raylib directly, not from the guarded Input functions below. Those
    // report a held-over input as up, so a guard fed from them would take a key still under the
    // finger for a released one.
    DownSnapshot down;
    ReadDown(down);
    HoldOverDown(pressGuard, down);
}

// Must run every frame, since a release is noticed only by finding the input up in that frame's
// snapshot. Example: Enter is down when WaitForRelease runs, so InputKeyDown gives 0 while it
// stays down; once a frame finds it up, the next press counts again.
void ForgetReleasedPresses()
{
    // With nothing held over there is nothing to release, which spares the scan of every key,
    // button and pad in ordinary frames.
    if (pressGuard.count == 0) return;
    DownSnapshot down;
    ReadDown(down);
    ForgetReleased(pressGuard, down);
}

int32_t InputKeyPressed(int key)
{
    return (IsKeyPressed(key) && !KeyHeldOver(pressGuard, key)) ? 1 : 0;
}

int32_t InputKeyDown(int key)
{
    return (IsKeyDown(key) && !KeyHeldOver(pressGuard, key)) ? 1 : 0;
}

int32_t InputKeysHeldOver()
{
    return AnyKeyHeldOver(pressGuard);
}

int32_t InputMousePressed(int button)
{
    return (IsMouseButtonPressed(button) && !MouseHeldOver(pressGuard, button)) ? 1 : 0;
}

int32_t InputMouseDown(int button)
{
    return (IsMouseButtonDown(button) && !MouseHeldOver(pressGuard, button)) ? 1 : 0;
}

int32_t InputPadPressed(int gamepad, int button)
{
    // Availability is tested first, so an absent pad reads as up whatever the guard holds for it.
    if (!IsGamepadAvailable(gamepad)) return 0;
    return (IsGamepadButtonPressed(gamepad, button) && !PadHeldOver(pressGuard, gamepad, button))
               ? 1
               : 0;
}

int32_t InputPadDown(int gamepad, int button)
{
    if (!IsGamepadAvailable(gamepad)) return 0;
    return (IsGamepadButtonDown(gamepad, button) && !PadHeldOver(pressGuard, gamepad, button)) ? 1
                                                                                               : 0;
}

// Touch points down, none while the touch of the last screen change is held on.
static int32_t TouchCount()
{
    const int32_t n = GetTouchPointCount();
    return TouchHeldOver(pressGuard) ? 0 : n;
}

//----------------------------------------------------------------------------------
// Sampling
//----------------------------------------------------------------------------------

// Gamepad 0 is player 1's, gamepad 1 player 2's: each with that player's buttons.
static void ReadGamepad(int gamepad, const GameKeys& keys, GamepadSnapshot& pad)
{
    // Clearing first means an absent pad leaves default values, with available not set, instead of
    // those of an earlier read.
    pad = GamepadSnapshot{};
    if (!IsGamepadAvailable(gamepad)) return;
    const PlayerKeys& own = keys.players[gamepad == 0 ? 0 : 1];
    pad.available = 1;
    pad.leftDown = InputPadDown(gamepad, own.buttons[GAME_KEY_LEFT]);
    pad.rightDown = InputPadDown(gamepad, own.buttons[GAME_KEY_RIGHT]);
    pad.fireDown = InputPadDown(gamepad, own.buttons[GAME_KEY_FIRE]);
    pad.firePressed = InputPadPressed(gamepad, own.buttons[GAME_KEY_FIRE]);
    // Start is a fixed button, outside the player's bindings, so rebinding cannot take it away.
    pad.startPressed = InputPadPressed(gamepad, GAMEPAD_BUTTON_MIDDLE_RIGHT);
    // Looks at every button, bound or not, and stops at the first one down. A held-over button
    // does not count, as InputPadDown reports it up.
    for (int button = 0; button < INPUT_GAMEPAD_BUTTONS; ++button) {
        if (InputPadDown(gamepad, button)) {
            pad.anyButtonDown = 1;
            break;
        }
    }
    // The stick axes come straight from raylib: the press guard covers buttons only, so a stick
    // kept tilted across a screen change goes on reading as tilted.
    pad.leftX = GetGamepadAxisMovement(gamepad, GAMEPAD_AXIS_LEFT_X);
    pad.leftY = GetGamepadAxisMovement(gamepad, GAMEPAD_AXIS_LEFT_Y);
}

// 1 when one of the action's keys (0 ends the list) is down, or went down this frame.
static int32_t ActionKeysDown(const PlayerKeys& keys, int32_t action)
{
    // A 0 is skipped, not treated as a stop, so a key stored after an empty slot still works.
    for (int32_t key : keys.keys[action]) {
        if (key != 0 && InputKeyDown(key)) return 1;
    }
    return 0;
}
static int32_t ActionKeysPressed(const PlayerKeys& keys, int32_t action)
{
    for (int32_t key : keys.keys[action]) {
        if (key != 0 && InputKeyPressed(key)) return 1;
    }
    return 0;
}

// Player 2's keys, read for player 1 too (they steer him while player 2 is elsewhere).
static void ReadPlayer2Keys(const GameKeys& keys, InputSnapshot& snap)
{
    const PlayerKeys& p2 = keys.players[1];
    snap.p2LeftDown = ActionKeysDown(p2, GAME_KEY_LEFT);
    snap.p2RightDown = ActionKeysDown(p2, GAME_KEY_RIGHT);
    snap.p2FireDown = ActionKeysDown(p2, GAME_KEY_FIRE);
    snap.p2FirePressed = ActionKeysPressed(p2, GAME_KEY_FIRE);
}

// Expects a newly made snapshot: anyKeyPressed is only ever raised here, and the touch position is
// written only while a touch counts, so a reused one would carry old values over.
static void ReadInputSnapshot(const GameKeys& keys, InputSnapshot& snap)
{
    const PlayerKeys& p1 = keys.players[0];
    snap.p1LeftDown = ActionKeysDown(p1, GAME_KEY_LEFT);
    snap.p1RightDown = ActionKeysDown(p1, GAME_KEY_RIGHT);
    snap.p1FireDown = ActionKeysDown(p1, GAME_KEY_FIRE);
    snap.p1FirePressed = ActionKeysPressed(p1, GAME_KEY_FIRE);
    ReadPlayer2Keys(keys, snap);
    snap.keyPPressed = InputKeyPressed(KEY_P);
    snap.keyEscapePressed = InputKeyPressed(KEY_ESCAPE);
    snap.keyF9Pressed = InputKeyPressed(KEY_F9);
    snap.mouseLeftDown = InputMouseDown(MOUSE_BUTTON_LEFT);
    snap.mouseLeftPressed = InputMousePressed(MOUSE_BUTTON_LEFT);
    Vector2 mouse = GetMousePosition();
    snap.mousePosX = mouse.x;
    snap.mousePosY = mouse.y;
    snap.mouseX = GetMouseX();
    snap.mouseY = GetMouseY();
    Vector2 delta = GetMouseDelta();
    snap.mouseDeltaX = delta.x;
    snap.mouseDeltaY = delta.y;
    snap.touchCount = TouchCount();
    // A held-over touch gives a count of 0, so its position is not read either.
    if (snap.touchCount > 0) {
        Vector2 touch = GetTouchPosition(0);
        snap.touchX = touch.x;
        snap.touchY = touch.y;
    }
    snap.windowWidth = GetScreenWidth();
    snap.windowHeight = GetScreenHeight();
    // Ends at the first key that qualifies, since only the fact of a press is kept, not which key
    // it was.
    for (int key = 1; key < GUARD_KEY_CODES && !snap.anyKeyPressed; key++) {
        if (KeyMovesOn(key) && InputKeyPressed(key)) snap.anyKeyPressed = 1;
    }
    snap.wholePixels = wholePixelsShown;
    ReadGamepad(0, keys, snap.pads[0]);
    ReadGamepad(1, keys, snap.pads[1]);
}

void SampleInput(InputFrame& frame, int32_t padSpeed, int32_t gameplay, int32_t twoKeyboard,
                 const GameKeys& keys)
{
    InputSnapshot snap;
    ReadInputSnapshot(keys, snap);
    DecodeInput(snap, frame, padSpeed, gameplay, twoKeyboard, previousTouches);
    TrackInputDevice(deviceTracker, snap);
}

int32_t LastInputDevice()
{
    return deviceTracker.device;
}

void AssumeInputDevice(int32_t device)
{
    // Holds only until TrackInputDevice, called from SampleInput, sets another device.
    deviceTracker.device = device;
}

void SamplePlayer2(InputFrame& frame, int32_t control, const GameKeys& keys)
{
    // Only player 2's keys and pad 1 are filled; the rest of this snapshot is left as constructed.
    // Reading the same keys again after SampleInput is harmless, as raylib's pressed state lasts
    // the whole frame and is not used up by a query.
    InputSnapshot snap;
    ReadPlayer2Keys(keys, snap);
    ReadGamepad(1, keys, snap.pads[1]);
    DecodePlayer2(snap, frame, control);
}

int32_t AnyGamepadInput()
{
    GamepadSnapshot pad;
    ReadGamepad(0, DEFAULT_GAME_KEYS, pad);  // any button counts: the bindings do not matter
    return DecodeAnyGamepadInput(pad);
}

void SetPointerWholePixels(int32_t wholePixelsOnly)
{
    wholePixelsShown = wholePixelsOnly ? 1 : 0;
}

int32_t PointerWholePixels()
{
    return wholePixelsShown;
}

Vector2 WindowToCanvas(Vector2 windowPos)
{
    // Uses the window size at the time of the call, so a resize needs no notice here. Example: in
    // a 1280 x 960 window the 640 x 480 canvas is shown at twice its size, and window point (640,
    // 480) maps to (320, 240).
    CanvasPoint p = WindowToCanvasPoint(windowPos.x, windowPos.y, GetScreenWidth(),
                                        GetScreenHeight(), wholePixelsShown);
    return Vector2{p.x, p.y};
}

ScreenPresses ReadScreenPresses(const InputFrame& frame)
{
    // The flags do not exclude one another: one press can set its own flag and a general one, as
    // pad 0's bottom face button sets both padA and padAny.
    ScreenPresses p;
    for (int key = 1; key < GUARD_KEY_CODES && !p.anyKey; key++) {
        if (KeyMovesOn(key) && InputKeyPressed(key)) p.anyKey = 1;
    }
    p.escape = InputKeyPressed(KEY_ESCAPE);
    p.keyP = InputKeyPressed(KEY_P);
    p.space = InputKeyPressed(KEY_SPACE);
    p.enter = (InputKeyPressed(KEY_ENTER) || InputKeyPressed(KEY_KP_ENTER)) ? 1 : 0;
    // The click is taken from the frame, not from the mouse, so SampleInput must have filled the
    // frame first.
    p.click = frame.click;
    if (p.click) {
        // The frame holds the click in window coordinates; the canvas position is worked out only
        // when there is a click, and clickX and clickY mean nothing otherwise.
        const CanvasPoint c = WindowToCanvasPoint(frame.clickX, frame.clickY, GetScreenWidth(),
                                                  GetScreenHeight(), wholePixelsShown);
        p.clickX = c.x;
        p.clickY = c.y;
    }
    // Screens listen to pad 0 alone and to fixed buttons, so menus work the same whatever the game
    // bindings are.
    p.padA = InputPadPressed(0, GAMEPAD_BUTTON_RIGHT_FACE_DOWN);
    p.padB = InputPadPressed(0, GAMEPAD_BUTTON_RIGHT_FACE_RIGHT);
    p.padStart = InputPadPressed(0, GAMEPAD_BUTTON_MIDDLE_RIGHT);
    for (int b = 0; b < INPUT_GAMEPAD_BUTTONS && !p.padAny; b++) p.padAny = InputPadPressed(0, b);
    return p;
}
