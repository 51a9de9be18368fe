// input_window_test.cpp — the input edge in a real window: raylib's key, mouse and
// gamepad state read into the InputFrame and the screens' presses, the window-size
// mapping, and inputs held over a screen change. Device events are injected with
// raylib's automation events (there is no gamepad device on the test machines).
#include <gtest/gtest.h>

#include "input/input.h"
#include "raylib.h"

namespace {

// Event type numbers of raylib's automation events (its AutomationEventType).
constexpr unsigned int EVENT_KEY_UP = 1;
constexpr unsigned int EVENT_KEY_DOWN = 2;
constexpr unsigned int EVENT_MOUSE_BUTTON_UP = 5;
constexpr unsigned int EVENT_MOUSE_BUTTON_DOWN = 6;
constexpr unsigned int EVENT_GAMEPAD_CONNECT = 9;
constexpr unsigned int EVENT_GAMEPAD_BUTTON_UP = 11;
constexpr unsigned int EVENT_GAMEPAD_BUTTON_DOWN = 12;

void Inject(unsigned int type, int param, int param2 = 0)
{
    AutomationEvent event = {};
    event.type = type;
    event.params[0] = param;
    event.params[1] = param2;
    PlayAutomationEvent(event);
}

// One frame as the dispatcher begins it: the library polls the devices, then the
// inputs let go since the last screen change count again. Without a pad device the
// poll marks gamepad 0 absent again, so an injected pad is connected anew each frame;
// and as the library keeps its previous button state only for a present pad, a button
// injected down reads as pressed in every frame until it is let go.
void NextFrame(int padConnected = 0)
{
    PollInputEvents();
    if (padConnected) Inject(EVENT_GAMEPAD_CONNECT, 0);
    ForgetReleasedPresses();
}

class InputWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        SetTraceLogLevel(LOG_WARNING);
        InitWindow(1280, 800, "korvane input tests");
    }
    static void TearDownTestSuite() { CloseWindow(); }
};

TEST_F(InputWindow, WindowToCanvasUsesTheWindowSize)
{
    ASSERT_TRUE(IsWindowReady());
    const int w = GetScreenWidth(), h = GetScreenHeight();
    const float s = (w / 640.0f < h / 480.0f) ? w / 640.0f : h / 480.0f;
    Vector2 centre = WindowToCanvas(Vector2{w * 0.5f, h * 0.5f});
    EXPECT_NEAR(centre.x, 320.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 240.0f, 1e-3f);
    Vector2 corner = WindowToCanvas(Vector2{(w - 640.0f * s) * 0.5f, (h - 480.0f * s) * 0.5f});
    EXPECT_NEAR(corner.x, 0.0f, 1e-3f);
    EXPECT_NEAR(corner.y, 0.0f, 1e-3f);
}

TEST_F(InputWindow, KeysAndButtonsReachTheFrame)
{
    InputFrame frame;
    // The first poll after the window opens moves the pointer from (0, 0) to where it
    // is: a mouse move. From the second on, a still mouse is no input.
    PollInputEvents();
    PollInputEvents();
    SampleInput(frame, 3, 1, 0);
    EXPECT_EQ(frame.active, 0);
    EXPECT_EQ(frame.pointerValid, 0);
    EXPECT_FLOAT_EQ(frame.padSpeedFactor, 1.4f);

    PollInputEvents();
    Inject(EVENT_KEY_DOWN, KEY_SPACE);
    Inject(EVENT_KEY_DOWN, KEY_A);
    SampleInput(frame, 3, 1, 0);
    EXPECT_EQ(frame.firePressed, 1);
    EXPECT_EQ(frame.fireHeld, 1);
    EXPECT_EQ(frame.left, 1);
    EXPECT_EQ(frame.active, 1);

    // Next frame: still held, no longer pressed; with a shared keyboard A is player 2's.
    PollInputEvents();
    SampleInput(frame, 3, 1, 1);
    EXPECT_EQ(frame.firePressed, 0);
    EXPECT_EQ(frame.fireHeld, 1);
    EXPECT_EQ(frame.left, 0);
    SamplePlayer2(frame, 1);
    EXPECT_EQ(frame.p2Left, 1);
    Inject(EVENT_KEY_UP, KEY_SPACE);
    Inject(EVENT_KEY_UP, KEY_A);

    // A mouse press is a click; it fires only in the gameplay states.
    PollInputEvents();
    Inject(EVENT_MOUSE_BUTTON_DOWN, MOUSE_BUTTON_LEFT);
    SampleInput(frame, 3, 0, 0);
    EXPECT_EQ(frame.click, 1);
    EXPECT_EQ(frame.firePressed, 0);
    Inject(EVENT_MOUSE_BUTTON_UP, MOUSE_BUTTON_LEFT);
    PollInputEvents();
    Inject(EVENT_MOUSE_BUTTON_DOWN, MOUSE_BUTTON_LEFT);
    SampleInput(frame, 3, 1, 0);
    EXPECT_EQ(frame.click, 1);
    EXPECT_EQ(frame.firePressed, 1);
    Inject(EVENT_MOUSE_BUTTON_UP, MOUSE_BUTTON_LEFT);
    PollInputEvents();
}

