// Main menu rules on key snapshots: grid navigation, a pointer that takes the selection
// only when it moves, back table and the question before quitting, choice table, a
// player with only a pad, slider and volume keys, idle demo, the pointer mapping into
// the letterboxed canvas, and where the page titles and labels land in every language.
#include <gtest/gtest.h>

#include <initializer_list>

#include "audio/sfx_bank.h"
#include "base/random.h"
#include "program_records.h"
#include "render/bitmap_font.h"
#include "render/texts.h"
#include "screens/main_menu.h"
#include "screens/menu_layout.h"

namespace {

// The presses of one frame as the devices make them: key codes that went down and
// gamepad-0 buttons that went down.
ScreenDevices Presses(std::initializer_list<int> keys, std::initializer_list<int> padButtons = {})
{
    ScreenDevices d;
    for (int k : keys) d.keys[d.keyCount++] = k;
    d.padAvailable = padButtons.size() > 0 ? 1 : 0;
    for (int b : padButtons) d.padPressed[b] = 1;
    return d;
}
MenuInput Pad(int button)
{
    return MenuKeysFromDevices(Presses({}, {button}));
}
MenuInput Key(int key)
{
    return MenuKeysFromDevices(Presses({key}));
}

MenuInput Keys(int left, int right, int up, int down)
{
    MenuInput in;
    in.left = left;
    in.right = right;
    in.up = up;
    in.down = down;
    return in;
}

// A pointer that moved to (x, y) in this frame.
MenuInput PointerAt(int x, int y)
{
    MenuInput in;
    in.pointerInside = 1;
    in.pointerMoved = 1;
    in.pointerX = x;
    in.pointerY = y;
    return in;
}
// A pointer resting at (x, y): no motion in this frame.
MenuInput RestingAt(int x, int y)
{
    MenuInput in = PointerAt(x, y);
    in.pointerMoved = 0;
    return in;
}

// What a frame's confirm chose: chosen 1 and the button, as menu.chosen says.
struct Chosen {
    int32_t chosen;
    int32_t button;
};

// One menu frame, its transition applied to the records as the dispatcher applies it.
Chosen Step(ProgramRecords& app, MainMenu& menu, const MenuInput& in)
{
    const ScreenTransition t = StepMainMenu(menu, app.choices, app.settings, app.random, in);
    ApplyTransition(app, t);
    if (menu.chosen >= 0) {
        EXPECT_EQ(t.sound, SFX_OPTIONON) << "a choice clicks";
        EXPECT_EQ(t.waitForRelease, 1) << "and holds the press over";
    }
    return {menu.chosen >= 0 ? 1 : 0, menu.chosen};
}

ProgramRecords MenuApp(int page)
{
    ProgramRecords app;
    app.state = STATE_MENU;
    app.choices.page = page;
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
        {0, 1, 0, 0, 0, 1},  // left wraps within the row
        {3, 0, 0, 1, 0, 1},
        {2, 1, 1, 0, 0, 2},  // left and right cancel, but still count as a press
        {0, 1, 0, 1, 0, 3},  // combined presses
        {1, 1, 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        ProgramRecords app = MenuApp(1);
        MainMenu menu;
        menu.selection = c.start;
        menu.cursorX = 5;
        menu.cursorY = 5;
        menu.idleFrames = 77;
        const Chosen out = Step(app, menu, Keys(c.left, c.right, c.up, c.down));
        SCOPED_TRACE(testing::Message() << "start " << c.start);
        EXPECT_EQ(menu.selection, c.expected);
        EXPECT_EQ(menu.cursorX, MENU_BUTTONS[c.expected].x + 62);
        EXPECT_EQ(menu.cursorY, MENU_BUTTONS[c.expected].y + 63);
        EXPECT_EQ(menu.idleFrames, 0);
        EXPECT_EQ(out.chosen, 0);
        EXPECT_EQ(app.choices.page, 1);
    }
}

TEST(MainMenu, PointerHoversButtonsAndKeysWinOverHover)
{
    ProgramRecords app = MenuApp(1);
    MainMenu menu;
    Step(app, menu, PointerAt(400, 300));  // inside button 3
    EXPECT_EQ(menu.selection, 3);
    Step(app, menu, PointerAt(319, 200));  // in the gap between 0 and 1
    EXPECT_EQ(menu.selection, 3) << "no hovered button leaves the selection";
    MenuInput in = PointerAt(200, 150);  // hovers 0, but right is pressed
    in.right = 1;
    Step(app, menu, in);
    EXPECT_EQ(menu.selection, 2) << "3 xor 1";
}

TEST(MainMenu, BackTableAndTheQuestionOnPageOne)
{
    struct Case {
        int page, players, expectedPage, asks;
    } cases[] = {
        {1, 1, 1, 1}, {2, 1, 1, 0}, {3, 2, 2, 0}, {4, 1, 2, 0}, {4, 2, 3, 0},
        {5, 1, 4, 0}, {6, 1, 1, 0}, {7, 2, 3, 0}, {9, 1, 1, 1},  // 9 is corrected to page 1 first
    };
    for (const Case& c : cases) {
        ProgramRecords app = MenuApp(c.page);
        app.choices.players = c.players;
        MainMenu menu;
        menu.idleFrames = 300;
        MenuInput in = Keys(0, 1, 0, 0);
        in.back = 1;
        in.confirm = 1;  // back owns the frame: no move, no choice
        Step(app, menu, in);
        SCOPED_TRACE(testing::Message() << "page " << c.page << " players " << c.players);
        EXPECT_EQ(app.choices.page, c.expectedPage);
        EXPECT_EQ(menu.quitAsked, c.asks);
        EXPECT_EQ(app.quit, 0) << "Escape never simply quits";
        EXPECT_EQ(menu.selection, -1);
        EXPECT_EQ(menu.idleFrames, 0);
        EXPECT_EQ(app.state, STATE_MENU);
    }
}

TEST(MainMenu, ARestingPointerLeavesTheSelectionToTheKeys)
{
    ProgramRecords app = MenuApp(1);
    MainMenu menu;
    const MenuPoint play = MenuButtonCentre(0);
    Step(app, menu, PointerAt(play.x, play.y));  // the pointer comes to rest on "play"
    EXPECT_EQ(menu.selection, 0);
    for (int i = 0; i < 5; i++) Step(app, menu, RestingAt(play.x, play.y));
    MenuInput down = Key(KEY_DOWN);
    down.pointerInside = 1;
    down.pointerX = play.x;
    down.pointerY = play.y;
    Step(app, menu, down);
    EXPECT_EQ(menu.selection, 2);
    for (int i = 0; i < 5; i++) Step(app, menu, RestingAt(play.x, play.y));
    EXPECT_EQ(menu.selection, 2) << "the pointer at rest does not take the selection back";
    EXPECT_EQ(menu.cursorX, MenuButtonCentre(2).x) << "the cursor stays where the key put it";
    EXPECT_EQ(menu.cursorY, MenuButtonCentre(2).y);
    MenuInput enter = Key(KEY_ENTER);
    enter.pointerInside = 1;
    enter.pointerX = play.x;
    enter.pointerY = play.y;
    const Chosen out = Step(app, menu, enter);
    EXPECT_EQ(out.button, 2);
    EXPECT_EQ(app.choices.page, 6)
        << "Enter opens what Down selected, not the button under the pointer";

    // A move of one pixel, or a click at rest, hands the selection back to the pointer.
    app.choices.page = MENU_PAGE_MAIN;
    Step(app, menu, PointerAt(play.x + 1, play.y));
    EXPECT_EQ(menu.selection, 0);
    Step(app, menu, Key(KEY_DOWN));
    MenuInput click = RestingAt(play.x + 1, play.y);
    click.click = 1;
    const Chosen clicked = Step(app, menu, click);
    EXPECT_EQ(clicked.button, 0);
    EXPECT_EQ(app.choices.page, 2);
}

TEST(MainMenu, QuitQuestionIsAnsweredByASecondBackOrAConfirm)
{
    struct Case {
        const char* what;
        MenuInput answer;
        int quits, stillAsked;
    };
    MenuInput click = RestingAt(MenuButtonCentre(1).x, MenuButtonCentre(1).y);
    click.click = 1;
    const Case cases[] = {
        {"Escape again", Key(KEY_ESCAPE), 1, 0},
        {"Enter", Key(KEY_ENTER), 1, 0},
        {"Space", Key(KEY_SPACE), 1, 0},
        {"pad B again", Pad(GAMEPAD_BUTTON_RIGHT_FACE_RIGHT), 1, 0},
        {"pad A", Pad(GAMEPAD_BUTTON_RIGHT_FACE_DOWN), 1, 0},
        {"pad START", Pad(GAMEPAD_BUTTON_MIDDLE_RIGHT), 1, 0},
        {"Down cancels and does not move", Key(KEY_DOWN), 0, 0},
        {"a letter cancels", Key(KEY_Q), 0, 0},
        {"pad d-pad cancels", Pad(GAMEPAD_BUTTON_LEFT_FACE_UP), 0, 0},
        {"a click cancels and chooses nothing", click, 0, 0},
        {"F12 (a recording) is no answer", Key(KEY_F12), 0, 1},
        {"a moving pointer is no answer", PointerAt(20, 20), 0, 1},
        {"nothing", MenuInput{}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramRecords app = MenuApp(1);
        MainMenu menu;
        menu.selection = 3;
        Step(app, menu, Key(KEY_ESCAPE));
        ASSERT_EQ(menu.quitAsked, 1);
        EXPECT_EQ(app.quit, 0);
        const Chosen out = Step(app, menu, c.answer);
        EXPECT_EQ(app.quit, c.quits);
        EXPECT_EQ(menu.quitAsked, c.stillAsked);
        EXPECT_EQ(out.chosen, 0);
        EXPECT_EQ(app.choices.page, 1);
        EXPECT_EQ(app.state, STATE_MENU);
        if (!c.quits && !c.stillAsked) {
            EXPECT_EQ(menu.selection, 3) << "the cancelling press does nothing else";
        }
    }

    // Unanswered, the question goes with the idle demo.
    ProgramRecords app = MenuApp(1);
    MainMenu menu;
    Step(app, menu, Key(KEY_ESCAPE));
    for (int i = 0; i < MENU_IDLE_DEMO_FRAMES + 1 && app.state == STATE_MENU; i++)
        Step(app, menu, MenuInput{});
    EXPECT_EQ(app.state, STATE_PLAY);
    EXPECT_EQ(menu.quitAsked, 0);
    EXPECT_EQ(app.quit, 0);
}

TEST(MainMenu, KeysAndPadButtonsDecodeIntoTheSnapshot)
{
    struct Case {
        const char* what;
        MenuInput in;
        int back, left, right, up, down, confirm, padActivity, volumeDown, volumeUp;
    } cases[] = {
        {"Escape", Key(KEY_ESCAPE), 1, 0, 0, 0, 0, 0, 0, 0, 0},
        {"Left", Key(KEY_LEFT), 0, 1, 0, 0, 0, 0, 0, 0, 0},
        {"A", Key(KEY_A), 0, 1, 0, 0, 0, 0, 0, 0, 0},
        {"D", Key(KEY_D), 0, 0, 1, 0, 0, 0, 0, 0, 0},
        {"W", Key(KEY_W), 0, 0, 0, 1, 0, 0, 0, 0, 0},
        {"S", Key(KEY_S), 0, 0, 0, 0, 1, 0, 0, 0, 0},
        {"Enter", Key(KEY_ENTER), 0, 0, 0, 0, 0, 1, 0, 0, 0},
        {"keypad Enter", Key(KEY_KP_ENTER), 0, 0, 0, 0, 0, 1, 0, 0, 0},
        {"Space", Key(KEY_SPACE), 0, 0, 0, 0, 0, 1, 0, 0, 0},
        {"-", Key(KEY_MINUS), 0, 0, 0, 0, 0, 0, 0, 1, 0},
        {"+", Key(KEY_EQUAL), 0, 0, 0, 0, 0, 0, 0, 0, 1},
        {"pad B", Pad(GAMEPAD_BUTTON_RIGHT_FACE_RIGHT), 1, 0, 0, 0, 0, 0, 0, 0, 0},
        {"d-pad left", Pad(GAMEPAD_BUTTON_LEFT_FACE_LEFT), 0, 1, 0, 0, 0, 0, 0, 0, 0},
        {"d-pad right", Pad(GAMEPAD_BUTTON_LEFT_FACE_RIGHT), 0, 0, 1, 0, 0, 0, 0, 0, 0},
        {"d-pad up", Pad(GAMEPAD_BUTTON_LEFT_FACE_UP), 0, 0, 0, 1, 0, 0, 0, 0, 0},
        {"d-pad down", Pad(GAMEPAD_BUTTON_LEFT_FACE_DOWN), 0, 0, 0, 0, 1, 0, 0, 0, 0},
        {"pad A", Pad(GAMEPAD_BUTTON_RIGHT_FACE_DOWN), 0, 0, 0, 0, 0, 1, 1, 0, 0},
        {"pad START", Pad(GAMEPAD_BUTTON_MIDDLE_RIGHT), 0, 0, 0, 0, 0, 1, 1, 0, 0},
        {"left shoulder", Pad(GAMEPAD_BUTTON_LEFT_TRIGGER_1), 0, 0, 0, 0, 0, 0, 0, 1, 0},
        {"right shoulder", Pad(GAMEPAD_BUTTON_RIGHT_TRIGGER_1), 0, 0, 0, 0, 0, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.in.back, c.back);
        EXPECT_EQ(c.in.left, c.left);
        EXPECT_EQ(c.in.right, c.right);
        EXPECT_EQ(c.in.up, c.up);
        EXPECT_EQ(c.in.down, c.down);
        EXPECT_EQ(c.in.confirm, c.confirm);
        EXPECT_EQ(c.in.padActivity, c.padActivity);
        EXPECT_EQ(c.in.volumeDown, c.volumeDown);
        EXPECT_EQ(c.in.volumeUp, c.volumeUp);
        EXPECT_EQ(c.in.anyPress, 1);
    }
    // A pad that is not connected presses nothing.
    ScreenDevices unplugged = Presses({}, {GAMEPAD_BUTTON_RIGHT_FACE_DOWN});
    unplugged.padAvailable = 0;
    const MenuInput none = MenuKeysFromDevices(unplugged);
    EXPECT_EQ(none.confirm + none.anyPress, 0);
    EXPECT_EQ(Key(KEY_LEFT_SHIFT).anyPress, 0) << "a modifier alone is no press";
    // A stick held beyond its dead zone keeps the idle timer back (the demo would end
    // on it at once), without being a press.
    ScreenDevices stick = Presses({});
    stick.padAvailable = 1;
    stick.padStickMoved = 1;
    EXPECT_EQ(MenuKeysFromDevices(stick).padActivity, 1);
    EXPECT_EQ(MenuKeysFromDevices(stick).anyPress, 0);
    stick.padAvailable = 0;
    EXPECT_EQ(MenuKeysFromDevices(stick).padActivity, 0);
}

TEST(MainMenu, APadAloneReachesEveryPageTheVolumeAndQuits)
{
    ProgramRecords app = MenuApp(1);
    app.settings.musicVolume = 32;
    MainMenu menu;
    const int A = GAMEPAD_BUTTON_RIGHT_FACE_DOWN, B = GAMEPAD_BUTTON_RIGHT_FACE_RIGHT;
    const int DOWN = GAMEPAD_BUTTON_LEFT_FACE_DOWN;
    const int RIGHT = GAMEPAD_BUTTON_LEFT_FACE_RIGHT, START = GAMEPAD_BUTTON_MIDDLE_RIGHT;
    // No selection: the first press acts on button 0; RIGHT gives 1, RIGHT again 0.
    Step(app, menu, Pad(RIGHT));
    Step(app, menu, Pad(RIGHT));
    EXPECT_EQ(menu.selection, 0);
    Step(app, menu, Pad(A));  // play
    EXPECT_EQ(app.choices.page, 2);
    // Every page opens on its first button.
    Step(app, menu, Pad(RIGHT));  // 0 -> 1
    Step(app, menu, Pad(A));      // two players coop
    EXPECT_EQ(app.choices.page, 3);
    Step(app, menu, Pad(DOWN));   // 0 -> 2 (joystick)
    Step(app, menu, Pad(START));  // START confirms too
    EXPECT_EQ(app.choices.page, 7);
    EXPECT_EQ(app.choices.player2Control, 2);
    Step(app, menu, Pad(A));  // analogic, the first button
    EXPECT_EQ(app.choices.page, 4);
    Step(app, menu, Pad(A));  // space
    EXPECT_EQ(app.choices.page, 5);
    Step(app, menu, Pad(B));
    EXPECT_EQ(app.choices.page, 4);
    Step(app, menu, Pad(B));
    EXPECT_EQ(app.choices.page, 3);
    Step(app, menu, Pad(B));
    EXPECT_EQ(app.choices.page, 2);
    Step(app, menu, Pad(B));
    EXPECT_EQ(app.choices.page, 1);
    Step(app, menu, Pad(DOWN));  // 0 -> 2 (miscellaneous)
    Step(app, menu, Pad(A));
    EXPECT_EQ(app.choices.page, 6);
    Step(app, menu, Pad(RIGHT));  // 0 -> 1 (high scores coop)
    Step(app, menu, Pad(A));
    EXPECT_EQ(app.state, STATE_HIGH_SCORES);
    EXPECT_EQ(app.choices.coopScores, 1);

    app.state = STATE_MENU;
    Step(app, menu, Pad(GAMEPAD_BUTTON_LEFT_TRIGGER_1));
    EXPECT_EQ(app.settings.musicVolume, 32 - MENU_VOLUME_STEP);
    for (int i = 0; i < 20; i++) Step(app, menu, Pad(GAMEPAD_BUTTON_RIGHT_TRIGGER_1));
    EXPECT_EQ(app.settings.musicVolume, 64) << "kept within 0..64";
    for (int i = 0; i < 20; i++) Step(app, menu, Pad(GAMEPAD_BUTTON_LEFT_TRIGGER_1));
    EXPECT_EQ(app.settings.musicVolume, 0);

    Step(app, menu, Pad(B));  // page 6 back to page 1
    Step(app, menu, Pad(B));  // the question
    EXPECT_EQ(app.quit, 0);
    Step(app, menu, Pad(B));
    EXPECT_EQ(app.quit, 1);
}

TEST(MainMenu, ChoiceTable)
{
    struct Case {
        int page, button, players;
        // expected afterwards
        int state, menuPage, appPlayers, duel, control, world, skill, coop, quit;
    } cases[] = {
        {1, 0, 1, STATE_MENU, 2, 1, 0, 1, 0, 2, 0, 0},
        {1, 1, 1, STATE_MENU, MENU_PAGE_SETTINGS, 1, 0, 1, 0, 2, 0, 0},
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
        {4, 2, 1, STATE_MENU, 8, 1, 0, 1, 0, 2, 0, 0},  // the player's own world: its page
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
        {8, 0, 1, STATE_EDITOR, 8, 1, 0, 1, 0, 2, 0, 0},  // no level in the pack: make one
        {8, 1, 1, STATE_EDITOR, 8, 1, 0, 1, 0, 2, 0, 0},
        {8, 2, 1, STATE_SHARED_LEVELS, 8, 1, 0, 1, 0, 2, 0, 0},  // the shared levels
        {8, 3, 1, STATE_MENU, 4, 1, 0, 1, 0, 2, 0, 0},
    };
    for (const Case& c : cases) {
        ProgramRecords app = MenuApp(c.page);
        app.choices.players = c.players;
        MainMenu menu;
        menu.selection = c.button;
        MenuInput in;
        in.confirm = 1;
        const Chosen out = Step(app, menu, in);
        SCOPED_TRACE(testing::Message() << "page " << c.page << " button " << c.button);
        EXPECT_EQ(out.chosen, 1) << "every confirmed button sounds, also an empty one";
        EXPECT_EQ(app.state, c.state);
        EXPECT_EQ(app.choices.page, c.menuPage);
        EXPECT_EQ(app.choices.players, c.appPlayers);
        EXPECT_EQ(app.choices.duel, c.duel);
        EXPECT_EQ(app.choices.player2Control, c.control);
        EXPECT_EQ(app.choices.world, c.world);
        EXPECT_EQ(app.choices.skill, c.skill);
        EXPECT_EQ(app.choices.coopScores, c.coop);
        EXPECT_EQ(app.quit, c.quit);
        EXPECT_EQ(app.demo, 0) << "no choice starts a demo (the dispatcher ends one in the menu)";
        EXPECT_EQ(menu.selection, c.button) << "the choice's frame keeps its selection";
    }
}

// Skips generator steps until two consecutive 0..1 draws differ, so the order of the
// players and world draws shows in the result. Returns the two draws.
static void SeedWithDifferentDraws(RandomState& random, int& first, int& second)
{
    for (int skip = 0; skip < 64; skip++) {
        SeedRandom(random);
        for (int i = 0; i < skip; i++) RandomStep(random);
        RandomState probe = random;
        first = (int)RandomUpTo(probe, 1);
        second = (int)RandomUpTo(probe, 1);
        if (first != second) return;
    }
    FAIL() << "no differing draws";
}

TEST(MainMenu, SettingsOnPageOneOpenTheSettingsPageWhoseBackLeadsThere)
{
    ProgramRecords app = MenuApp(1);
    MainMenu menu;
    menu.selection = 1;
    MenuInput in;
    in.confirm = 1;
    EXPECT_EQ(Step(app, menu, in).chosen, 1);
    EXPECT_EQ(app.choices.page, MENU_PAGE_SETTINGS);
    EXPECT_EQ(app.state, STATE_MENU);
    EXPECT_EQ(app.demo, 0);
    EXPECT_EQ(MenuBackPage(app.choices, MENU_PAGE_SETTINGS), 1);
    EXPECT_EQ(MENU_PAGE_LABELS[0][1], MENU_TEXT_SETTINGS);
}

TEST(MainMenu, IdleDemoAfter600QuietFrames)
{
    int first = 0, second = 0;
    ProgramRecords app = MenuApp(3);
    // Choices half made, none of them a demo's: the demo must leave every one of them.
    app.choices.players = 2;
    app.choices.duel = 1;
    app.choices.player2Control = 1;
    app.choices.world = 2;
    app.choices.skill = 4;
    const MenuChoices before = app.choices;
    MainMenu menu;
    const MenuInput quiet;
    // The first frame sees the cursor (320, 240) differ from lastCursor (0, 0).
    Step(app, menu, quiet);
    EXPECT_EQ(menu.idleFrames, 0);
    for (int i = 0; i < 599; i++) Step(app, menu, quiet);
    EXPECT_EQ(menu.idleFrames, 599);
    EXPECT_EQ(app.state, STATE_MENU);

    // Inputs that reset the counter without moving the cursor.
    MenuInput click;
    click.click = 1;  // outside every button: no choice
    Step(app, menu, click);
    EXPECT_EQ(menu.idleFrames, 0);
    MenuInput pad;
    pad.padActivity = 1;
    for (int i = 0; i < 10; i++) Step(app, menu, quiet);
    Step(app, menu, pad);
    EXPECT_EQ(menu.idleFrames, 0);
    Step(app, menu, PointerAt(321, 240));  // a moved cursor resets too
    EXPECT_EQ(menu.idleFrames, 0);

    for (int i = 0; i < 599; i++) Step(app, menu, quiet);
    SeedWithDifferentDraws(app.random, first, second);
    MenuInput confirm;
    confirm.confirm = 1;  // the demo frame ends before any choice
    menu.selection = 3;
    const Chosen out = Step(app, menu, confirm);
    EXPECT_EQ(out.chosen, 0);
    EXPECT_EQ(app.state, STATE_PLAY);
    EXPECT_EQ(app.demo, 1);
    // The demo plays its own draws, the computer steering player 2.
    EXPECT_EQ(app.demoChoices.player2Control, 0);
    EXPECT_EQ(app.demoChoices.players, 1 + first);
    EXPECT_EQ(app.demoChoices.world, second);
    EXPECT_EQ(app.demoChoices.duel, 0);
    EXPECT_EQ(app.demoChoices.skill, 2);
    // The menu's choices are the player's still, the page too.
    EXPECT_EQ(app.choices.players, before.players);
    EXPECT_EQ(app.choices.duel, before.duel);
    EXPECT_EQ(app.choices.player2Control, before.player2Control);
    EXPECT_EQ(app.choices.world, before.world);
    EXPECT_EQ(app.choices.skill, before.skill);
    EXPECT_EQ(app.choices.page, 3);
    EXPECT_EQ(menu.idleFrames, 0);
}

TEST(MainMenu, ClicksChooseTheButtonUnderTheCursorOnly)
{
    // A click outside all buttons does nothing, even with a confirm key.
    ProgramRecords app = MenuApp(1);
    MainMenu menu;
    menu.selection = 0;
    MenuInput in = PointerAt(100, 100);
    in.click = 1;
    in.confirm = 1;
    EXPECT_EQ(Step(app, menu, in).chosen, 0);
    EXPECT_EQ(app.choices.page, 1);

    // A click outside the canvas acts on the last cursor position inside it.
    Step(app, menu, PointerAt(330, 150));  // over button 1 (demo)
    MenuInput outside;
    outside.click = 1;
    app.choices.page = 6;
    const Chosen out = Step(app, menu, outside);
    EXPECT_EQ(out.chosen, 1);
    EXPECT_EQ(out.button, 1);
    EXPECT_EQ(app.state, STATE_HIGH_SCORES);
    EXPECT_EQ(app.choices.coopScores, 1);
}

TEST(MainMenu, SliderSetsTheMusicVolumeAndOwnsTheFrame)
{
    struct Case {
        int x, y, expected;
    } cases[] = {{442, 449, 0}, {470, 460, 28}, {503, 477, 61}, {504, 460, 20}, {470, 478, 20}};
    for (const Case& c : cases) {
        ProgramRecords app = MenuApp(1);
        app.settings.musicVolume = 20;
        MainMenu menu;
        menu.idleFrames = 100;
        menu.lastCursorX = c.x;
        menu.lastCursorY = c.y;
        menu.selection = 0;
        MenuInput in = PointerAt(c.x, c.y);
        in.mouseDown = 1;
        in.confirm = 1;
        const Chosen out = Step(app, menu, in);
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(app.settings.musicVolume, c.expected);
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
        {0.0f, 32.0f, 1280, 1024, 1, 0.0f, 0.0f},          // 2x, bars of 32 above and below
        {1279.9f, 991.0f, 1280, 1024, 1, 639.5f, 479.5f},  // truncated before mapping
        {640.0f, 31.0f, 1280, 1024, 0, 320.0f, -0.5f},     // in the upper bar
        {640.0f, 992.0f, 1280, 1024, 0, 320.0f, 480.0f},
        {171.0f, 0.0f, 1366, 768, 1, 0.0f, 0.0f},  // 1.6x, bars of 171 left and right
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
        EXPECT_LE(s.y + MENU_PICTURE_HEIGHT, MENU_HEADER_SOURCE.y)
            << "pictures stay above the header";
    }
    for (int b = 0; b < MENU_BUTTON_COUNT; b++) {
        const MenuPoint c = MenuButtonCentreInPicture(b);
        EXPECT_GT(c.x - 58, 0);
        EXPECT_LT(c.x + 58, MENU_PICTURE_WIDTH);
        EXPECT_GT(c.y - 58, 0);
        EXPECT_LT(c.y + 58, MENU_PICTURE_HEIGHT);
    }
}

TEST(MenuLayout, TitlesEndBeforeTheVolumeMeterAndLabelsStayOnTheCanvasInEveryLanguage)
{
    const BitmapFont font;  // measuring needs no sheet: 15 pixels a glyph
    for (int lang = 0; lang < LANGUAGE_COUNT; lang++) {
        for (int page = 0; page < MENU_PAGE_COUNT; page++) {
            const char* title = LocalTextIn(lang, MENU_PAGE_TITLE[page]);
            const int w = MeasureBitmapText(font, title);
            // The position depends only on the measured width, so a longer translation moves the
            // title and the checks below need no text of their own.
            const int x = MenuTitleX(w);
            SCOPED_TRACE(testing::Message() << "language " << lang << " title " << title);
            EXPECT_GE(x, 4);
            EXPECT_LE(x + w, MENU_TITLE_RIGHT);
            EXPECT_LT(MENU_TITLE_RIGHT, MENU_VOLUME_DEST.x);
            // A centred title ends at 320 + w / 2, which stays within MENU_TITLE_RIGHT as long as
            // w is at most twice the distance from 320 to it. Wider titles have to start further
            // left, and for them only the two limits above apply.
            if (w <= 2 * (MENU_TITLE_RIGHT - 320)) {
                EXPECT_EQ(x, 320 - w / 2) << "a title that fits stays centred";
            }
            for (int b = 0; b < MENU_BUTTON_COUNT; b++) {
                const char* label = LocalTextIn(lang, MENU_PAGE_LABELS[page][b]);
                const int lw = MeasureBitmapText(font, label);
                const int lx = MenuLabelX(b, lw);
                // Labels keep 4 pixels free on both sides of the 640 wide canvas. A new
                // translation that is too long for its button's position fails here, with the
                // label in the message.
                EXPECT_GE(lx, 4) << label;
                EXPECT_LE(lx + lw, 636) << label;
            }
        }
    }
    // The label hangs under its own button's centre.
    EXPECT_EQ(MenuLabelX(0, 60), MenuButtonCentre(0).x - 30);
    // Checked for a left and a right button: a label 60 wide starts 30 before the centre as long
    // as the canvas edge does not push it aside.
    EXPECT_EQ(MenuLabelX(3, 60), MenuButtonCentre(3).x - 30);
}

// The player's own world: "play" of page 8 plays it once its pack has a level (and
// says that it has none before), the skill page goes back to page 8 for it, and
// Escape from page 8 goes back to the world page.
TEST(MainMenu, CustomWorldPage)
{
    struct Case {
        int32_t levels, page, button, back;  // back: Escape instead of a confirm
        int32_t state, menuPage, world;
    } cases[] = {
        {0, 8, 0, 0, STATE_EDITOR, 8, 0},  // no level yet: "make one" opens the editor
        {3, 8, 0, 0, STATE_MENU, 5, 2},
        {3, 5, 3, 0, STATE_MENU, 8, 2},  // "cancel" of the skill page, world 2
        {3, 5, 0, 1, STATE_MENU, 8, 2},  // Escape there
        {3, 8, 0, 1, STATE_MENU, 4, 0},
        {3, 5, 1, 0, STATE_SERVE, 5, 2},
    };
    for (const Case& c : cases) {
        ProgramRecords app = MenuApp(c.page);
        if (c.page == 5) app.choices.world = 2;
        MainMenu menu;
        menu.customLevels = c.levels;
        menu.selection = c.button;
        MenuInput in;
        in.confirm = c.back ? 0 : 1;
        in.back = c.back;
        Step(app, menu, in);
        SCOPED_TRACE(testing::Message()
                     << "levels " << c.levels << " page " << c.page << " button " << c.button);
        EXPECT_EQ(app.state, c.state);
        EXPECT_EQ(app.choices.page, c.menuPage);
        EXPECT_EQ(app.choices.world, c.world);
    }
    MainMenu menu;
    EXPECT_EQ(MenuLabelText(menu, 8, 0), MENU_TEXT_CUSTOM_EMPTY);
    menu.customLevels = 1;
    EXPECT_EQ(MenuLabelText(menu, 8, 0), MENU_TEXT_PLAY);
    EXPECT_EQ(MenuLabelText(menu, 4, 2), MENU_TEXT_CUSTOM);
}

// R on the first page opens the last game's replay when there is one, and the replay
// comes back to the menu; elsewhere, or without a last game, R does nothing.
TEST(MainMenu, RWatchesTheLastGameFromPageOne)
{
    struct {
        int page, lastReplay, quitAsked, state;
    } cases[] = {
        {1, 1, 0, STATE_REPLAY}, {1, 0, 0, STATE_MENU}, {2, 1, 0, STATE_MENU},
        {6, 1, 0, STATE_MENU},   {1, 1, 1, STATE_MENU},  // R only takes the quit question away
    };
    for (const auto& c : cases) {
        ProgramRecords app = MenuApp(c.page);
        MainMenu menu;
        menu.lastReplay = c.lastReplay;
        menu.quitAsked = c.quitAsked;
        ScreenDevices d;
        d.keys[d.keyCount++] = KEY_R;
        const MenuInput in = MenuKeysFromDevices(d);
        EXPECT_EQ(in.watchLast, 1);
        Step(app, menu, in);
        EXPECT_EQ(app.state, c.state) << c.page << " " << c.lastReplay << " " << c.quitAsked;
        EXPECT_EQ(app.choices.page, c.page);
        if (c.state == STATE_REPLAY) {
            EXPECT_EQ(app.choices.replayRow, -1);
            EXPECT_EQ(app.choices.replayFrom, STATE_MENU);
        }
    }
}

// The browser's menu has no quit (a page cannot close itself): the first page's fourth
// button is an empty socket and back there asks nothing; the rest of the menu is as on
// the desktop. Each row also runs with the quit in place, where it does quit or ask.
TEST(MainMenu, WithoutAQuitTheFourthButtonAndBackOnPageOneDoNothing)
{
    MenuInput click = RestingAt(MenuButtonCentre(3).x, MenuButtonCentre(3).y);
    click.click = 1;
    MenuInput enter = Key(KEY_ENTER);
    struct Case {
        const char* what;
        int selection;
        MenuInput in;
        int desktopQuits, desktopAsks;
    } cases[] = {
        {"Escape on page 1", -1, Key(KEY_ESCAPE), 0, 1},
        {"pad B on page 1", -1, Pad(GAMEPAD_BUTTON_RIGHT_FACE_RIGHT), 0, 1},
        {"Enter on the fourth button", 3, enter, 1, 0},
        {"pad A on the fourth button", 3, Pad(GAMEPAD_BUTTON_RIGHT_FACE_DOWN), 1, 0},
        {"a click on the fourth button", -1, click, 1, 0},
    };
    for (const Case& c : cases) {
        for (int noQuit = 0; noQuit <= 1; noQuit++) {
            SCOPED_TRACE(testing::Message() << c.what << (noQuit ? ", no quit" : ", desktop"));
            ProgramRecords app = MenuApp(MENU_PAGE_MAIN);
            MainMenu menu;
            menu.noQuit = noQuit;
            menu.selection = c.selection;
            Step(app, menu, c.in);
            EXPECT_EQ(app.quit, noQuit ? 0 : c.desktopQuits);
            EXPECT_EQ(menu.quitAsked, noQuit ? 0 : c.desktopAsks);
            EXPECT_EQ(app.choices.page, MENU_PAGE_MAIN);
            EXPECT_EQ(app.state, STATE_MENU);
            if (noQuit) {
                // A second Escape would answer a question on the desktop: here none waits.
                Step(app, menu, Key(KEY_ESCAPE));
                EXPECT_EQ(app.quit, 0);
                EXPECT_EQ(menu.quitAsked, 0);
            }
        }
    }

    MainMenu menu;
    menu.noQuit = 1;
    EXPECT_EQ(MenuLabelText(menu, MENU_PAGE_MAIN, 3), MENU_TEXT_EMPTY) << "the socket has no label";
    EXPECT_EQ(MenuLabelText(menu, MENU_PAGE_PLAYERS, 3), TEXT_MENU_CANCEL)
        << "the other pages' fourth buttons keep theirs";
    // The other buttons and the other pages' backs are the desktop's.
    ProgramRecords app = MenuApp(MENU_PAGE_MAIN);
    menu.selection = 0;
    Step(app, menu, enter);
    EXPECT_EQ(app.choices.page, MENU_PAGE_PLAYERS);
    Step(app, menu, MenuInput{});  // the page opens on its first button
    menu.selection = 3;
    Step(app, menu, enter);
    EXPECT_EQ(app.choices.page, MENU_PAGE_MAIN) << "cancel on the players page";
    app.choices.page = MENU_PAGE_MISC;
    Step(app, menu, Key(KEY_ESCAPE));
    EXPECT_EQ(app.choices.page, MENU_PAGE_MAIN);
    EXPECT_EQ(app.quit, 0);
}

// The focus on page open, and the keys around an empty button: the third button of the
// gamepad page (7) has no label and no action.
TEST(MainMenu, APageOpensOnItsFirstButtonAndTheFocusSkipsEmptyButtons)
{
    // A page opened by a choice shows its first button's label from its first frame.
    ProgramRecords app = MenuApp(2);
    MainMenu menu;
    menu.selection = 2;  // two players duel
    MenuInput confirm;
    confirm.confirm = 1;
    Step(app, menu, confirm);
    EXPECT_EQ(app.choices.page, 3);
    Step(app, menu, MenuInput{});
    EXPECT_EQ(menu.selection, 0) << "page 3 opened on its first button";
    Step(app, menu, Keys(0, 1, 0, 0));
    EXPECT_EQ(menu.selection, 1) << "the first arrow press moves";
    // Back to a page opens it on its first button too.
    MenuInput back;
    back.back = 1;
    Step(app, menu, back);
    Step(app, menu, MenuInput{});
    EXPECT_EQ(app.choices.page, 2);
    EXPECT_EQ(menu.selection, 0);

    struct Case {
        int32_t page, from, left, right, up, down, expected;
    } cases[] = {
        {7, 0, 0, 0, 0, 1, 3},  // down onto the empty one: on to its neighbour
        {7, 3, 1, 0, 0, 0, 0},  // across onto it: up to the first
        {7, 3, 0, 1, 0, 0, 0},
        {7, 1, 0, 0, 0, 1, 3},  // no empty button in the way
        {7, 1, 1, 0, 0, 1, 3},  // diagonally onto it: on to the one beside it
        {8, 0, 0, 0, 1, 0, 2},  // page 8's third button (the shared levels): the plain grid
        {7, 1, 1, 0, 0, 0, 0},
        {6, 0, 0, 0, 0, 1, 2},  // a page without an empty button: the plain grid
    };
    for (const Case& c : cases) {
        ProgramRecords a = MenuApp(c.page);
        MainMenu m;
        m.customLevels = 1;
        m.openPage = c.page;
        m.selection = c.from;
        Step(a, m, Keys(c.left, c.right, c.up, c.down));
        SCOPED_TRACE(testing::Message() << "page " << c.page << " from " << c.from);
        EXPECT_EQ(m.selection, c.expected);
        EXPECT_EQ(MenuButtonEmpty(m, c.page, m.selection), 0) << "never on an empty button";
        EXPECT_EQ(m.cursorX, MenuButtonCentre(c.expected).x) << "the cursor follows the focus";
    }

    // A pointer over the empty button leaves the focus where it was; a click on it
    // still clicks and does nothing else.
    ProgramRecords a = MenuApp(7);
    MainMenu m;
    m.openPage = 7;
    m.selection = 1;
    const MenuPoint empty = MenuButtonCentre(2);
    Step(a, m, PointerAt(empty.x, empty.y));
    EXPECT_EQ(m.selection, 1);
    MenuInput click = PointerAt(empty.x, empty.y);
    click.click = 1;
    const Chosen out = Step(a, m, click);
    EXPECT_EQ(out.chosen, 1);
    EXPECT_EQ(m.selection, 1);
    EXPECT_EQ(a.choices.page, 7);
}

// The second player's page says which game it sets up, under its header.
TEST(MainMenu, TheSecondPlayersPageSaysCoopOrDuel)
{
    MenuChoices c;
    c.duel = 0;
    EXPECT_EQ(MenuPageNoteText(c, MENU_PAGE_PLAYER2), TEXT_PAGE_PLAYER2_COOP);
    c.duel = 1;
    EXPECT_EQ(MenuPageNoteText(c, MENU_PAGE_PLAYER2), TEXT_PAGE_PLAYER2_DUEL);
    EXPECT_EQ(MenuPageNoteText(c, MENU_PAGE_PAD), -1) << "other pages have no such line";
    // Reached through the players page, the line follows the button chosen.
    for (int32_t button : {1, 2}) {
        ProgramRecords app = MenuApp(2);
        MainMenu menu;
        menu.selection = button;
        MenuInput in;
        in.confirm = 1;
        Step(app, menu, in);
        ASSERT_EQ(app.choices.page, MENU_PAGE_PLAYER2);
        EXPECT_EQ(MenuPageNoteText(app.choices, app.choices.page),
                  button == 2 ? TEXT_PAGE_PLAYER2_DUEL : TEXT_PAGE_PLAYER2_COOP);
    }
}

// The skill page's start level: offered only for a skill with a level reached past the
// first; Up from the top row focuses it, left and right step it within 1 .. the level
// reached, a confirm starts its skill at it; a click steps it by the side of its centre.
TEST(MainMenu, TheSkillPageOffersTheLevelsReachedInItsWorldAndSkill)
{
    ProgramRecords app = MenuApp(MENU_PAGE_SKILL);
    app.choices.world = 1;
    MainMenu menu;
    menu.selection = 0;  // easy
    // Nothing reached: Up goes round the grid as on every page.
    Step(app, menu, Keys(0, 0, 1, 0));
    EXPECT_EQ(menu.selection, 2);
    EXPECT_EQ(menu.startLevelFocused, 0);

    app.settings.reached[1][ReachedSkillIndex(2)] = 4;  // arcade, medium: level 4
    app.settings.reached[0][ReachedSkillIndex(1)] = 9;  // space, easy: not this world
    menu.selection = 0;
    Step(app, menu, Keys(0, 0, 1, 0));
    EXPECT_EQ(menu.selection, 2) << "easy has nothing reached in this world";
    menu.selection = 1;
    Step(app, menu, Keys(0, 0, 1, 0));
    EXPECT_EQ(menu.startLevelFocused, 1) << "medium has";
    EXPECT_EQ(menu.startSkillButton, 1);
    EXPECT_EQ(MenuStartLevelShown(menu, app.choices, app.settings), 1);

    struct Case {
        MenuInput in;
        int32_t level;
    } steps[] = {
        {Keys(0, 1, 0, 0), 2}, {Key(KEY_D), 3}, {Pad(GAMEPAD_BUTTON_LEFT_FACE_RIGHT), 4},
        {Keys(0, 1, 0, 0), 4},  // the level reached is the last
        {Keys(1, 0, 0, 0), 3},
    };
    for (const Case& c : steps) {
        Step(app, menu, c.in);
        EXPECT_EQ(MenuStartLevelShown(menu, app.choices, app.settings), c.level);
        EXPECT_EQ(menu.selection, 1) << "the buttons stay as they are";
        EXPECT_EQ(app.state, STATE_MENU);
    }
    const Chosen out = Step(app, menu, Key(KEY_ENTER));
    EXPECT_EQ(out.button, 1);
    EXPECT_EQ(app.state, STATE_SERVE);
    EXPECT_EQ(app.choices.skill, 2);
    EXPECT_EQ(app.choices.startLevel, 3);
    EXPECT_EQ(menu.startLevelFocused, 0);

    // Back on the page: Down leaves the line for its button; hard offers no level 3.
    app = MenuApp(MENU_PAGE_SKILL);
    app.choices.world = 1;
    app.choices.startLevel = 3;
    app.settings.reached[1][ReachedSkillIndex(2)] = 4;
    app.settings.reached[1][ReachedSkillIndex(4)] = 2;
    menu.selection = 1;
    menu.chosen = -1;
    Step(app, menu, Keys(0, 0, 1, 0));
    Step(app, menu, Keys(0, 0, 0, 1));
    EXPECT_EQ(menu.startLevelFocused, 0);
    EXPECT_EQ(menu.selection, 1);
    Step(app, menu, Keys(1, 0, 0, 0));
    Step(app, menu, Keys(0, 0, 0, 1));  // hard, bottom left
    EXPECT_EQ(menu.selection, 2);
    Step(app, menu, PointerAt(10, 10));  // the pointer takes the next frame's selection
    EXPECT_EQ(MenuStartLevelShown(menu, app.choices, app.settings), 2)
        << "at most the level reached in hard";

    // Clicks on the line: left of the centre one level back, right of it one on.
    MenuInput left = PointerAt(200, MENU_START_LEVEL_Y + 6);
    left.click = 1;
    Step(app, menu, left);
    EXPECT_EQ(MenuStartLevelShown(menu, app.choices, app.settings), 1);
    MenuInput right = PointerAt(440, MENU_START_LEVEL_Y + 6);
    right.click = 1;
    Step(app, menu, right);
    EXPECT_EQ(MenuStartLevelShown(menu, app.choices, app.settings), 2);
    EXPECT_EQ(app.state, STATE_MENU) << "a click on the line starts nothing";
}

// The menu's pointer follows the whole-pixel setting as the game's pointer does: at
// 1920 x 1080 the canvas is shown twice its size with its corner at (320, 60).
TEST(MainMenu, PointerMapsThroughWholePixelBorders)
{
    float x = 0.0f, y = 0.0f;
    EXPECT_EQ(MenuPointerToCanvas(320.0f, 60.0f, 1920, 1080, x, y, 1), 1);
    EXPECT_NEAR(x, 0.0f, 1e-3f);
    EXPECT_NEAR(y, 0.0f, 1e-3f);
    EXPECT_EQ(MenuPointerToCanvas(1599.0f, 1019.0f, 1920, 1080, x, y, 1), 1);
    EXPECT_NEAR(x, 639.5f, 1e-3f);
    EXPECT_EQ(MenuPointerToCanvas(300.0f, 500.0f, 1920, 1080, x, y, 1), 0) << "on the border";
    EXPECT_EQ(MenuPointerToCanvas(300.0f, 500.0f, 1920, 1080, x, y, 0), 1) << "smooth: fitted";
}
