// input_decode_test.cpp — decoding device snapshots into the InputFrame, the speed
// tables, the window-to-canvas mapping, the press guard of screen changes and the
// presses screens move on with, all without a window.
#include "input/input_decode.h"
#include "input/press_guard.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A 1280 x 960 window (scale 2, no bars) unless a case says otherwise.
InputSnapshot Snap()
{
    // The fields not set here keep their defaults, and the tables rely on those being quiet: the
    // case "nothing" changes no field and expects 0 in each output it checks.
    InputSnapshot s;
    s.windowWidth = 1280;
    s.windowHeight = 960;
    return s;
}

InputFrame Decode(const InputSnapshot& s, int32_t gameplay = 1, int32_t twoKeyboard = 0)
{
    InputFrame f;
    int32_t previous = 0;
    DecodeInput(s, f, 3, gameplay, twoKeyboard, previous);
    return f;
}

TEST(InputDecode, SpeedTablesWithOutOfRangeSettings)
{
    struct {
        int32_t setting;
        float pad;
    } cases[] = {
        {1, 0.6f}, {2, 1.0f}, {3, 1.4f},  {4, 2.0f},         {5, 2.8f},
        {0, 1.4f}, {6, 1.4f}, {-7, 1.4f}, {INT32_MIN, 1.4f},
    };
    for (const auto& c : cases) {
        InputFrame f;
        int32_t previous = 0;
        DecodeInput(Snap(), f, c.setting, 0, 0, previous);
        EXPECT_FLOAT_EQ(f.padSpeedFactor, c.pad) << c.setting;
    }
}

// One decoding case: a change to a quiet snapshot and the fields it must give.
struct DecodeCase {
    // Names the case in a failure through SCOPED_TRACE, as the cases share one set of checks.
    const char* what;
    // Works on a new snapshot from Snap(), so it sets only what differs from a quiet frame.
    std::function<void(InputSnapshot&)> set;
    int32_t gameplay, twoKeyboard;
    // The expected values, initialized by position in the table below, so a new field here shifts
    // the numbers of each row.
    int32_t left, right, firePressed, fireHeld, click, pause, active;
    float stickX;
};

