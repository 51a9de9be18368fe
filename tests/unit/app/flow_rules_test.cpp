// The dispatcher's rules between screens: which GameState numbers have a handler, which
// changes take the player to another screen (and so hold the inputs down over), what
// ends a demo, leaves a game over and resumes or leaves the pause.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/app.h"
#include "input/input_decode.h"  // KeyMovesOn
#include "raylib.h"              // KEY_* codes
#include "render/overlays.h"

namespace {

using SetPresses = std::function<void(ScreenPresses&)>;

ScreenPresses Presses(const SetPresses& set)
{
    ScreenPresses p;
    set(p);
    return p;
}

// A click at canvas (x, y).
SetPresses ClickAt(float x, float y)
{
    return [x, y](ScreenPresses& p) {
        p.click = 1;
        p.clickX = x;
        p.clickY = y;
    };
}

// Keys that went down this frame, turned into presses as ReadScreenPresses does at the
// device edge: only a key that moves a player on (KeyMovesOn) sets anyKey.
SetPresses Keys(std::vector<int32_t> keys)
{
    return [keys](ScreenPresses& p) {
        for (int32_t key : keys) {
            if (KeyMovesOn(key)) p.anyKey = 1;
            if (key == KEY_ESCAPE) p.escape = 1;
            if (key == KEY_P) p.keyP = 1;
            if (key == KEY_SPACE) p.space = 1;
            if (key == KEY_ENTER || key == KEY_KP_ENTER) p.enter = 1;
        }
    };
}

}  // namespace

