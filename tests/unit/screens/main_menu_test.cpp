// Main menu rules on key snapshots: grid navigation, back table, choice table, slider,
// idle demo and the pointer mapping into the letterboxed canvas.
#include <gtest/gtest.h>

#include "app/app.h"
#include "base/random.h"
#include "screens/main_menu.h"
#include "screens/menu_layout.h"

namespace {

MenuInput Keys(int left, int right, int up, int down) {
    MenuInput in;
    in.left = left;
    in.right = right;
    in.up = up;
    in.down = down;
    return in;
}

MenuInput PointerAt(int x, int y) {
    MenuInput in;
    in.pointerInside = 1;
    in.pointerX = x;
    in.pointerY = y;
    return in;
}

App MenuApp(int page) {
    App app;
    app.state = STATE_MENU;
    app.menuPage = page;
    return app;
}

}  // namespace

TEST(MainMenu, ArrowKeysToggleBitsOfTheGridAndJumpTheCursor)
{
    struct Case {
        int start;
        int left, right, up, down;
        int expected;
    } cases[] = {
        {-1, 0, 1, 0, 0, 1},  // no selection: keys act on button 0
        {-1, 0, 0, 0, 1, 2},
        {0, 1, 0, 0, 0, 1},   // left wraps within the row
        {3, 0, 0, 1, 0, 1},
        {2, 1, 1, 0, 0, 2},   // left and right cancel, but still count as a press
        {0, 1, 0, 1, 0, 3},   // combined presses
        {1, 1, 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        App app = MenuApp(1);
        MainMenu menu;
        menu.selection = c.start;
        menu.cursorX = 5;
        menu.cursorY = 5;
        menu.idleFrames = 77;
        const MenuOutcome out = StepMainMenu(app, menu, Keys(c.left, c.right, c.up, c.down));
        SCOPED_TRACE(testing::Message() << "start " << c.start);
        EXPECT_EQ(menu.selection, c.expected);
        EXPECT_EQ(menu.cursorX, MENU_BUTTONS[c.expected].x + 62);
        EXPECT_EQ(menu.cursorY, MENU_BUTTONS[c.expected].y + 63);
        EXPECT_EQ(menu.idleFrames, 0);
        EXPECT_EQ(out.chosen, 0);
        EXPECT_EQ(app.menuPage, 1);
    }
}

TEST(MainMenu, PointerHoversButtonsAndKeysWinOverHover)
{
    App app = MenuApp(1);
    MainMenu menu;
    StepMainMenu(app, menu, PointerAt(400, 300));  // inside button 3
    EXPECT_EQ(menu.selection, 3);
    StepMainMenu(app, menu, PointerAt(319, 200));  // in the gap between 0 and 1
    EXPECT_EQ(menu.selection, 3) << "no hovered button leaves the selection";
    MenuInput in = PointerAt(200, 150);            // hovers 0, but right is pressed
    in.right = 1;
    StepMainMenu(app, menu, in);
    EXPECT_EQ(menu.selection, 2) << "3 xor 1";
}

TEST(MainMenu, BackTableAndQuit)
{
    struct Case {
        int page, players, expectedPage, quits;
    } cases[] = {
        {1, 1, 1, 1}, {2, 1, 1, 0}, {3, 2, 2, 0}, {4, 1, 2, 0}, {4, 2, 3, 0},
        {5, 1, 4, 0}, {6, 1, 1, 0}, {7, 2, 3, 0}, {9, 1, 1, 1},  // 9 is corrected to page 1 first
    };
    for (const Case& c : cases) {
        App app = MenuApp(c.page);
        app.players = c.players;
        MainMenu menu;
        menu.idleFrames = 300;
        MenuInput in = Keys(0, 1, 0, 0);
        in.back = 1;
        in.confirm = 1;  // back owns the frame: no move, no choice
        StepMainMenu(app, menu, in);
        SCOPED_TRACE(testing::Message() << "page " << c.page << " players " << c.players);
        EXPECT_EQ(app.menuPage, c.expectedPage);
        EXPECT_EQ(app.quit, c.quits);
        EXPECT_EQ(menu.selection, -1);
        EXPECT_EQ(menu.idleFrames, 0);
        EXPECT_EQ(app.state, STATE_MENU);
    }
}

TEST(MainMenu, ChoiceTable)
{
    struct Case {
        int page, button, players;
        // expected afterwards
        int state, menuPage, appPlayers, duel, control, world, skill, coop, quit;
    } cases[] = {
        {1, 0, 1, STATE_MENU, 2, 1, 0, 1, 0, 2, 0, 0},
        {1, 2, 1, STATE_MENU, 6, 1, 0, 1, 0, 2, 0, 0},
        {1, 3, 1, STATE_MENU, 1, 1, 0, 1, 0, 2, 0, 1},
        {2, 0, 2, STATE_MENU, 4, 1, 0, 1, 0, 2, 0, 0},
        {2, 1, 1, STATE_MENU, 3, 2, 0, 1, 0, 2, 0, 0},
        {2, 2, 1, STATE_MENU, 3, 2, 1, 1, 0, 2, 0, 0},
        {2, 3, 1, STATE_MENU, 1, 1, 0, 1, 0, 2, 0, 0},
        {3, 0, 2, STATE_MENU, 4, 2, 0, 0, 0, 2, 0, 0},
        {3, 1, 2, STATE_MENU, 4, 2, 0, 1, 0, 2, 0, 0},
        {3, 2, 2, STATE_MENU, 7, 2, 0, 2, 0, 2, 0, 0},
        {3, 3, 2, STATE_MENU, 2, 2, 0, 1, 0, 2, 0, 0},
        {4, 0, 1, STATE_MENU, 5, 1, 0, 1, 0, 2, 0, 0},
        {4, 1, 1, STATE_MENU, 5, 1, 0, 1, 1, 2, 0, 0},
        {4, 2, 1, STATE_MENU, 4, 1, 0, 1, 0, 2, 0, 0},  // empty button: nothing
        {4, 3, 1, STATE_MENU, 2, 1, 0, 1, 0, 2, 0, 0},
        {4, 3, 2, STATE_MENU, 3, 2, 0, 1, 0, 2, 0, 0},
        {5, 0, 1, STATE_SERVE, 5, 1, 0, 1, 0, 1, 0, 0},
        {5, 1, 1, STATE_SERVE, 5, 1, 0, 1, 0, 2, 0, 0},
        {5, 2, 1, STATE_SERVE, 5, 1, 0, 1, 0, 4, 0, 0},
        {5, 3, 1, STATE_MENU, 4, 1, 0, 1, 0, 2, 0, 0},
        {6, 0, 1, STATE_HIGH_SCORES, 6, 1, 0, 1, 0, 2, 0, 0},
        {6, 1, 1, STATE_HIGH_SCORES, 6, 1, 0, 1, 0, 2, 1, 0},
        {6, 2, 1, STATE_CREDITS, 6, 1, 0, 1, 0, 2, 0, 0},
        {6, 3, 1, STATE_MENU, 1, 1, 0, 1, 0, 2, 0, 0},
        {7, 0, 2, STATE_MENU, 4, 2, 0, 1, 0, 2, 0, 0},
        {7, 1, 2, STATE_MENU, 4, 2, 0, 1, 0, 2, 0, 0},
        {7, 2, 2, STATE_MENU, 7, 2, 0, 1, 0, 2, 0, 0},  // empty button: nothing
        {7, 3, 2, STATE_MENU, 3, 2, 0, 1, 0, 2, 0, 0},
    };
    for (const Case& c : cases) {
        App app = MenuApp(c.page);
        app.players = c.players;
        app.demo = 1;
        MainMenu menu;
        menu.selection = c.button;
        MenuInput in;
        in.confirm = 1;
        const MenuOutcome out = StepMainMenu(app, menu, in);
        SCOPED_TRACE(testing::Message() << "page " << c.page << " button " << c.button);
        EXPECT_EQ(out.chosen, 1) << "every confirmed button sounds, also an empty one";
        EXPECT_EQ(app.state, c.state);
        EXPECT_EQ(app.menuPage, c.menuPage);
        EXPECT_EQ(app.players, c.appPlayers);
        EXPECT_EQ(app.duel, c.duel);
        EXPECT_EQ(app.player2Control, c.control);
        EXPECT_EQ(app.world, c.world);
        EXPECT_EQ(app.skill, c.skill);
        EXPECT_EQ(app.coopScores, c.coop);
        EXPECT_EQ(app.quit, c.quit);
        EXPECT_EQ(app.demo, c.page == 1 && c.button == 0 ? 0 : 1);
        EXPECT_EQ(menu.selection, c.button) << "the selection survives the page change";
    }
}

// Skips generator steps until two consecutive 0..1 draws differ, so the order of the
// players and world draws shows in the result. Returns the two draws.
static void SeedWithDifferentDraws(int& first, int& second) {
    for (int skip = 0; skip < 64; skip++) {
        SeedRandom();
        for (int i = 0; i < skip; i++) RandomStep();
        first = (int)RandomUpTo(1);
        second = (int)RandomUpTo(1);
        if (first != second) {
            SeedRandom();
            for (int i = 0; i < skip; i++) RandomStep();
            return;
        }
    }
    FAIL() << "no differing draws";
}

TEST(MainMenu, DemoButtonDrawsPlayersBeforeWorldAndKeepsPlayerTwoControl)
{
    int first = 0, second = 0;
    SeedWithDifferentDraws(first, second);
    App app = MenuApp(1);
    app.player2Control = 2;
    app.skill = 4;
    app.duel = 1;
    MainMenu menu;
    menu.selection = 1;
    MenuInput in;
    in.confirm = 1;
    StepMainMenu(app, menu, in);
    EXPECT_EQ(app.state, STATE_PLAY);
    EXPECT_EQ(app.demo, 1);
    EXPECT_EQ(app.players, 1 + first);
    EXPECT_EQ(app.world, second);
    EXPECT_EQ(app.skill, 2);
    EXPECT_EQ(app.duel, 0);
    EXPECT_EQ(app.player2Control, 2);
}

TEST(MainMenu, IdleDemoAfter600QuietFrames)
{
    int first = 0, second = 0;
    App app = MenuApp(3);
    app.player2Control = 1;
    MainMenu menu;
    const MenuInput quiet;
    // The first frame sees the cursor (320, 240) differ from lastCursor (0, 0).
    StepMainMenu(app, menu, quiet);
    EXPECT_EQ(menu.idleFrames, 0);
    for (int i = 0; i < 599; i++) StepMainMenu(app, menu, quiet);
    EXPECT_EQ(menu.idleFrames, 599);
    EXPECT_EQ(app.state, STATE_MENU);

    // Inputs that reset the counter without moving the cursor.
    MenuInput click;
    click.click = 1;  // outside every button: no choice
    StepMainMenu(app, menu, click);
    EXPECT_EQ(menu.idleFrames, 0);
    MenuInput pad;
    pad.padActivity = 1;
    for (int i = 0; i < 10; i++) StepMainMenu(app, menu, quiet);
    StepMainMenu(app, menu, pad);
    EXPECT_EQ(menu.idleFrames, 0);
    StepMainMenu(app, menu, PointerAt(321, 240));  // a moved cursor resets too
    EXPECT_EQ(menu.idleFrames, 0);

    for (int i = 0; i < 599; i++) StepMainMenu(app, menu, quiet);
    SeedWithDifferentDraws(first, second);
    MenuInput confirm;
    confirm.confirm = 1;  // the demo frame ends before any choice
    menu.selection = 3;
    const MenuOutcome out = StepMainMenu(app, menu, confirm);
    EXPECT_EQ(out.chosen, 0);
    EXPECT_EQ(app.state, STATE_PLAY);
    EXPECT_EQ(app.demo, 1);
    EXPECT_EQ(app.player2Control, 0);
    EXPECT_EQ(app.players, 1 + first);
    EXPECT_EQ(app.world, second);
    EXPECT_EQ(app.duel, 0);
    EXPECT_EQ(app.skill, 2);
    EXPECT_EQ(app.menuPage, 3);
    EXPECT_EQ(menu.idleFrames, 0);
}

TEST(MainMenu, ClicksChooseTheButtonUnderTheCursorOnly)
{
    // A click outside all buttons does nothing, even with a confirm key.
    App app = MenuApp(1);
    MainMenu menu;
    menu.selection = 0;
    MenuInput in = PointerAt(100, 100);
    in.click = 1;
    in.confirm = 1;
    EXPECT_EQ(StepMainMenu(app, menu, in).chosen, 0);
    EXPECT_EQ(app.menuPage, 1);

    // A click outside the canvas acts on the last cursor position inside it.
    StepMainMenu(app, menu, PointerAt(330, 150));  // over button 1 (demo)
    MenuInput outside;
    outside.click = 1;
    app.menuPage = 6;
    const MenuOutcome out = StepMainMenu(app, menu, outside);
    EXPECT_EQ(out.chosen, 1);
    EXPECT_EQ(out.button, 1);
    EXPECT_EQ(app.state, STATE_HIGH_SCORES);
    EXPECT_EQ(app.coopScores, 1);
}

TEST(MainMenu, SliderSetsTheMusicVolumeAndOwnsTheFrame)
{
    struct Case {
        int x, y, expected;
    } cases[] = {{442, 449, 0}, {470, 460, 28}, {503, 477, 61}, {504, 460, 20}, {470, 478, 20}};
    for (const Case& c : cases) {
        App app = MenuApp(1);
        app.musicVolume = 20;
        MainMenu menu;
        menu.idleFrames = 100;
        menu.lastCursorX = c.x;
        menu.lastCursorY = c.y;
        menu.selection = 0;
        MenuInput in = PointerAt(c.x, c.y);
        in.mouseDown = 1;
        in.confirm = 1;
        const MenuOutcome out = StepMainMenu(app, menu, in);
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(app.musicVolume, c.expected);
        const int onSlider = c.expected != 20;
        EXPECT_EQ(out.chosen, onSlider ? 0 : 1);
        if (onSlider) {
            EXPECT_EQ(menu.idleFrames, 0);
        }
    }
}

TEST(MainMenu, PointerMapsThroughTheLetterbox)
{
    struct Case {
        float wx, wy;
        int w, h;
        int inside;
        float cx, cy;
    } cases[] = {
        {0.0f, 32.0f, 1280, 1024, 1, 0.0f, 0.0f},        // 2x, bars of 32 above and below
        {1279.9f, 991.0f, 1280, 1024, 1, 639.5f, 479.5f}, // truncated before mapping
        {640.0f, 31.0f, 1280, 1024, 0, 320.0f, -0.5f},    // in the upper bar
        {640.0f, 992.0f, 1280, 1024, 0, 320.0f, 480.0f},
        {171.0f, 0.0f, 1366, 768, 1, 0.0f, 0.0f},         // 1.6x, bars of 171 left and right
        {170.0f, 10.0f, 1366, 768, 0, -0.625f, 6.25f},
    };
    for (const Case& c : cases) {
        float x = 0.0f, y = 0.0f;
        SCOPED_TRACE(testing::Message() << c.wx << "," << c.wy << " in " << c.w << "x" << c.h);
        EXPECT_EQ(MenuPointerToCanvas(c.wx, c.wy, c.w, c.h, x, y), c.inside);
        EXPECT_FLOAT_EQ(x, c.cx);
        EXPECT_FLOAT_EQ(y, c.cy);
    }
}

TEST(MenuLayout, PagePicturesLieInsideTheSheetAndButtonsInsideTheirPicture)
{
    for (int p = 0; p < MENU_PICTURE_COUNT; p++) {
        const MenuPoint s = MENU_PICTURE_SOURCE[p];
        EXPECT_LE(s.x + MENU_PICTURE_WIDTH, MENU_SHEET_WIDTH);
        EXPECT_LE(s.y + MENU_PICTURE_HEIGHT, MENU_HEADER_SOURCE.y) << "pictures stay above the header";
    }
    for (int b = 0; b < MENU_BUTTON_COUNT; b++) {
        const MenuPoint c = MenuButtonCentreInPicture(b);
        EXPECT_GT(c.x - 58, 0);
        EXPECT_LT(c.x + 58, MENU_PICTURE_WIDTH);
        EXPECT_GT(c.y - 58, 0);
        EXPECT_LT(c.y + 58, MENU_PICTURE_HEIGHT);
    }
}