TEST(InputDecode, SteeringFireClickAndPauseTable)
{
    auto pad0 = [](InputSnapshot& s) -> GamepadSnapshot& {
        s.pads[0].available = 1;
        return s.pads[0];
    };
    const DecodeCase cases[] = {
        {"nothing", [](InputSnapshot&) {}, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0.0f},
        {"both arrows", [](InputSnapshot& s) { s.p1LeftDown = s.p1RightDown = 1; }, 1, 0, 1, 1, 0,
         0, 0, 0, 1, 0.0f},
        {"player 2's steering keys steer player 1",
         [](InputSnapshot& s) { s.p2LeftDown = s.p2RightDown = 1; }, 1, 0, 1, 1, 0, 0, 0, 0, 1,
         0.0f},
        {"player 2's steering keys belong to player 2",
         [](InputSnapshot& s) { s.p2LeftDown = s.p2RightDown = 1; }, 1, 1, 0, 0, 0, 0, 0, 0, 0,
         0.0f},
        {"stick at -0.3", [&](InputSnapshot& s) { pad0(s).leftX = -0.3f; }, 1, 0, 0, 0, 0, 0, 0, 0,
         1, -0.3f},
        {"stick at -0.31", [&](InputSnapshot& s) { pad0(s).leftX = -0.31f; }, 1, 0, 1, 0, 0, 0, 0,
         0, 1, -0.31f},
        {"stick at 0.29", [&](InputSnapshot& s) { pad0(s).leftX = 0.29f; }, 1, 0, 0, 0, 0, 0, 0, 0,
         0, 0.0f},
        {"stick at 0.5", [&](InputSnapshot& s) { pad0(s).leftX = 0.5f; }, 1, 0, 0, 1, 0, 0, 0, 0, 1,
         0.5f},
        {"stick of an absent pad", [](InputSnapshot& s) { s.pads[0].leftX = -1.0f; }, 1, 0, 0, 0, 0,
         0, 0, 0, 0, 0.0f},
        {"d-pad adds to the arrows",
         [&](InputSnapshot& s) {
             pad0(s).rightDown = 1;
             s.p1LeftDown = 1;
         },
         1, 0, 1, 1, 0, 0, 0, 0, 1, 0.0f},
        {"space pressed", [](InputSnapshot& s) { s.p1FirePressed = s.p1FireDown = 1; }, 0, 0, 0, 0,
         1, 1, 0, 0, 1, 0.0f},
        {"pad A pressed",
         [&](InputSnapshot& s) {
             pad0(s).firePressed = pad0(s).fireDown = 1;
             pad0(s).anyButtonDown = 1;
         },
         0, 0, 0, 0, 1, 1, 0, 0, 1, 0.0f},
        {"click outside play", [](InputSnapshot& s) { s.mouseLeftPressed = s.mouseLeftDown = 1; },
         0, 0, 0, 0, 0, 0, 1, 0, 1, 0.0f},
        {"click in play fires", [](InputSnapshot& s) { s.mouseLeftPressed = s.mouseLeftDown = 1; },
         1, 0, 0, 0, 1, 1, 1, 0, 1, 0.0f},
        {"held button in play", [](InputSnapshot& s) { s.mouseLeftDown = 1; }, 1, 0, 0, 0, 0, 1, 0,
         0, 1, 0.0f},
        {"held button outside play", [](InputSnapshot& s) { s.mouseLeftDown = 1; }, 0, 0, 0, 0, 0,
         0, 0, 0, 1, 0.0f},
        {"P", [](InputSnapshot& s) { s.keyPPressed = 1; }, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0.0f},
        {"Escape", [](InputSnapshot& s) { s.keyEscapePressed = 1; }, 1, 0, 0, 0, 0, 0, 0, 1, 1,
         0.0f},
        {"START",
         [&](InputSnapshot& s) {
             pad0(s).startPressed = 1;
             pad0(s).anyButtonDown = 1;
         },
         1, 0, 0, 0, 0, 0, 0, 1, 1, 0.0f},
        {"START of an absent pad", [](InputSnapshot& s) { s.pads[0].startPressed = 1; }, 1, 0, 0, 0,
         0, 0, 0, 0, 0, 0.0f},
        {"another pad button only", [&](InputSnapshot& s) { pad0(s).anyButtonDown = 1; }, 1, 0, 0,
         0, 0, 0, 0, 0, 1, 0.0f},
        {"stick Y only", [&](InputSnapshot& s) { pad0(s).leftY = 0.9f; }, 1, 0, 0, 0, 0, 0, 0, 0, 1,
         0.0f},
        {"player 2's keys only",
         [](InputSnapshot& s) { s.p2LeftDown = s.p2FireDown = s.p2FirePressed = 1; }, 1, 1, 0, 0, 0,
         0, 0, 0, 0, 0.0f},
    };
    for (const DecodeCase& c : cases) {
        InputSnapshot s = Snap();
        c.set(s);
        InputFrame f = Decode(s, c.gameplay, c.twoKeyboard);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(f.left, c.left);
        EXPECT_EQ(f.right, c.right);
        EXPECT_EQ(f.firePressed, c.firePressed);
        EXPECT_EQ(f.fireHeld, c.fireHeld);
        EXPECT_EQ(f.click, c.click);
        EXPECT_EQ(f.pause, c.pause);
        EXPECT_EQ(f.active, c.active);
        EXPECT_FLOAT_EQ(f.stickX, c.stickX);
        EXPECT_EQ(f.devToggle, 0);
        EXPECT_FLOAT_EQ(f.auxAxis, 0.0f);
    }
}

TEST(InputDecode, RewritesEveryFieldIncludingPlayer2)
{
    InputFrame f;
    f.p2Left = f.p2FireHeld = 1;
    f.p2StickX = 0.7f;
    f.pointerValid = 1;
    f.pointerX = 99.0f;
    f.clickX = 5.0f;
    int32_t previous = 0;
    DecodeInput(Snap(), f, 3, 1, 0, previous);
    EXPECT_EQ(f.p2Left, 0);
    EXPECT_EQ(f.p2FireHeld, 0);
    EXPECT_FLOAT_EQ(f.p2StickX, 0.0f);
    EXPECT_EQ(f.pointerValid, 0);
    EXPECT_FLOAT_EQ(f.pointerX, 0.0f);
    EXPECT_FLOAT_EQ(f.clickX, 0.0f);
}