TEST(FlowRules, StatesWithoutAHandlerAreReportedAndGoToTheMenu)
{
    struct {
        int32_t state;
        int32_t handled;
    } cases[] = {
        {INT32_MIN, 0}, {-1, 0}, {0, 0},  {1, 0},  {2, 1},  {3, 1},  {4, 0},  {5, 1},
        {6, 1},         {7, 1},  {8, 1},  {9, 1},  {10, 1}, {11, 1}, {12, 1}, {13, 1},
        {14, 1},        {15, 1}, {16, 1}, {17, 1}, {18, 1}, {19, 0}, {99, 0}, {INT32_MAX, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(GameStateHasHandler(c.state), c.handled) << c.state;
}

TEST(FlowRules, AScreenChangeIsAnyChangeButThoseWithinARunningGame)
{
    struct {
        int32_t before, after, change;
        const char* what;
    } cases[] = {
        {STATE_SERVE, STATE_PLAY, 0, "the serve"},
        {STATE_PLAY, STATE_LIFE_LOST, 0, "a lost life"},
        {STATE_PLAY, STATE_LEVEL_DONE, 0, "a cleared level"},
        {STATE_LEVEL_DONE, STATE_SERVE, 0, "the next level"},
        {STATE_MENU, STATE_MENU, 0, "a page of the menu"},
        {STATE_PLAY, STATE_MENU, 1, "a demo ended"},
        {STATE_PLAY, STATE_PAUSE, 1, "pause"},
        {STATE_PAUSE, STATE_PLAY, 1, "resume"},
        {STATE_PAUSE, STATE_MENU, 1, "pause left"},
        {STATE_PLAY, STATE_GAME_OVER, 1, "game over"},
        {STATE_GAME_OVER, STATE_HIGH_SCORES, 1, "game over to the table"},
        {STATE_GAME_OVER, STATE_MENU, 1, "duel result to the menu"},
        {STATE_HIGH_SCORES, STATE_SERVE, 1, "the table to a new game"},
        {STATE_MENU, STATE_SERVE, 1, "the menu starts a game"},
        {STATE_TITLE, STATE_MENU, 1, "title skipped"},
        {STATE_CREDITS, STATE_MENU, 1, "credits left"},
        {STATE_LEVEL_DONE, STATE_ENDING, 1, "the ending"},
        {STATE_ENDING, STATE_HIGH_SCORES, 1, "the ending to the table"},
        {0, STATE_MENU, 1, "an unknown state replaced by the menu"},
    };
    for (const auto& c : cases) EXPECT_EQ(IsScreenChange(c.before, c.after), c.change) << c.what;
}

TEST(FlowRules, AnyInputEndsADemoEscapeIncluded)
{
    struct {
        const char* what;
        SetPresses set;
        int32_t active;  // InputFrame.active: pointer or stick moved, steering or fire held ...
        int32_t ends;
    } cases[] = {
        {"nothing", [](ScreenPresses&) {}, 0, 0},
        {"escape", [](ScreenPresses& p) { p.escape = 1; }, 0, 1},
        {"a letter", [](ScreenPresses& p) { p.anyKey = 1; }, 0, 1},
        {"a click", [](ScreenPresses& p) { p.click = 1; }, 0, 1},
        {"pad X", [](ScreenPresses& p) { p.padAny = 1; }, 0, 1},
        {"the pointer moved", [](ScreenPresses&) {}, 1, 1},
    };
    for (const auto& c : cases) {
        InputFrame in;
        in.active = c.active;
        EXPECT_EQ(DemoInterrupted(Presses(c.set), in), c.ends) << c.what;
    }
}

TEST(FlowRules, TheGameOverTakesAPressFromHalfASecondOnAndLeavesAfterThree)
{
    struct {
        const char* what;
        SetPresses set;
        int32_t frames, leaves;
    } cases[] = {
        {"a key at once", [](ScreenPresses& p) { p.anyKey = 1; }, 1, 0},
        {"X", Keys({KEY_X}), 60, 1},
        {"a key at frame 29", [](ScreenPresses& p) { p.anyKey = 1; }, GAME_OVER_GUARD_FRAMES - 1,
         0},
        {"a key at frame 30", [](ScreenPresses& p) { p.anyKey = 1; }, GAME_OVER_GUARD_FRAMES, 1},
        {"a click", [](ScreenPresses& p) { p.click = 1; }, 60, 1},
        {"pad A", [](ScreenPresses& p) { p.padA = 1; }, 60, 1},
        {"pad B", [](ScreenPresses& p) { p.padB = 1; }, 60, 1},
        {"pad START", [](ScreenPresses& p) { p.padStart = 1; }, 60, 1},
        // F12 (a recording started) and modifiers are not "any key": anyKey stays 0.
        {"F12 or shift", Keys({KEY_F12, KEY_LEFT_SHIFT, KEY_RIGHT_SHIFT}), 60, 0},
        {"alt, control, caps lock", Keys({KEY_LEFT_ALT, KEY_RIGHT_CONTROL, KEY_CAPS_LOCK}), 60, 0},
        {"nothing for 3 s", [](ScreenPresses&) {}, GAME_OVER_FRAMES, 1},
        {"nothing before", [](ScreenPresses&) {}, GAME_OVER_FRAMES - 1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GameOverLeaves(Presses(c.set), c.frames), c.leaves) << c.what;
}

TEST(FlowRules, WhatResumesThePauseAndWhatLeavesIt)
{
    const SetPresses none = [](ScreenPresses&) {};
    struct {
        const char* what;
        SetPresses set;
        int32_t afterGuard;  // the pause's first 20 frames are over
        int32_t decision;
    } cases[] = {
        {"P",
         [](ScreenPresses& p) {
             p.keyP = 1;
             p.anyKey = 1;
         },
         1, PAUSE_RESUME},
        {"space",
         [](ScreenPresses& p) {
             p.space = 1;
             p.anyKey = 1;
         },
         1, PAUSE_RESUME},
        {"enter",
         [](ScreenPresses& p) {
             p.enter = 1;
             p.anyKey = 1;
         },
         1, PAUSE_RESUME},
        {"pad START",
         [](ScreenPresses& p) {
             p.padStart = 1;
             p.padAny = 1;
         },
         1, PAUSE_RESUME},
        {"pad A",
         [](ScreenPresses& p) {
             p.padA = 1;
             p.padAny = 1;
         },
         1, PAUSE_RESUME},
        {"click on the playfield", ClickAt(320.0f, 240.0f), 1, PAUSE_RESUME},
        {"click at its left edge", ClickAt(112.0f, 10.0f), 1, PAUSE_RESUME},
        {"click at its right edge", ClickAt(527.9f, 470.0f), 1, PAUSE_RESUME},
        // Steering keys (arrows, A, D, Q, F) and any other key only set anyKey.
        {"a steering or other key", [](ScreenPresses& p) { p.anyKey = 1; }, 1, PAUSE_STAY},
        {"F12, F9, shift (not even anyKey)", Keys({KEY_F12, KEY_F9, KEY_LEFT_SHIFT}), 1,
         PAUSE_STAY},
        {"P among them", Keys({KEY_F12, KEY_LEFT_SHIFT, KEY_P}), 1, PAUSE_RESUME},
        // The pointer never reaches the pause (PauseUpdate reads only presses).
        {"nothing pressed", none, 1, PAUSE_STAY},
        {"click on the left panel", ClickAt(100.0f, 240.0f), 1, PAUSE_STAY},
        {"click on the right panel", ClickAt(528.0f, 240.0f), 1, PAUSE_STAY},
        {"click in the bar below the canvas", ClickAt(320.0f, 481.0f), 1, PAUSE_STAY},
        {"pad X or the d-pad", [](ScreenPresses& p) { p.padAny = 1; }, 1, PAUSE_STAY},
        {"escape",
         [](ScreenPresses& p) {
             p.escape = 1;
             p.anyKey = 1;
         },
         1, PAUSE_LEAVE},
        {"pad B",
         [](ScreenPresses& p) {
             p.padB = 1;
             p.padAny = 1;
         },
         1, PAUSE_LEAVE},
        {"escape with space",
         [](ScreenPresses& p) {
             p.escape = 1;
             p.space = 1;
         },
         1, PAUSE_LEAVE},
        // In the first 20 frames nothing resumes, but Escape and B still leave.
        {"P at once", [](ScreenPresses& p) { p.keyP = 1; }, 0, PAUSE_STAY},
        {"click at once", ClickAt(320.0f, 240.0f), 0, PAUSE_STAY},
        {"pad START at once", [](ScreenPresses& p) { p.padStart = 1; }, 0, PAUSE_STAY},
        {"escape at once", [](ScreenPresses& p) { p.escape = 1; }, 0, PAUSE_LEAVE},
        {"pad B at once", [](ScreenPresses& p) { p.padB = 1; }, 0, PAUSE_LEAVE},
    };
    for (const auto& c : cases) {
        const int32_t guard = c.afterGuard ? 0 : PAUSE_GUARD_FRAMES;
        EXPECT_EQ(PauseUpdate(Presses(c.set), guard), c.decision) << c.what;
    }
    EXPECT_EQ(PauseUpdate(Presses([](ScreenPresses& p) { p.keyP = 1; }), 1), PAUSE_STAY)
        << "the last guarded frame";
}
