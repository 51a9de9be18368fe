// The dispatcher's rules between screens: which GameState numbers have a handler, which
// changes take the player to another screen (and so hold the inputs down over), what
// ends a demo and leaves a game over (the pause menu has its own table of cases).
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/app.h"
#include "input/input_decode.h"  // KeyMovesOn
#include "raylib.h"              // KEY_* codes

namespace {

using SetPresses = std::function<void(ScreenPresses&)>;

// The setter runs on a fresh ScreenPresses, so a table row names only the fields it presses and
// nothing carries over from the row before. The rows called "nothing" rely on a default
// ScreenPresses holding no press at all.
ScreenPresses Presses(const SetPresses& set)
{
    ScreenPresses p;
    set(p);
    return p;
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
        {INT32_MIN, 0}, {-1, 0}, {0, 0},  {1, 0},         {2, 1},  {3, 1},  {4, 0},
        {5, 1},         {6, 1},  {7, 1},  {8, 1},         {9, 1},  {10, 1}, {11, 1},
        {12, 1},        {13, 1}, {14, 1}, {15, 1},        {16, 1}, {17, 1}, {18, 1},
        {19, 1},        {20, 0}, {99, 0}, {INT32_MAX, 0},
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
        {STATE_PAUSE, STATE_CONTROLS, 1, "the controls page over the pause"},
        {STATE_CONTROLS, STATE_PAUSE, 1, "back from it"},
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
    // Two separate inputs can end the demo: a press in ScreenPresses, or InputFrame.active. The
    // last row sets no press and only active, so a version that looked at the presses alone would
    // fail there.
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
