// The key table and the screens' snapshots read from it: confirm and back are the same
// keys and buttons on every screen, except where a screen says why (the name entry
// types Space and erases with the pad's B, the editor starts its test-play with START,
// the replay screen pauses with its own keys); no key or button serves two of the
// table's actions.
#include <gtest/gtest.h>

#include "input/key_bindings.h"
#include "screens/editor.h"
#include "screens/high_score_screen.h"
#include "screens/main_menu.h"
#include "screens/replay_viewer.h"

namespace {

constexpr int NO_BUTTON = -1;

// One frame in which a key (or a button of gamepad 0) went down.
ScreenDevices Pressed(int key, int button)
{
    ScreenDevices d;
    if (key != 0) d.keys[d.keyCount++] = key;
    if (button != NO_BUTTON) {
        d.padAvailable = 1;
        d.padPressed[button] = 1;
    }
    return d;
}

}  // namespace

TEST(ScreenKeys, ConfirmAndBackAreTheSameOnEveryScreen)
{
    const int A = GAMEPAD_BUTTON_RIGHT_FACE_DOWN, B = GAMEPAD_BUTTON_RIGHT_FACE_RIGHT;
    const int START = GAMEPAD_BUTTON_MIDDLE_RIGHT;
    struct Case {
        const char* what;
        int key, button;
        int confirm, back;  // the menu and its settings page
        int nameConfirm;    // the name entry's confirm (its keys; the pad's A and START come apart)
        int nameCancel;     // the name entry's Escape
        int editorPaint, editorBack, editorTest;
        int replayBack;
    } cases[] = {
        {"Enter", KEY_ENTER, NO_BUTTON, 1, 0, 1, 0, 1, 0, 0, 0},
        {"keypad Enter", KEY_KP_ENTER, NO_BUTTON, 1, 0, 1, 0, 1, 0, 0, 0},
        // Space types a space into a name.
        {"Space", KEY_SPACE, NO_BUTTON, 1, 0, 0, 0, 1, 0, 0, 0},
        {"pad A", 0, A, 1, 0, 0, 0, 1, 0, 0, 0},
        // START starts the editor's test-play.
        {"pad START", 0, START, 1, 0, 0, 0, 0, 0, 1, 0},
        {"Escape", KEY_ESCAPE, NO_BUTTON, 0, 1, 0, 1, 0, 1, 0, 1},
        // The pad's B erases a letter of a name (HighScoreInput.padB).
        {"pad B", 0, B, 0, 1, 0, 0, 0, 1, 0, 1},
        {"Backspace", KEY_BACKSPACE, NO_BUTTON, 0, 0, 0, 0, 0, 0, 0, 0},
        {"P", KEY_P, NO_BUTTON, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScreenDevices d = Pressed(c.key, c.button);
        const MenuInput menu = MenuKeysFromDevices(d);
        EXPECT_EQ(menu.confirm, c.confirm);
        EXPECT_EQ(menu.back, c.back);
        const HighScoreInput name = HighScoreKeysFromDevices(d);
        EXPECT_EQ(name.confirm, c.nameConfirm);
        EXPECT_EQ(name.cancel, c.nameCancel);
        EXPECT_EQ(name.padA || name.padStart, c.button == A || c.button == START ? 1 : 0);
        EXPECT_EQ(name.padB, c.button == B ? 1 : 0);
        const EditorInput editor = EditorKeysFromDevices(d, 0, 0);
        EXPECT_EQ(editor.paint, c.editorPaint);
        EXPECT_EQ(editor.back, c.editorBack);
        EXPECT_EQ(editor.test, c.editorTest);
        EXPECT_EQ(ReplayViewerKeysFromDevices(d, 0).back, c.replayBack);
    }
}

TEST(ScreenKeys, TheLettersOfTheDirectionsMoveOnlyWhereNothingIsTyped)
{
    struct Case {
        int key;
        int menuLeft, nameLeft, editorLeft;
    } cases[] = {
        {KEY_LEFT, 1, 1, 1},
        {KEY_A, 1, 0, 0},  // a letter of a name; the editor has commands on letters
    };
    for (const Case& c : cases) {
        const ScreenDevices d = Pressed(c.key, NO_BUTTON);
        EXPECT_EQ(MenuKeysFromDevices(d).left, c.menuLeft) << c.key;
        EXPECT_EQ(HighScoreKeysFromDevices(d).left, c.nameLeft) << c.key;
        EXPECT_EQ(EditorKeysFromDevices(d, 0, 0).left, c.editorLeft) << c.key;
    }
    const ScreenDevices dpad = Pressed(0, GAMEPAD_BUTTON_LEFT_FACE_LEFT);
    EXPECT_EQ(MenuKeysFromDevices(dpad).left, 1);
    EXPECT_EQ(HighScoreKeysFromDevices(dpad).left, 1);
    EXPECT_EQ(EditorKeysFromDevices(dpad, 0, 0).left, 1);
}

TEST(KeyBindings, EveryActionHasAKeyOrButtonAndNoneServesTwo)
{
    for (int32_t a = 0; a < ACTION_COUNT; a++) {
        const KeyBinding& b = KEY_BINDINGS[a];
        int32_t bound = 0;
        for (int32_t k : b.keys) bound += k != 0;
        for (int32_t k : b.letters) bound += k != 0;
        for (int32_t button : b.buttons) bound += button >= 0;
        EXPECT_GT(bound, 0) << "action " << a;
        for (int32_t other = a + 1; other < ACTION_COUNT; other++) {
            const KeyBinding& o = KEY_BINDINGS[other];
            const int32_t mine[] = {b.keys[0], b.keys[1],    b.keys[2],
                                    b.keys[3], b.letters[0], b.letters[1]};
            static_assert(BINDING_KEYS == 4 && BINDING_LETTERS == 2, "mine lists every key");
            for (int32_t k : mine) {
                if (k == 0) continue;
                EXPECT_EQ(ActionPressed(Pressed(k, NO_BUTTON), other), 0)
                    << "key " << k << " of action " << a << " and " << other;
            }
            for (int32_t button : b.buttons) {
                if (button < 0) continue;
                EXPECT_TRUE(button != o.buttons[0] && button != o.buttons[1])
                    << "button " << button << " of action " << a << " and " << other;
            }
        }
    }
}