TEST_F(InputWindow, AKeyHeldOverAScreenChangeIsUpUntilLetGo)
{
    InputFrame frame;
    NextFrame();
    Inject(EVENT_KEY_DOWN, KEY_SPACE);  // the press that ends a screen
    SampleInput(frame, 3, 1, 0);
    EXPECT_EQ(frame.firePressed, 1);
    EXPECT_EQ(ReadScreenPresses(frame).anyKey, 1);
    WaitForRelease();  // the screen changes in this frame; it does not block
    EXPECT_EQ(InputKeyDown(KEY_SPACE), 0);

    // The next screen, Space still held: neither pressed, held nor any input at all.
    for (int i = 0; i < 3; i++) {
        NextFrame();
        SampleInput(frame, 3, 1, 0);
        EXPECT_EQ(frame.fireHeld, 0);
        EXPECT_EQ(frame.active, 0);
        EXPECT_EQ(ReadScreenPresses(frame).space, 0);
        EXPECT_EQ(IsKeyDown(KEY_SPACE), true) << "the library still sees it held";
    }
    // Another key pressed meanwhile is a press of the new screen.
    Inject(EVENT_KEY_DOWN, KEY_ENTER);
    SampleInput(frame, 3, 1, 0);
    EXPECT_EQ(ReadScreenPresses(frame).enter, 1);
    Inject(EVENT_KEY_UP, KEY_ENTER);

    // Up for one frame and down again, as the keyboard repeats a held key: still held over.
    Inject(EVENT_KEY_UP, KEY_SPACE);
    NextFrame();
    Inject(EVENT_KEY_DOWN, KEY_SPACE);
    SampleInput(frame, 3, 1, 0);
    EXPECT_EQ(frame.firePressed, 0);
    EXPECT_EQ(frame.fireHeld, 0);

    // Let go for two frames, then pressed again: it counts.
    Inject(EVENT_KEY_UP, KEY_SPACE);
    NextFrame();
    NextFrame();
    Inject(EVENT_KEY_DOWN, KEY_SPACE);
    SampleInput(frame, 3, 1, 0);
    EXPECT_EQ(frame.firePressed, 1);
    EXPECT_EQ(frame.fireHeld, 1);
    Inject(EVENT_KEY_UP, KEY_SPACE);
    NextFrame();
}

TEST_F(InputWindow, FunctionKeysAndModifiersAreNotAnyKey)
{
    InputFrame frame;
    const int keys[] = {KEY_F12, KEY_F9, KEY_LEFT_SHIFT, KEY_RIGHT_ALT, KEY_LEFT_CONTROL};
    for (int key : keys) {
        NextFrame();
        Inject(EVENT_KEY_DOWN, key);
        SampleInput(frame, 3, 0, 0);
        EXPECT_EQ(ReadScreenPresses(frame).anyKey, 0) << key;
        Inject(EVENT_KEY_UP, key);
    }
    NextFrame();
    Inject(EVENT_KEY_DOWN, KEY_X);
    SampleInput(frame, 3, 0, 0);
    EXPECT_EQ(ReadScreenPresses(frame).anyKey, 1);
    Inject(EVENT_KEY_UP, KEY_X);
    NextFrame();
}

