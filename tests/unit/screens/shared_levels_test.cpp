// shared_levels_test.cpp — the shared levels' page on key, pad and click snapshots: the
// mark, the order, the wants it hands the dispatcher (play, rate, send, replace,
// remove) and the way back to the "my levels" page.
#include <gtest/gtest.h>

#include "base/game_state.h"  // STATE_MENU
#include "screens/shared_levels.h"

// Hands StepSharedLevels one input snapshot per table row, each time on a fresh screen whose mark
// stands on row 3 of eight. The step writes its results into the screen: the order, the mark, and
// want fields that hold a row, or -1 when nothing is asked. Leaving comes back separately, as the
// returned transition, and the menu page is then read through ChoicesAfter.
TEST(SharedLevels, KeysPadAndClicksSetTheWants)
{
    struct Case {
        const char* what;
        SharedLevelsInput in;
        int32_t order, selection, play, rate, stars, replace, remove, upload, next;
    };
    // The setter runs after rows is set to 8, so a case can override the count, as the last one
    // does with 0.
    const auto in = [](auto set) {
        SharedLevelsInput i;
        i.rows = 8;
        set(i);
        return i;
    };
    const int32_t S = SCREEN_STAY;
    // Changing the order also sends the mark from row 3 back to row 0. Left from order 0 wraps
    // round to order 2.
    const Case cases[] = {
        {"down", in([](SharedLevelsInput& i) { i.down = 1; }), 0, 4, -1, -1, 0, -1, -1, 0, S},
        {"up", in([](SharedLevelsInput& i) { i.up = 1; }), 0, 2, -1, -1, 0, -1, -1, 0, S},
        {"right: most played", in([](SharedLevelsInput& i) { i.right = 1; }), 1, 0, -1, -1, 0, -1,
         -1, 0, S},
        {"left: best rated (round)", in([](SharedLevelsInput& i) { i.left = 1; }), 2, 0, -1, -1, 0,
         -1, -1, 0, S},
        {"enter plays the mark", in([](SharedLevelsInput& i) { i.play = 1; }), 0, 3, 3, -1, 0, -1,
         -1, 0, S},
        {"4 rates it", in([](SharedLevelsInput& i) { i.stars = 4; }), 0, 3, -1, 3, 4, -1, -1, 0, S},
        {"p replaces it", in([](SharedLevelsInput& i) { i.replace = 1; }), 0, 3, -1, -1, 0, 3, -1,
         0, S},
        {"delete removes it", in([](SharedLevelsInput& i) { i.remove = 1; }), 0, 3, -1, -1, 0, -1,
         3, 0, S},
        {"u sends the current level", in([](SharedLevelsInput& i) { i.upload = 1; }), 0, 3, -1, -1,
         0, -1, -1, 1, S},
        {"a click on another row marks it", in([](SharedLevelsInput& i) {
             i.click = 1;
             i.clickX = 200.0f;
             // Four pixels below the top of row 5, so inside it. The mark moves from 3 to 5, but
             // nothing is played yet.
             i.clickY = (float)(SHARED_ROW_Y + SHARED_ROW_PITCH * 5 + 4);
         }),
         0, 5, -1, -1, 0, -1, -1, 0, S},
        {"a click on the marked row plays it", in([](SharedLevelsInput& i) {
             i.click = 1;
             i.clickX = 200.0f;
             // Row 3 already has the mark, so this click asks for play.
             i.clickY = (float)(SHARED_ROW_Y + SHARED_ROW_PITCH * 3 + 4);
         }),
         0, 3, 3, -1, 0, -1, -1, 0, S},
        {"a click past the last row", in([](SharedLevelsInput& i) {
             i.click = 1;
             i.clickX = 200.0f;
             // Rows run from 0 to 7, so a click at row 9 leaves the mark alone.
             i.clickY = (float)(SHARED_ROW_Y + SHARED_ROW_PITCH * 9 + 4);
         }),
         0, 3, -1, -1, 0, -1, -1, 0, S},
        {"escape goes back", in([](SharedLevelsInput& i) { i.back = 1; }), 0, 3, -1, -1, 0, -1, -1,
         0, STATE_MENU},
        {"no rows: nothing to play or rate", in([](SharedLevelsInput& i) {
             // With no rows the mark falls from 3 to 0, and both wants stay at -1.
             i.rows = 0;
             i.play = 1;
             i.stars = 5;
         }),
         0, 0, -1, -1, 0, -1, -1, 0, S},
    };
    for (const Case& c : cases) {
        SharedLevelsScreen s;
        s.selection = 3;
        MenuChoices choices;
        const ScreenTransition t = StepSharedLevels(s, choices, c.in);
        EXPECT_EQ(s.order, c.order) << c.what;
        EXPECT_EQ(s.selection, c.selection) << c.what;
        EXPECT_EQ(s.wantPlay, c.play) << c.what;
        EXPECT_EQ(s.wantRate, c.rate) << c.what;
        // The stars count only together with a row to rate; the 0 in the other cases is not
        // compared.
        if (c.rate >= 0) {
            EXPECT_EQ(s.wantStars, c.stars) << c.what;
        }
        EXPECT_EQ(s.wantReplace, c.replace) << c.what;
        EXPECT_EQ(s.wantRemove, c.remove) << c.what;
        EXPECT_EQ(s.wantUpload, c.upload) << c.what;
        EXPECT_EQ(t.next, c.next) << c.what;
        if (c.next == STATE_MENU) {
            EXPECT_EQ(ChoicesAfter(choices, t).page, MENU_PAGE_CUSTOM);
        }
    }
}