TEST(InputDecode, F9TogglesAndCounts)
{
    InputSnapshot s = Snap();
    // Only the press is set, so active can come from nothing but F9.
    s.keyF9Pressed = 1;
    InputFrame f = Decode(s);
    EXPECT_EQ(f.devToggle, 1);
    EXPECT_EQ(f.active, 1);
}

TEST(InputDecode, TheMouseSteersOnlyWhileItMoves)
{
    InputSnapshot s = Snap();
    s.windowWidth = 1280;
    s.windowHeight = 800;  // scale 5/3, bars of 106.67 pixels left and right
    s.mouseX = 640;
    s.mouseY = 400;
    s.mousePosX = 640.0f;
    s.mousePosY = 400.0f;
    s.p1LeftDown = 1;
    InputFrame still = Decode(s);
    EXPECT_EQ(still.pointerValid, 0);
    EXPECT_EQ(still.left, 1);

    s.mouseDeltaX = 0.0f;
    s.mouseDeltaY = -2.0f;  // a vertical move counts too
    s.p1LeftDown = 0;
    InputFrame moved = Decode(s);
    EXPECT_EQ(moved.pointerValid, 1);
    EXPECT_NEAR(moved.pointerX, 320.0f, 1e-3f);
    EXPECT_EQ(moved.active, 1);
    EXPECT_EQ(moved.click, 0);
}

TEST(InputDecode, AClickCarriesItsWindowPosition)
{
    InputSnapshot s = Snap();
    s.mouseLeftPressed = s.mouseLeftDown = 1;
    s.mousePosX = 123.5f;
    s.mousePosY = 77.25f;
    InputFrame f = Decode(s, 0);
    EXPECT_EQ(f.click, 1);
    // A click stays in window pixels, unlike pointerX, which is in canvas units: at scale 2 the
    // canvas x would be 61.75. The fractions show that the position is not cut to whole pixels.
    EXPECT_FLOAT_EQ(f.clickX, 123.5f);
    EXPECT_FLOAT_EQ(f.clickY, 77.25f);
}

TEST(InputDecode, AHeldTouchClicksOnceAndThePointerFollowsIt)
{
    InputSnapshot s = Snap();
    s.touchCount = 1;
    int32_t previous = 0;
    std::vector<int32_t> clicks;
    for (int frame = 0; frame < 4; ++frame) {
        s.touchX = 200.0f + 100.0f * frame;
        s.touchY = 300.0f;
        InputFrame f;
        DecodeInput(s, f, 3, 1, 0, previous);
        clicks.push_back(f.click);
        EXPECT_EQ(f.pointerValid, 1);
        EXPECT_FLOAT_EQ(f.pointerX, s.touchX / 2.0f);  // scale 2, no bars
        EXPECT_EQ(f.fireHeld, 1);
        EXPECT_EQ(f.firePressed, frame == 0 ? 1 : 0);
        if (frame == 0) {
            EXPECT_FLOAT_EQ(f.clickX, 200.0f);
            EXPECT_FLOAT_EQ(f.clickY, 300.0f);
        }
    }
    EXPECT_EQ(clicks, (std::vector<int32_t>{1, 0, 0, 0}));
    EXPECT_EQ(previous, 1);
    // Lifted, then touched again: a new click.
    s.touchCount = 0;
    InputFrame f;
    DecodeInput(s, f, 3, 1, 0, previous);
    EXPECT_EQ(f.click, 0);
    s.touchCount = 2;
    DecodeInput(s, f, 3, 1, 0, previous);
    EXPECT_EQ(f.click, 1);
}

