// input_decode.cpp — the pure rules from a device snapshot to the InputFrame.
#include "input/input_decode.h"

#include "base/canvas_fit.h"  // ChooseCanvasFit: the presentation this inverts

float PadSpeedFactor(int32_t padSpeed)
{
    if (padSpeed < 1 || padSpeed > 5) padSpeed = 3;
    return INPUT_PAD_SPEED_FACTORS[padSpeed - 1];
}

CanvasPoint WindowToCanvasPoint(float windowX, float windowY, int32_t windowWidth,
                                int32_t windowHeight, int32_t wholePixelsOnly)
{
    // A zero-sized (minimised) window would give a scale of 0 and a division by it.
    if (windowWidth <= 0 || windowHeight <= 0) {
        windowWidth = 640;
        windowHeight = 480;
    }
    const CanvasFit fit = ChooseCanvasFit(windowWidth, windowHeight, wholePixelsOnly);
    if (wholePixelsOnly && !fit.smooth) {  // the whole multiple, its borders in whole pixels
        const float k = static_cast<float>(fit.wholeScale);
        return CanvasPoint{(windowX - static_cast<float>(fit.x)) / k,
                           (windowY - static_cast<float>(fit.y)) / k};
    }
    float w = static_cast<float>(windowWidth);
    float h = static_cast<float>(windowHeight);
    float sx = w / 640.0f;
    float sy = h / 480.0f;
    float s = sx < sy ? sx : sy;  // when equal, the second
    CanvasPoint p;
    p.x = (windowX - (w - 640.0f * s) * 0.5f) / s;
    p.y = (windowY - (h - 480.0f * s) * 0.5f) / s;
    return p;
}

int32_t StickMoved(float x, float y)
{
    return (x > INPUT_STICK_DEAD_ZONE || x < -INPUT_STICK_DEAD_ZONE || y > INPUT_STICK_DEAD_ZONE ||
            y < -INPUT_STICK_DEAD_ZONE)
               ? 1
               : 0;
}

int32_t DecodeAnyGamepadInput(const GamepadSnapshot& pad)
{
    if (!pad.available) return 0;
    if (pad.anyButtonDown) return 1;
    return StickMoved(pad.leftX, pad.leftY);
}

void DecodeInput(const InputSnapshot& snap, InputFrame& frame, int32_t padSpeed, int32_t gameplay,
                 int32_t twoKeyboard, int32_t& previousTouches)
{
    frame = InputFrame{};
    frame.padSpeedFactor = PadSpeedFactor(padSpeed);
    const GamepadSnapshot& pad = snap.pads[0];
    const int32_t touches = snap.touchCount;
    const int32_t mouseMoved = snap.mouseDeltaX != 0.0f || snap.mouseDeltaY != 0.0f;

    frame.devToggle = snap.keyF9Pressed ? 1 : 0;

    // With two players on one keyboard, player 2's steering keys (A or Q, D) belong to
    // player 2; otherwise they steer player 1 too.
    frame.left = snap.p1LeftDown || (!twoKeyboard && snap.p2LeftDown);
    frame.right = snap.p1RightDown || (!twoKeyboard && snap.p2RightDown);

    // The d-pad and the stick beyond its dead zone steer as well; they add to the
    // keyboard, so a connected pad does not take the arrows away.
    if (pad.available) {
        if (pad.leftDown || pad.leftX < -INPUT_STICK_DEAD_ZONE) frame.left = 1;
        if (pad.rightDown || pad.leftX > INPUT_STICK_DEAD_ZONE) frame.right = 1;
        if (pad.leftX <= -INPUT_STICK_DEAD_ZONE || pad.leftX >= INPUT_STICK_DEAD_ZONE) {
            frame.stickX = pad.leftX;
        }
    }

    if (snap.mouseLeftPressed) {
        frame.click = 1;
        frame.clickX = snap.mousePosX;
        frame.clickY = snap.mousePosY;
    }
    frame.firePressed = snap.p1FirePressed || (pad.available && pad.firePressed);
    frame.fireHeld = snap.p1FireDown || (pad.available && pad.fireDown);

    // A touch that began this frame is a click; one held on clicks no more.
    if (touches > 0 && previousTouches == 0) {
        frame.clickX = snap.touchX;
        frame.clickY = snap.touchY;
        frame.click = 1;
    }
    previousTouches = touches;

    if (gameplay) {
        if (frame.click) frame.firePressed = 1;
        if (snap.mouseLeftDown || touches > 0) frame.fireHeld = 1;
    }

    // The pointer steers only while it moves, so a mouse left at rest does not hold
    // the ship against the keyboard or the pad.
    if (touches > 0) {
        frame.pointerX = WindowToCanvasPoint(snap.touchX, snap.touchY, snap.windowWidth,
                                             snap.windowHeight, snap.wholePixels)
                             .x;
        frame.pointerValid = 1;
    } else if (mouseMoved) {
        frame.pointerX =
            WindowToCanvasPoint(static_cast<float>(snap.mouseX), static_cast<float>(snap.mouseY),
                                snap.windowWidth, snap.windowHeight, snap.wholePixels)
                .x;
        frame.pointerValid = 1;
    }

    frame.pause = snap.keyPPressed || snap.keyEscapePressed || (pad.available && pad.startPressed);

    const int32_t idle = !frame.left && !frame.right && !frame.pause && !frame.firePressed &&
                         !frame.pointerValid && !frame.devToggle && frame.stickX == 0.0f &&
                         !snap.p1FireDown && !snap.mouseLeftDown && !mouseMoved && touches == 0 &&
                         !DecodeAnyGamepadInput(pad);
    frame.active = idle ? 0 : 1;
}