TEST_F(InputWindow, Gamepad0AloneStartsPausesFiresAndIsHeldOverAScreenChange)
{
    InputFrame frame;
    NextFrame(1);
    ASSERT_TRUE(IsGamepadAvailable(0));

    // START: the pause of a game, a press that moves on from the other screens.
    Inject(EVENT_GAMEPAD_BUTTON_DOWN, 0, GAMEPAD_BUTTON_MIDDLE_RIGHT);
    SampleInput(frame, 3, 1, 0);
    ScreenPresses p = ReadScreenPresses(frame);
    EXPECT_EQ(frame.pause, 1);
    EXPECT_EQ(p.padStart, 1);
    EXPECT_EQ(p.padAny, 1);
    EXPECT_EQ(AnyMoveOnPress(p), 1);
    EXPECT_EQ(p.anyKey, 0);
    WaitForRelease();  // START took the player to the pause

    // START still held: the library reports it pressed frame after frame (see NextFrame);
    // held over, it neither pauses again nor resumes.
    NextFrame(1);
    EXPECT_TRUE(IsGamepadButtonPressed(0, GAMEPAD_BUTTON_MIDDLE_RIGHT));
    SampleInput(frame, 3, 1, 0);
    p = ReadScreenPresses(frame);
    EXPECT_EQ(frame.pause, 0);
    EXPECT_EQ(p.padStart, 0);
    EXPECT_EQ(p.padAny, 0);
    EXPECT_EQ(frame.active, 0);

    // A fires (and confirms), B goes back; the d-pad steers.
    Inject(EVENT_GAMEPAD_BUTTON_DOWN, 0, GAMEPAD_BUTTON_RIGHT_FACE_DOWN);
    Inject(EVENT_GAMEPAD_BUTTON_DOWN, 0, GAMEPAD_BUTTON_LEFT_FACE_LEFT);
    SampleInput(frame, 3, 1, 0);
    p = ReadScreenPresses(frame);
    EXPECT_EQ(frame.firePressed, 1);
    EXPECT_EQ(frame.fireHeld, 1);
    EXPECT_EQ(frame.left, 1);
    EXPECT_EQ(p.padA, 1);
    EXPECT_EQ(p.padB, 0);
    Inject(EVENT_GAMEPAD_BUTTON_UP, 0, GAMEPAD_BUTTON_RIGHT_FACE_DOWN);
    Inject(EVENT_GAMEPAD_BUTTON_UP, 0, GAMEPAD_BUTTON_LEFT_FACE_LEFT);
    NextFrame(1);
    Inject(EVENT_GAMEPAD_BUTTON_DOWN, 0, GAMEPAD_BUTTON_RIGHT_FACE_RIGHT);
    SampleInput(frame, 3, 1, 0);
    p = ReadScreenPresses(frame);
    EXPECT_EQ(p.padB, 1);
    EXPECT_EQ(p.padA, 0);
    Inject(EVENT_GAMEPAD_BUTTON_UP, 0, GAMEPAD_BUTTON_RIGHT_FACE_RIGHT);

    // START let go and pressed again: it counts again.
    Inject(EVENT_GAMEPAD_BUTTON_UP, 0, GAMEPAD_BUTTON_MIDDLE_RIGHT);
    NextFrame(1);
    Inject(EVENT_GAMEPAD_BUTTON_DOWN, 0, GAMEPAD_BUTTON_MIDDLE_RIGHT);
    SampleInput(frame, 3, 1, 0);
    EXPECT_EQ(ReadScreenPresses(frame).padStart, 1);
    EXPECT_EQ(frame.pause, 1);
    Inject(EVENT_GAMEPAD_BUTTON_UP, 0, GAMEPAD_BUTTON_MIDDLE_RIGHT);
    NextFrame();
    EXPECT_FALSE(IsGamepadAvailable(0));
}