TEST(InputDecode, Player2ByControl)
{
    InputSnapshot s = Snap();
    s.p2LeftDown = 1;
    s.p2RightDown = 1;
    s.p2FirePressed = s.p2FireDown = 1;
    s.pads[1] = GamepadSnapshot{1, 0, 1, 1, 1, 0, 1, -0.8f, 0.0f};

    InputFrame f;
    f.p2StickX = 0.5f;
    DecodePlayer2(s, f, 0);  // computer: cleared, filled later by the computer player
    EXPECT_EQ(f.p2Left + f.p2Right + f.p2FirePressed + f.p2FireHeld, 0);
    EXPECT_FLOAT_EQ(f.p2StickX, 0.0f);

    DecodePlayer2(s, f, 1);
    EXPECT_EQ(f.p2Left, 1);
    EXPECT_EQ(f.p2Right, 1);
    EXPECT_EQ(f.p2FirePressed, 1);
    EXPECT_EQ(f.p2FireHeld, 1);
    EXPECT_FLOAT_EQ(f.p2StickX, 0.0f);

    // Gamepad 1: the stick gives only p2StickX, never p2Left.
    DecodePlayer2(s, f, 2);
    EXPECT_EQ(f.p2Left, 0);
    EXPECT_EQ(f.p2Right, 1);
    EXPECT_FLOAT_EQ(f.p2StickX, -0.8f);
    EXPECT_EQ(f.p2FirePressed, 1);
    const float sticks[][2] = {{-0.3f, -0.3f}, {0.3f, 0.3f}, {0.29f, 0.0f}, {-0.29f, 0.0f}};
    for (const auto& st : sticks) {
        s.pads[1].leftX = st[0];
        DecodePlayer2(s, f, 2);
        EXPECT_FLOAT_EQ(f.p2StickX, st[1]) << st[0];
    }
    s.pads[1].available = 0;
    DecodePlayer2(s, f, 2);
    EXPECT_EQ(f.p2Right + f.p2FirePressed, 0);
}