void DecodePlayer2(const InputSnapshot& snap, InputFrame& frame, int32_t control)
{
    frame.p2Left = 0;
    frame.p2Right = 0;
    frame.p2StickX = 0.0f;
    frame.p2FirePressed = 0;
    frame.p2FireHeld = 0;
    if (control == 1) {
        frame.p2Left = snap.p2LeftDown ? 1 : 0;
        frame.p2Right = snap.p2RightDown ? 1 : 0;
        frame.p2FirePressed = snap.p2FirePressed ? 1 : 0;
        frame.p2FireHeld = snap.p2FireDown ? 1 : 0;
    } else if (control == 2 && snap.pads[1].available) {
        const GamepadSnapshot& pad = snap.pads[1];
        // The stick gives only the analog value; it does not set p2Left / p2Right.
        frame.p2Left = pad.leftDown ? 1 : 0;
        frame.p2Right = pad.rightDown ? 1 : 0;
        if (!(pad.leftX > -INPUT_STICK_DEAD_ZONE && pad.leftX < INPUT_STICK_DEAD_ZONE)) {
            frame.p2StickX = pad.leftX;
        }
        frame.p2FirePressed = pad.firePressed ? 1 : 0;
        frame.p2FireHeld = pad.fireDown ? 1 : 0;
    }
}

void TrackInputDevice(InputDeviceTracker& tracker, const InputSnapshot& snap)
{
    if (tracker.framesSinceTouch < INPUT_TOUCH_MOUSE_QUIET) tracker.framesSinceTouch++;
    if (snap.touchCount > 0) {
        tracker.device = INPUT_DEVICE_TOUCH;
        tracker.framesSinceTouch = 0;
        return;
    }
    const GamepadSnapshot& pad = snap.pads[0];
    if (DecodeAnyGamepadInput(pad)) {
        tracker.device = INPUT_DEVICE_PAD;
        return;
    }
    if (snap.anyKeyPressed || snap.p1LeftDown || snap.p1RightDown || snap.p1FireDown) {
        tracker.device = INPUT_DEVICE_KEYBOARD;
        return;
    }
    const int32_t mouseMoved = snap.mouseDeltaX != 0.0f || snap.mouseDeltaY != 0.0f;
    if ((snap.mouseLeftPressed || mouseMoved) &&
        tracker.framesSinceTouch >= INPUT_TOUCH_MOUSE_QUIET) {
        tracker.device = INPUT_DEVICE_MOUSE;
    }
}

int32_t KeyMovesOn(int32_t key)
{
    if (key <= 0) return 0;
    if (key >= 280 && key <= 284) return 0;  // caps, scroll and num lock, print screen, pause
    if (key >= 290 && key <= 314) return 0;  // F1 .. F25
    if (key >= 340 && key <= 348) return 0;  // shift, control, alt, super (both sides), menu
    return 1;
}

int32_t AnyMoveOnPress(const ScreenPresses& presses)
{
    return (presses.anyKey || presses.click || presses.padA || presses.padB || presses.padStart)
               ? 1
               : 0;
}
