// input_window_test.cpp — the input edge in a real window: raylib's key and mouse
// state read into the InputFrame, the window-size mapping and the release wait.
// Device events are injected with raylib's automation events.
#include <gtest/gtest.h>

#include "input/input.h"
#include "raylib.h"

namespace {

// Event type numbers of raylib's automation events (its AutomationEventType).
constexpr unsigned int EVENT_KEY_UP = 1;
constexpr unsigned int EVENT_KEY_DOWN = 2;
constexpr unsigned int EVENT_MOUSE_BUTTON_UP = 5;
constexpr unsigned int EVENT_MOUSE_BUTTON_DOWN = 6;

void Inject(unsigned int type, int param)
{
    AutomationEvent event = {};
    event.type = type;
    event.params[0] = param;
    PlayAutomationEvent(event);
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
    SampleInput(frame, 3, 3, 1, 0);
    EXPECT_EQ(frame.active, 0);
    EXPECT_EQ(frame.pointerValid, 0);
    EXPECT_FLOAT_EQ(frame.padSpeedFactor, 1.4f);
    EXPECT_FLOAT_EQ(frame.tiltSpeedFactor, 1.5f);

    PollInputEvents();
    Inject(EVENT_KEY_DOWN, KEY_SPACE);
    Inject(EVENT_KEY_DOWN, KEY_A);
    SampleInput(frame, 3, 3, 1, 0);
    EXPECT_EQ(frame.firePressed, 1);
    EXPECT_EQ(frame.fireHeld, 1);
    EXPECT_EQ(frame.left, 1);
    EXPECT_EQ(frame.active, 1);

    // Next frame: still held, no longer pressed; with a shared keyboard A is player 2's.
    PollInputEvents();
    SampleInput(frame, 3, 3, 1, 1);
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
    SampleInput(frame, 3, 3, 0, 0);
    EXPECT_EQ(frame.click, 1);
    EXPECT_EQ(frame.firePressed, 0);
    Inject(EVENT_MOUSE_BUTTON_UP, MOUSE_BUTTON_LEFT);
    PollInputEvents();
    Inject(EVENT_MOUSE_BUTTON_DOWN, MOUSE_BUTTON_LEFT);
    SampleInput(frame, 3, 3, 1, 0);
    EXPECT_EQ(frame.click, 1);
    EXPECT_EQ(frame.firePressed, 1);
    Inject(EVENT_MOUSE_BUTTON_UP, MOUSE_BUTTON_LEFT);
    PollInputEvents();
}

TEST_F(InputWindow, WaitForReleaseGivesUpAfterTwoSeconds)
{
    PollInputEvents();
    double t0 = GetTime();
    WaitForRelease();  // nothing held: returns at once
    EXPECT_LT(GetTime() - t0, 0.1);

    Inject(EVENT_KEY_DOWN, KEY_SPACE);  // held for good until released below
    t0 = GetTime();
    WaitForRelease();
    const double waited = GetTime() - t0;
    EXPECT_GT(waited, 2.0);
    EXPECT_LT(waited, 2.3);
    Inject(EVENT_KEY_UP, KEY_SPACE);
    t0 = GetTime();
    WaitForRelease();
    EXPECT_LT(GetTime() - t0, 0.1);
}

}  // namespace