TEST(InputDecode, AnyGamepadInput)
{
    // The edge falls the other way here than in steering: a stick at exactly 0.3 is no input,
    // though p2StickX would let it through.
    struct {
        GamepadSnapshot pad;
        int32_t any;
    } cases[] = {
        {{0, 0, 0, 0, 0, 0, 1, 1.0f, 1.0f}, 0},  // not available
        {{1, 0, 0, 0, 0, 0, 0, 0.0f, 0.0f}, 0},   {{1, 0, 0, 0, 0, 0, 1, 0.0f, 0.0f}, 1},
        {{1, 0, 0, 0, 0, 0, 0, 0.3f, -0.3f}, 0},  // exactly at the dead zone
        {{1, 0, 0, 0, 0, 0, 0, 0.0f, -0.31f}, 1}, {{1, 0, 0, 0, 0, 0, 0, 0.31f, 0.0f}, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeAnyGamepadInput(c.pad), c.any);
}

TEST(InputDecode, WindowToCanvasInvertsTheLetterbox)
{
    // Window size, scale, and the drawn canvas rectangle (x, y, w, h) of the presentation.
    struct {
        int32_t w, h;
        // The smaller of w / 640 and h / 480, so the whole canvas fits: for 1000 x 700 that is 700
        // / 480, as 1000 / 640 is larger.
        float scale;
        // In whole pixels, as drawn, so these differ from the exact values by less than a pixel:
        // 106.67 is 107 here and 1066.67 is 1066.
        float x, y, dw, dh;
    } cases[] = {
        {1280, 960, 2.0f, 0, 0, 1280, 960},
        {1280, 800, 800.0f / 480.0f, 107, 0, 1066, 800},
        {896, 672, 1.4f, 0, 0, 896, 672},
        {640, 1000, 1.0f, 0, 260, 640, 480},
        {1000, 700, 700.0f / 480.0f, 33, 0, 933, 700},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        // The drawn rectangle's corners map to the canvas corners within one window pixel.
        CanvasPoint tl = WindowToCanvasPoint(c.x, c.y, c.w, c.h);
        CanvasPoint br = WindowToCanvasPoint(c.x + c.dw, c.y + c.dh, c.w, c.h);
        // One window pixel is 1 / scale canvas units. For 1280 x 800 the right edge at 1173 maps
        // to 639.8, inside the allowed 0.6.
        EXPECT_NEAR(tl.x, 0.0f, 1.0f / c.scale);
        EXPECT_NEAR(tl.y, 0.0f, 1.0f / c.scale);
        EXPECT_NEAR(br.x, 640.0f, 1.0f / c.scale);
        EXPECT_NEAR(br.y, 480.0f, 1.0f / c.scale);
        // Exactly the inverse of canvas -> window with the unrounded scale and offsets.
        const float ox = (c.w - 640.0f * c.scale) * 0.5f, oy = (c.h - 480.0f * c.scale) * 0.5f;
        // -20 and 700 lie in the bars or beyond the window; the mapping does not clamp them to the
        // canvas.
        for (float cx : {-20.0f, 0.0f, 123.0f, 640.0f, 700.0f}) {
            CanvasPoint p = WindowToCanvasPoint(ox + cx * c.scale, oy + 240.0f * c.scale, c.w, c.h);
            EXPECT_NEAR(p.x, cx, 1e-3f);
            EXPECT_NEAR(p.y, 240.0f, 1e-3f);
        }
    }
    // A 1280 x 800 window: the bar is 106.67 pixels wide, a click in it lies left of 0.
    EXPECT_NEAR(WindowToCanvasPoint(0.0f, 0.0f, 1280, 800).x, -64.0f, 1e-3f);
    // A zero-sized window does not divide by zero.
    CanvasPoint z = WindowToCanvasPoint(10.0f, 20.0f, 0, 0);
    // The point comes back unchanged, so the offset has to be left out as well as the scale:
    // centring a 640 wide canvas in a width of 0 would add 320.
    EXPECT_FLOAT_EQ(z.x, 10.0f);
    EXPECT_FLOAT_EQ(z.y, 20.0f);
}

TEST(PressGuard, InputsDownAtAScreenChangeCountAgainOnlyOnceLetGo)
{
    PressGuard guard;
    EXPECT_EQ(KeyHeldOver(guard, 32), 0);

    // At the change: Space (32), the left mouse button, pad 0's A (7), pad 1's START (15)
    // and a touch are down.
    DownSnapshot down;
    down.keys[32] = 1;
    down.mouse[0] = 1;
    down.pads[0][7] = 1;
    down.pads[1][15] = 1;
    down.touch = 1;
    HoldOverDown(guard, down);
    HoldOverDown(guard, down);  // a second change while they are still down adds nothing
    EXPECT_EQ(guard.count, 5);
    EXPECT_EQ(KeyHeldOver(guard, 32), 1);
    EXPECT_EQ(MouseHeldOver(guard, 0), 1);
    EXPECT_EQ(PadHeldOver(guard, 0, 7), 1);
    EXPECT_EQ(PadHeldOver(guard, 1, 15), 1);
    EXPECT_EQ(PadHeldOver(guard, 1, 7), 0) << "the same button of the other pad was up";
    EXPECT_EQ(TouchHeldOver(guard), 1);

    // Next frame: Space is still held, the rest let go; Enter (257) went down after the
    // change, so it is a press of the new screen.
    DownSnapshot later;
    later.keys[32] = 1;
    later.keys[257] = 1;
    ForgetReleased(guard, later);
    EXPECT_EQ(guard.count, 1);
    EXPECT_EQ(KeyHeldOver(guard, 32), 1);
    EXPECT_EQ(AnyKeyHeldOver(guard), 1) << "Space may still be repeating";
    EXPECT_EQ(KeyHeldOver(guard, 257), 0);
    EXPECT_EQ(MouseHeldOver(guard, 0), 0);
    EXPECT_EQ(PadHeldOver(guard, 0, 7), 0);
    EXPECT_EQ(TouchHeldOver(guard), 0);

    // The keyboard repeats Space: one frame up, then down again. Still held over.
    ForgetReleased(guard, DownSnapshot{});
    EXPECT_EQ(KeyHeldOver(guard, 32), 1) << "a repeat's release is no let-go";
    DownSnapshot space;
    space.keys[32] = 1;
    ForgetReleased(guard, space);
    EXPECT_EQ(KeyHeldOver(guard, 32), 1);

    // Space let go for two frames: pressed again, it counts.
    ForgetReleased(guard, DownSnapshot{});
    EXPECT_EQ(KeyHeldOver(guard, 32), 1);
    ForgetReleased(guard, DownSnapshot{});
    EXPECT_EQ(guard.count, 0);
    EXPECT_EQ(KeyHeldOver(guard, 32), 0);
    EXPECT_EQ(AnyKeyHeldOver(guard), 0);

    // Only a mouse button held over: no key repeats.
    DownSnapshot mouseOnly;
    mouseOnly.mouse[0] = 1;
    HoldOverDown(guard, mouseOnly);
    EXPECT_EQ(guard.count, 1);
    EXPECT_EQ(AnyKeyHeldOver(guard), 0);
    ForgetReleased(guard, DownSnapshot{});

    // Codes outside the tables are never held over (and do not crash).
    EXPECT_EQ(KeyHeldOver(guard, -1), 0);
    EXPECT_EQ(KeyHeldOver(guard, GUARD_KEY_CODES), 0);
    EXPECT_EQ(MouseHeldOver(guard, GUARD_MOUSE_BUTTONS), 0);
    EXPECT_EQ(PadHeldOver(guard, 2, 0), 0);
    EXPECT_EQ(PadHeldOver(guard, 0, GUARD_PAD_BUTTONS), 0);
}

TEST(ScreenPresses, WhichKeysCountAsAnyKey)
{
    // raylib key codes: letters are ASCII capitals, the others as in raylib.h.
    struct {
        int32_t key;
        int32_t movesOn;
        const char* name;
    } cases[] = {
        {65, 1, "A"},           {90, 1, "Z"},
        {32, 1, "space"},       {48, 1, "0"},
        {256, 1, "escape"},     {257, 1, "enter"},
        {259, 1, "backspace"},  {262, 1, "right"},
        {335, 1, "kp enter"},   {320, 1, "kp 0"},
        {0, 0, "no key"},       {290, 0, "F1"},
        {298, 0, "F9"},         {301, 0, "F12"},
        {314, 0, "F25"},        {340, 0, "left shift"},
        {341, 0, "left ctrl"},  {342, 0, "left alt"},
        {343, 0, "left super"}, {347, 0, "right super"},
        {348, 0, "menu"},       {280, 0, "caps lock"},
        {282, 0, "num lock"},   {283, 0, "print screen"},
        {284, 0, "pause"},
    };
    for (const auto& c : cases) EXPECT_EQ(KeyMovesOn(c.key), c.movesOn) << c.name;
}

TEST(ScreenPresses, APadAloneMovesOnWithAOrBOrStart)
{
    struct {
        const char* what;
        std::function<void(ScreenPresses&)> set;
        int32_t movesOn;
    } cases[] = {
        {"nothing", [](ScreenPresses&) {}, 0},
        {"a key", [](ScreenPresses& p) { p.anyKey = 1; }, 1},
        {"a click", [](ScreenPresses& p) { p.click = 1; }, 1},
        {"pad A", [](ScreenPresses& p) { p.padA = 1; }, 1},
        {"pad B", [](ScreenPresses& p) { p.padB = 1; }, 1},
        {"pad START", [](ScreenPresses& p) { p.padStart = 1; }, 1},
        // Another pad button (the d-pad, X, Y) does not leave these screens.
        {"another pad button", [](ScreenPresses& p) { p.padAny = 1; }, 0},
    };
    for (const auto& c : cases) {
        // A new set of presses for each case, so a press from an earlier row cannot move the
        // screen on.
        ScreenPresses p;
        c.set(p);
        EXPECT_EQ(AnyMoveOnPress(p), c.movesOn) << c.what;
    }
}

}  // namespace