TEST_F(InputWindow, AClickHeldOverAScreenChangeIsNoClickNorFire)
{
    InputFrame frame;
    NextFrame();
    Inject(EVENT_MOUSE_BUTTON_DOWN, MOUSE_BUTTON_LEFT);
    SampleInput(frame, 3, 0, 0);
    EXPECT_EQ(ReadScreenPresses(frame).click, 1);
    WaitForRelease();
    NextFrame();
    SampleInput(frame, 3, 1, 0);
    EXPECT_EQ(frame.fireHeld, 0);
    EXPECT_EQ(InputMouseDown(MOUSE_BUTTON_LEFT), 0);
    Inject(EVENT_MOUSE_BUTTON_UP, MOUSE_BUTTON_LEFT);
    NextFrame();
    Inject(EVENT_MOUSE_BUTTON_DOWN, MOUSE_BUTTON_LEFT);
    SampleInput(frame, 3, 1, 0);
    EXPECT_EQ(frame.click, 1);
    EXPECT_EQ(frame.firePressed, 1);
    Inject(EVENT_MOUSE_BUTTON_UP, MOUSE_BUTTON_LEFT);
    NextFrame();
}

}  // namespace

namespace {

// The players' keys as the settings page binds them: the frame reads the bound keys and
// buttons, and no longer the ones they replaced.
TEST_F(InputWindow, TheBoundKeysAndButtonsAreTheOnesRead)
{
    GameKeys keys = DEFAULT_GAME_KEYS;
    ASSERT_EQ(BindGameKey(keys, 0, GAME_KEY_FIRE, KEY_LEFT_CONTROL).result, KEY_BIND_DONE);
    ASSERT_EQ(BindGameKey(keys, 1, GAME_KEY_LEFT, KEY_J).result, KEY_BIND_DONE);
    ASSERT_EQ(BindGameButton(keys, 0, GAME_KEY_FIRE, GAMEPAD_BUTTON_RIGHT_FACE_LEFT).result,
              KEY_BIND_DONE);
    InputFrame frame;
    NextFrame(1);
    Inject(EVENT_KEY_DOWN, KEY_SPACE);
    Inject(EVENT_KEY_DOWN, KEY_A);
    Inject(EVENT_GAMEPAD_BUTTON_DOWN, 0, GAMEPAD_BUTTON_RIGHT_FACE_DOWN);
    SampleInput(frame, 3, 1, 1, keys);
    SamplePlayer2(frame, 1, keys);
    EXPECT_EQ(frame.firePressed + frame.fireHeld, 0) << "Space and the pad's A fire no more";
    EXPECT_EQ(frame.p2Left, 0) << "nor A steers player 2";
    Inject(EVENT_KEY_UP, KEY_SPACE);
    Inject(EVENT_KEY_UP, KEY_A);
    Inject(EVENT_GAMEPAD_BUTTON_UP, 0, GAMEPAD_BUTTON_RIGHT_FACE_DOWN);

    NextFrame(1);
    Inject(EVENT_KEY_DOWN, KEY_LEFT_CONTROL);
    Inject(EVENT_KEY_DOWN, KEY_J);
    SampleInput(frame, 3, 1, 1, keys);
    SamplePlayer2(frame, 1, keys);
    EXPECT_EQ(frame.firePressed, 1);
    EXPECT_EQ(frame.p2Left, 1);
    EXPECT_EQ(frame.left, 0) << "with a shared keyboard player 2's keys are his alone";
    SampleInput(frame, 3, 1, 0, keys);
    EXPECT_EQ(frame.left, 1) << "otherwise they steer player 1 too";
    Inject(EVENT_KEY_UP, KEY_LEFT_CONTROL);
    Inject(EVENT_KEY_UP, KEY_J);

    NextFrame(1);
    Inject(EVENT_GAMEPAD_BUTTON_DOWN, 0, GAMEPAD_BUTTON_RIGHT_FACE_LEFT);
    SampleInput(frame, 3, 1, 0, keys);
    EXPECT_EQ(frame.firePressed, 1) << "the pad's X fires now";
    Inject(EVENT_GAMEPAD_BUTTON_UP, 0, GAMEPAD_BUTTON_RIGHT_FACE_LEFT);
    NextFrame(1);
}

}  // namespace