// The device used last, for the prompts: each device takes over as it is used, a frame
// without input keeps the last, and a browser's mouse events after a tap do not count.
TEST(InputDevice, TheDeviceUsedLastIsTracked)
{
    struct Use {
        const char* what;
        std::function<void(InputSnapshot&)> make;
        int32_t device;  // after this frame
    };
    const std::vector<Use> uses = {
        {"nothing yet", [](InputSnapshot&) {}, INPUT_DEVICE_KEYBOARD},
        {"the mouse moved", [](InputSnapshot& s) { s.mouseDeltaX = 3.0f; }, INPUT_DEVICE_MOUSE},
        {"nothing", [](InputSnapshot&) {}, INPUT_DEVICE_MOUSE},
        {"a key", [](InputSnapshot& s) { s.anyKeyPressed = 1; }, INPUT_DEVICE_KEYBOARD},
        {"a click", [](InputSnapshot& s) { s.mouseLeftPressed = 1; }, INPUT_DEVICE_MOUSE},
        {"the steering keys held", [](InputSnapshot& s) { s.p1LeftDown = 1; },
         INPUT_DEVICE_KEYBOARD},
        {"a pad button",
         [](InputSnapshot& s) {
             s.pads[0].available = 1;
             s.pads[0].anyButtonDown = 1;
         },
         INPUT_DEVICE_PAD},
        {"a pad's stick",
         [](InputSnapshot& s) {
             s.pads[0].available = 1;
             s.pads[0].leftX = 0.8f;
         },
         INPUT_DEVICE_PAD},
        {"a pad at rest", [](InputSnapshot& s) { s.pads[0].available = 1; }, INPUT_DEVICE_PAD},
        {"a touch", [](InputSnapshot& s) { s.touchCount = 1; }, INPUT_DEVICE_TOUCH},
        {"the browser's mouse after the tap",
         [](InputSnapshot& s) {
             s.mouseDeltaX = 5.0f;
             s.mouseLeftPressed = 1;
         },
         INPUT_DEVICE_TOUCH},
        {"a key after a tap", [](InputSnapshot& s) { s.anyKeyPressed = 1; }, INPUT_DEVICE_KEYBOARD},
    };
    InputDeviceTracker tracker;
    for (const Use& u : uses) {
        InputSnapshot s = Snap();
        u.make(s);
        TrackInputDevice(tracker, s);
        EXPECT_EQ(tracker.device, u.device) << u.what;
    }
    // The mouse counts again once the tap's quiet time has passed.
    InputDeviceTracker t;
    InputSnapshot touch = Snap();
    touch.touchCount = 1;
    TrackInputDevice(t, touch);
    InputSnapshot moved = Snap();
    moved.mouseDeltaY = 2.0f;
    for (int32_t f = 1; f < INPUT_TOUCH_MOUSE_QUIET; f++) TrackInputDevice(t, Snap());
    TrackInputDevice(t, moved);
    EXPECT_EQ(t.device, INPUT_DEVICE_MOUSE);
}

// With whole pixels only, a window that is no whole multiple shows the canvas at the
// largest one with borders: the pointer maps through that multiple and its corner;
// where the picture is smooth (or whole anyway) the setting changes nothing.
TEST(InputDecode, WindowToCanvasFollowsTheWholePixelSetting)
{
    struct Case {
        int32_t w, h;
        float wx, wy, cx, cy;
    } cases[] = {
        {1366, 768, 363.0f, 144.0f, 0.0f, 0.0f},  // 1 x, corner at (363, 144)
        {1366, 768, 683.0f, 384.0f, 320.0f, 240.0f},
        {1920, 1080, 320.0f, 60.0f, 0.0f, 0.0f},  // 2 x, corner at (320, 60)
        {1920, 1080, 1599.0f, 1019.0f, 639.5f, 479.5f},
        {3840, 2160, 1920.0f, 1080.0f, 320.0f, 240.0f},  // 4 x
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.wx << "," << c.wy);
        const CanvasPoint p = WindowToCanvasPoint(c.wx, c.wy, c.w, c.h, 1);
        EXPECT_NEAR(p.x, c.cx, 1e-3f);
        EXPECT_NEAR(p.y, c.cy, 1e-3f);
    }
    for (int32_t whole : {0, 1}) {  // already whole, and too small for any multiple
        const CanvasPoint a = WindowToCanvasPoint(100.0f, 50.0f, 1280, 960, whole);
        EXPECT_NEAR(a.x, 50.0f, 1e-3f);
        const CanvasPoint b = WindowToCanvasPoint(100.0f, 50.0f, 320, 240, whole);
        EXPECT_NEAR(b.x, 200.0f, 1e-3f);
    }
    // Without the setting, the smooth picture fills the fitted size: 1.6 at 1366 x 768.
    EXPECT_NEAR(WindowToCanvasPoint(171.0f + 160.0f, 0.0f, 1366, 768, 0).x, 100.0f, 0.5f);
}
