// settings_test.cpp — the settings page on key snapshots: rows chosen with keys and pad,
// values stepped within their ranges, Enter on each row, back from anywhere, a pointer
// that selects only when it moves, clicks on values and labels, volume bars dragged,
// the music keys of every page, and a language that shows at once.
#include "screens/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>  // setenv, unsetenv
#include <initializer_list>

#include "audio/sfx_bank.h"
#include "content/settings_file.h"  // SETTINGS_LANGUAGE_AUTOMATIC
#include "program_records.h"
#include "render/texts.h"

namespace {

// Drives the settings page and its keys page one frame at a time. Helpers turn keys, buttons and
// pointer positions into a MenuInput; Step or StepKeys hands it to the page's step function, then
// applies the returned transition to a ProgramRecords. The tests then compare the settings, the
// screen's state and the transition with expected values. What must last between frames (the
// selection, a drag, a cell waiting for its key) lives in the SettingsScreen, so a test of several
// frames passes the same records and screen to each call, in order.
ScreenDevices Presses(std::initializer_list<int> keys, std::initializer_list<int> padButtons = {})
{
    ScreenDevices d;
    for (int k : keys) d.keys[d.keyCount++] = k;
    // A frame made of keys alone reports no pad at all; listing one button is what makes the pad
    // available.
    d.padAvailable = padButtons.size() > 0 ? 1 : 0;
    for (int b : padButtons) d.padPressed[b] = 1;
    return d;
}
// Goes through MenuKeysFromDevices instead of setting MenuInput fields by hand, so each case also
// covers the binding: KEY_S has to arrive as a step down for its row to pass.
MenuInput Key(int key)
{
    return MenuKeysFromDevices(Presses({key}));
}
MenuInput Pad(int button)
{
    return MenuKeysFromDevices(Presses({}, {button}));
}
// The pointer moved to (x, y) in this frame, no button.
MenuInput PointerAt(int x, int y)
{
    MenuInput in;
    in.pointerInside = 1;
    in.pointerMoved = 1;
    in.pointerX = x;
    in.pointerY = y;
    return in;
}
// Same place and still inside the canvas, but with pointerMoved cleared: the one difference that
// must keep the page from selecting the row underneath.
MenuInput RestingAt(int x, int y)
{
    MenuInput in = PointerAt(x, y);
    in.pointerMoved = 0;
    return in;
}
// A press of the left button at (x, y): the frame of the click, the button down.
MenuInput ClickAt(int x, int y)
{
    MenuInput in = PointerAt(x, y);
    // The click flag belongs to the first frame of a press only, while mouseDown stays set for as
    // long as the button is held. A drag is therefore one ClickAt followed by HeldAt frames.
    in.click = 1;
    in.mouseDown = 1;
    return in;
}
// A later frame of a press: the button is down but click is not set. Without a ClickAt before it
// on the same screen, it stands for a button that was pressed somewhere else.
MenuInput HeldAt(int x, int y)
{
    MenuInput in = PointerAt(x, y);
    in.mouseDown = 1;
    return in;
}

// What a frame of the page asked of the dispatcher, read from its transition.
struct SettingsOutcome {
    int32_t toggleFullscreen;
    int32_t languageChanged;
    int32_t sound;  // 1: SFX_OPTIONON
    int32_t leave;  // back to the first page, saved, what is held let go
};

// One frame of the page, its transition applied to the records as the dispatcher does.
SettingsOutcome Step(ProgramRecords& app, SettingsScreen& screen, const MenuInput& in)
{
    const ScreenTransition t = StepSettings(screen, app.settings, app.choices, in);
    // The transition has to be applied before the page is checked below, because the records are
    // compared as they stand at the end of the frame.
    ApplyTransition(app, t);
    // Only these two values are allowed, so folding the sound to 0 or 1 in the returned outcome
    // loses nothing.
    EXPECT_TRUE(t.sound == SCREEN_NO_SOUND || t.sound == SFX_OPTIONON);
    // Leaving is read from saveSettings alone. The checks after it tie the other two effects to
    // it, so a caller that sees leave == 1 also knows that held input must be released and that
    // the page went back.
    const int32_t leave = t.saveSettings;
    EXPECT_EQ(t.waitForRelease, leave);
    // This holds in one direction only: a page that changed without a save is not noticed here,
    // which is why tests that expect to stay also compare app.choices.page.
    if (leave) {
        EXPECT_EQ(app.choices.page, SETTINGS_BACK_PAGE);
    }
    return {t.toggleFullscreen, t.languageChanged, t.sound == SFX_OPTIONON ? 1 : 0, leave};
}

// The common starting point. The volumes and the speed lie inside their ranges, so a step either
// way shows, and the two volumes differ, so a change made to the wrong one shows too. Tests rely
// on these numbers (32, 40, 3, automatic) when they check that nothing was touched.
ProgramRecords SettingsApp()
{
    ProgramRecords app;
    app.state = STATE_MENU;
    app.choices.page = SETTINGS_PAGE;
    app.settings.musicVolume = 32;
    app.settings.sfxVolume = 40;
    app.settings.padSpeed = 3;
    app.settings.language = SETTINGS_LANGUAGE_AUTOMATIC;
    return app;
}

// The y of a point inside a row (its text line).
int RowY(int row)
{
    // A row reaches from 5 above its text to 6 above the next row's text, so 10 below the text's y
    // falls within the row and clear of its edges.
    return SETTINGS_ROW_TEXT_Y[row] + 10;
}

}  // namespace

TEST(Settings, KeysAndPadGoRoundTheRows)
{
    struct Case {
        int start;
        MenuInput in;
        int expected;
    } cases[] = {
        {SETTINGS_ROW_FULLSCREEN, Key(KEY_DOWN), SETTINGS_ROW_MUSIC},
        {SETTINGS_ROW_MUSIC, Key(KEY_S), SETTINGS_ROW_SFX},
        {SETTINGS_ROW_LANGUAGE, Pad(GAMEPAD_BUTTON_LEFT_FACE_DOWN), SETTINGS_ROW_WHOLE_PIXELS},
        {SETTINGS_ROW_WHOLE_PIXELS, Key(KEY_DOWN), SETTINGS_ROW_WORLD_SCORES},
        {SETTINGS_ROW_WORLD_SCORES, Key(KEY_DOWN), SETTINGS_ROW_KEYS},
        {SETTINGS_ROW_KEYS, Key(KEY_DOWN), SETTINGS_ROW_BACK},
        {SETTINGS_ROW_BACK, Key(KEY_DOWN), SETTINGS_ROW_FULLSCREEN},  // round to the top
        {SETTINGS_ROW_FULLSCREEN, Key(KEY_UP), SETTINGS_ROW_BACK},
        {SETTINGS_ROW_SFX, Key(KEY_W), SETTINGS_ROW_MUSIC},
        {SETTINGS_ROW_PAD_SPEED, Pad(GAMEPAD_BUTTON_LEFT_FACE_UP), SETTINGS_ROW_SFX},
        {99, Key(KEY_DOWN), SETTINGS_ROW_MUSIC},  // a selection out of range starts at the top
    };
    for (const Case& c : cases) {
        ProgramRecords app = SettingsApp();
        SettingsScreen screen;
        screen.selection = c.start;
        // Set beforehand so that the key has something to hide; otherwise the check for 0 could
        // pass without the page doing anything.
        screen.cursorShown = 1;
        const SettingsOutcome out = Step(app, screen, c.in);
        SCOPED_TRACE(testing::Message() << "from row " << c.start);
        EXPECT_EQ(screen.selection, c.expected);
        EXPECT_EQ(screen.cursorShown, 0) << "a key hides the pointer's cursor";
        // Each of these is a flag that is never negative, so a sum of 0 means none was set: moving
        // the selection makes no sound and asks for nothing.
        EXPECT_EQ(out.leave + out.sound + out.toggleFullscreen + out.languageChanged, 0);
        EXPECT_EQ(app.choices.page, SETTINGS_PAGE);
    }
}

TEST(Settings, LeftAndRightStepTheSelectedValueWithinItsRange)
{
    // The order must match the fields array in the loop below, which is indexed by these values;
    // NONE picks its null entry, for rows that hold no number.
    enum Field { MUSIC, SFX, SPEED, LANGUAGE, NONE };
    // Volumes move by 4 and stop at 0 and 64: 30 goes to 34, 62 to 64 rather than 66, and 2 to 0.
    // The speed moves by 1 within 1 to 5. The languages form a ring with automatic between the
    // last and the first, so they change at either end. The sound is expected exactly when
    // something changed or fullscreen was toggled.
    struct Case {
        int row;
        Field field;
        int start;
        MenuInput in;
        int expected;
        int sound, fullscreen, language;
    } cases[] = {
        {SETTINGS_ROW_MUSIC, MUSIC, 30, Key(KEY_RIGHT), 34, 1, 0, 0},
        {SETTINGS_ROW_MUSIC, MUSIC, 62, Key(KEY_D), 64, 1, 0, 0},
        {SETTINGS_ROW_MUSIC, MUSIC, 2, Key(KEY_LEFT), 0, 1, 0, 0},
        {SETTINGS_ROW_MUSIC, MUSIC, 0, Key(KEY_A), 0, 0, 0, 0},  // nothing changed, no click
        {SETTINGS_ROW_SFX, SFX, 64, Pad(GAMEPAD_BUTTON_LEFT_FACE_RIGHT), 64, 0, 0, 0},
        {SETTINGS_ROW_SFX, SFX, 40, Pad(GAMEPAD_BUTTON_LEFT_FACE_LEFT), 36, 1, 0, 0},
        {SETTINGS_ROW_PAD_SPEED, SPEED, 3, Key(KEY_RIGHT), 4, 1, 0, 0},
        {SETTINGS_ROW_PAD_SPEED, SPEED, 5, Key(KEY_RIGHT), 5, 0, 0, 0},
        {SETTINGS_ROW_PAD_SPEED, SPEED, 1, Key(KEY_LEFT), 1, 0, 0, 0},
        {SETTINGS_ROW_PAD_SPEED, SPEED, 9, Key(KEY_LEFT), 5, 1, 0,
         0},  // an odd value comes back into range
        {SETTINGS_ROW_LANGUAGE, LANGUAGE, SETTINGS_LANGUAGE_AUTOMATIC, Key(KEY_RIGHT), LANG_ENGLISH,
         1, 0, 1},
        {SETTINGS_ROW_LANGUAGE, LANGUAGE, SETTINGS_LANGUAGE_AUTOMATIC, Key(KEY_LEFT),
         LANG_PORTUGUESE, 1, 0, 1},
        {SETTINGS_ROW_LANGUAGE, LANGUAGE, LANG_PORTUGUESE, Key(KEY_RIGHT),
         SETTINGS_LANGUAGE_AUTOMATIC, 1, 0, 1},
        {SETTINGS_ROW_LANGUAGE, LANGUAGE, LANG_FRENCH, Key(KEY_LEFT), LANG_ENGLISH, 1, 0, 1},
        {SETTINGS_ROW_FULLSCREEN, NONE, 0, Key(KEY_RIGHT), 0, 1, 1, 0},
        {SETTINGS_ROW_FULLSCREEN, NONE, 0, Key(KEY_LEFT), 0, 1, 1, 0},
        {SETTINGS_ROW_BACK, NONE, 0, Key(KEY_RIGHT), 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ProgramRecords app = SettingsApp();
        // The pointers lead into this pass's own app, so the array is built anew for each case.
        // The null entry lets the fullscreen and back rows share the loop with the rows that have
        // a value.
        int* fields[] = {&app.settings.musicVolume, &app.settings.sfxVolume, &app.settings.padSpeed,
                         &app.settings.language, nullptr};
        if (fields[c.field] != nullptr) *fields[c.field] = c.start;
        SettingsScreen screen;
        screen.selection = c.row;
        const SettingsOutcome out = Step(app, screen, c.in);
        SCOPED_TRACE(testing::Message() << "row " << c.row << " from " << c.start);
        if (fields[c.field] != nullptr) {
            EXPECT_EQ(*fields[c.field], c.expected);
        }
        EXPECT_EQ(out.sound, c.sound);
        EXPECT_EQ(out.toggleFullscreen, c.fullscreen);
        EXPECT_EQ(out.languageChanged, c.language);
        EXPECT_EQ(out.leave, 0);
        EXPECT_EQ(screen.selection, c.row);
    }
}

TEST(Settings, EnterSpaceAOrStartActOnTheSelectedRow)
{
    // The five ways to confirm must behave alike, so each runs the whole sequence below. Within
    // one run the app and screen are shared, and each part sets the row and the value it depends
    // on before it presses.
    for (const MenuInput& confirm :
         {Key(KEY_ENTER), Key(KEY_SPACE), Key(KEY_KP_ENTER), Pad(GAMEPAD_BUTTON_RIGHT_FACE_DOWN),
          Pad(GAMEPAD_BUTTON_MIDDLE_RIGHT)}) {
        ProgramRecords app = SettingsApp();
        SettingsScreen screen;
        screen.selection = SETTINGS_ROW_FULLSCREEN;
        EXPECT_EQ(Step(app, screen, confirm).toggleFullscreen, 1);

        screen.selection = SETTINGS_ROW_PAD_SPEED;
        app.settings.padSpeed = 2;
        Step(app, screen, confirm);
        EXPECT_EQ(app.settings.padSpeed, 3);
        // Unlike the right key, which stops at 5, a confirm has only one direction, so it must
        // wrap to 1 to reach the slower speeds again.
        app.settings.padSpeed = 5;
        Step(app, screen, confirm);
        EXPECT_EQ(app.settings.padSpeed, 1) << "the speed goes round";

        screen.selection = SETTINGS_ROW_LANGUAGE;
        // A confirm takes the next language in the order, here from German to Spanish.
        app.settings.language = LANG_GERMAN;
        EXPECT_EQ(Step(app, screen, confirm).languageChanged, 1);
        EXPECT_EQ(app.settings.language, LANG_SPANISH);

        // A volume has no confirm action: it keeps the 32 from SettingsApp, and no sound suggests
        // that anything happened.
        screen.selection = SETTINGS_ROW_MUSIC;
        const SettingsOutcome none = Step(app, screen, confirm);
        EXPECT_EQ(app.settings.musicVolume, 32);
        EXPECT_EQ(none.sound + none.leave, 0);

        // This part comes last because it leaves the page, which would spoil the starting state
        // for any step after it.
        screen.selection = SETTINGS_ROW_BACK;
        const SettingsOutcome leave = Step(app, screen, confirm);
        EXPECT_EQ(leave.leave, 1);
        EXPECT_EQ(leave.sound, 1);
        EXPECT_EQ(app.choices.page, SETTINGS_BACK_PAGE);
    }
}

TEST(Settings, EscapeOrPadBLeaveFromAnyRowAndNothingElseHappens)
{
    for (int row = 0; row < SETTINGS_ROW_COUNT; row++)
        for (const MenuInput& back : {Key(KEY_ESCAPE), Pad(GAMEPAD_BUTTON_RIGHT_FACE_RIGHT)}) {
            ProgramRecords app = SettingsApp();
            SettingsScreen screen;
            screen.selection = row;
            MenuInput in = back;
            in.right = 1;  // pressed in the same frame: not taken
            const SettingsOutcome out = Step(app, screen, in);
            EXPECT_EQ(out.leave, 1) << row;
            EXPECT_EQ(out.toggleFullscreen + out.languageChanged, 0) << row;
            EXPECT_EQ(app.choices.page, SETTINGS_BACK_PAGE);
            // Had the right press been taken as well, the music row would show 36, the speed row 4
            // and the language row English. Running every row makes sure that back is handled
            // before the selected row gets its turn.
            EXPECT_EQ(app.settings.musicVolume, 32);
            EXPECT_EQ(app.settings.padSpeed, 3);
            EXPECT_EQ(app.settings.language, SETTINGS_LANGUAGE_AUTOMATIC);
        }
}

TEST(Settings, APointerSelectsTheRowItMovesOverButNotAtRest)
{
    ProgramRecords app = SettingsApp();
    SettingsScreen screen;
    Step(app, screen, PointerAt(100, RowY(SETTINGS_ROW_PAD_SPEED)));
    EXPECT_EQ(screen.selection, SETTINGS_ROW_PAD_SPEED);
    EXPECT_EQ(screen.cursorShown, 1);
    // The key moves the selection off the row under the pointer, which sets up the next frame: the
    // pointer lies on one row while the selection is on another.
    Step(app, screen, Key(KEY_DOWN));
    EXPECT_EQ(screen.selection, SETTINGS_ROW_LANGUAGE);
    Step(app, screen, RestingAt(100, RowY(SETTINGS_ROW_PAD_SPEED)));
    EXPECT_EQ(screen.selection, SETTINGS_ROW_LANGUAGE)
        << "a resting pointer leaves the key's choice";
    // RowY already adds 10, so this is 38 below the last row's text, while the row ends before 28.
    // Moving there must keep the old selection, not clear it.
    Step(app, screen, PointerAt(320, RowY(SETTINGS_ROW_BACK) + 28));  // past the last row
    EXPECT_EQ(screen.selection, SETTINGS_ROW_LANGUAGE);
    // The coordinates alone would hit the music row; only the cleared pointerInside says that they
    // do not count.
    MenuInput outside = PointerAt(100, RowY(SETTINGS_ROW_MUSIC));
    outside.pointerInside = 0;
    Step(app, screen, outside);
    EXPECT_EQ(screen.selection, SETTINGS_ROW_LANGUAGE)
        << "a pointer off the canvas selects nothing";
    Step(app, screen, PointerAt(320, RowY(SETTINGS_ROW_BACK)));
    EXPECT_EQ(screen.selection, SETTINGS_ROW_BACK);
}

TEST(Settings, ClicksStepAValueEitherSideOfItsCentreAndActOnALabel)
{
    // Each case starts from speed 3 and the automatic language, so 3 and -1 in those columns mean
    // untouched. On the speed row, one pixel left of the centre gives 2, while the centre itself
    // already belongs to the right half and gives 4. On the language row the two halves go from
    // automatic to the last and to the first language.
    struct Case {
        int row, x;
        int padSpeed, language, fullscreen, leave;
    } cases[] = {
        {SETTINGS_ROW_PAD_SPEED, SETTINGS_VALUE_CENTRE - 1, 2, -1, 0,
         0},  // left of the value's centre: back
        {SETTINGS_ROW_PAD_SPEED, SETTINGS_VALUE_CENTRE, 4, -1, 0, 0},
        {SETTINGS_ROW_PAD_SPEED, SETTINGS_LABEL_X + 10, 4, -1, 0, 0},  // the label: as Enter
        {SETTINGS_ROW_LANGUAGE, SETTINGS_VALUE_LEFT, 3, LANG_PORTUGUESE, 0, 0},
        {SETTINGS_ROW_LANGUAGE, SETTINGS_ROW_RIGHT - 1, 3, LANG_ENGLISH, 0, 0},
        {SETTINGS_ROW_FULLSCREEN, SETTINGS_VALUE_CENTRE, 3, -1, 1, 0},
        {SETTINGS_ROW_FULLSCREEN, 60, 3, -1, 1, 0},
        {SETTINGS_ROW_BACK, 320, 3, -1, 0, 1},
        {SETTINGS_ROW_BACK, SETTINGS_VALUE_CENTRE, 3, -1, 0, 1},
    };
    for (const Case& c : cases) {
        ProgramRecords app = SettingsApp();
        SettingsScreen screen;
        MenuInput in = ClickAt(c.x, RowY(c.row));
        // In the first case, a confirm taken on top of the click would raise the speed from 2 back
        // to 3, and the expected 2 would fail.
        in.confirm = 1;  // a confirm key in the same frame: the click wins
        const SettingsOutcome out = Step(app, screen, in);
        SCOPED_TRACE(testing::Message() << "row " << c.row << " x " << c.x);
        // The selection was never set in this test, so the click itself must have moved it to the
        // row before acting.
        EXPECT_EQ(screen.selection, c.row);
        EXPECT_EQ(app.settings.padSpeed, c.padSpeed);
        EXPECT_EQ(app.settings.language, c.language);
        EXPECT_EQ(out.toggleFullscreen, c.fullscreen);
        EXPECT_EQ(out.leave, c.leave);
        EXPECT_EQ(out.sound, 1);
    }
    // A click beside every row does nothing, the confirm key of that frame included.
    ProgramRecords app = SettingsApp();
    SettingsScreen screen;
    // With the back row selected, a confirm that slipped through would leave the page, which makes
    // the mistake visible in the outcome.
    screen.selection = SETTINGS_ROW_BACK;
    MenuInput beside = ClickAt(10, RowY(SETTINGS_ROW_BACK));
    beside.confirm = 1;
    const SettingsOutcome out = Step(app, screen, beside);
    EXPECT_EQ(out.leave + out.sound, 0);
    EXPECT_EQ(app.choices.page, SETTINGS_PAGE);
}

TEST(Settings, AVolumeBarFollowsTheHeldButtonUntilItIsLetGo)
{
    ProgramRecords app = SettingsApp();
    SettingsScreen screen;
    const int y = RowY(SETTINGS_ROW_MUSIC);
    // A press on a bar sets the level at once and begins the drag. The level is half the distance
    // from the bar's left edge, rounded up when odd, so 20 pixels give 10.
    Step(app, screen, ClickAt(SETTINGS_BAR_X + 20, y));
    EXPECT_EQ(app.settings.musicVolume, 10);
    EXPECT_EQ(screen.selection, SETTINGS_ROW_MUSIC);
    // Held, the pointer wanders over the next row and past the bar's end: still the music.
    Step(app, screen, HeldAt(SETTINGS_BAR_X + SETTINGS_BAR_WIDTH + 40, RowY(SETTINGS_ROW_SFX)));
    // Positions past the right end give the full 64. The drag stays with the row it began on, so
    // the effects keep their 40 and the selection stays on the music although the pointer is over
    // the next row.
    EXPECT_EQ(app.settings.musicVolume, 64);
    EXPECT_EQ(app.settings.sfxVolume, 40);
    EXPECT_EQ(screen.selection, SETTINGS_ROW_MUSIC);
    // To the left of the bar the level stops at 0 and does not go negative.
    Step(app, screen, HeldAt(SETTINGS_BAR_X - 30, y));
    EXPECT_EQ(app.settings.musicVolume, 0);
    // Let go: moving on changes nothing more.
    Step(app, screen, PointerAt(SETTINGS_BAR_X + 60, y));
    // Had the drag gone on, 60 pixels along the bar would have set 30.
    EXPECT_EQ(app.settings.musicVolume, 0);
    // -1 means that no bar is being dragged. The frame without mouseDown has to reset it, or a
    // later held frame would pick up the old drag.
    EXPECT_EQ(screen.dragRow, -1);
    // The effects' bar clicks at every new level, so the player hears it.
    const SettingsOutcome first =
        Step(app, screen, ClickAt(SETTINGS_BAR_X + 64, RowY(SETTINGS_ROW_SFX)));
    EXPECT_EQ(app.settings.sfxVolume, 32);
    EXPECT_EQ(first.sound, 1);
    // 63 pixels round up to the same 32 that 64 pixels gave. The sound follows a change of level,
    // not each frame of the drag, so a held button that stays on one level is silent.
    EXPECT_EQ(Step(app, screen, HeldAt(SETTINGS_BAR_X + 63, RowY(SETTINGS_ROW_SFX))).sound, 0)
        << "the same level again";
    // A held button from elsewhere (not pressed on a bar) drags nothing.
    ProgramRecords other = SettingsApp();
    SettingsScreen fresh;
    // This screen never saw a click on a bar, so the held button has no row to drag; otherwise 10
    // pixels would have set 5.
    Step(other, fresh, HeldAt(SETTINGS_BAR_X + 10, y));
    EXPECT_EQ(other.settings.musicVolume, 32);
}

TEST(Settings, MinusAndPlusSetTheMusicVolumeAsOnEveryPage)
{
    ProgramRecords app = SettingsApp();
    SettingsScreen screen;
    // The language row is selected so that the test can tell the volume keys from a step of the
    // selected row: the volume must move and the language must not.
    screen.selection = SETTINGS_ROW_LANGUAGE;
    Step(app, screen, Key(KEY_EQUAL));
    EXPECT_EQ(app.settings.musicVolume, 32 + SETTINGS_VOLUME_STEP);
    // The left shoulder button undoes the step up and the minus key then goes one further, so the
    // final value, one step below 32, proves that both of them lower the volume.
    Step(app, screen, Pad(GAMEPAD_BUTTON_LEFT_TRIGGER_1));
    Step(app, screen, Key(KEY_MINUS));
    EXPECT_EQ(app.settings.musicVolume, 32 - SETTINGS_VOLUME_STEP);
    EXPECT_EQ(app.settings.language, SETTINGS_LANGUAGE_AUTOMATIC);
}

TEST(Settings, RowsAndBarsUnderThePointer)
{
    // The rows divide the height without gaps: each begins 5 above its own text and ends where the
    // next begins. The left edge belongs to the row and the right edge does not; -1 means that no
    // row is there.
    EXPECT_EQ(SettingsRowAt(SETTINGS_ROW_LEFT, SETTINGS_ROW_TEXT_Y[0] - 5),
              SETTINGS_ROW_FULLSCREEN);
    EXPECT_EQ(SettingsRowAt(SETTINGS_ROW_LEFT - 1, SETTINGS_ROW_TEXT_Y[0]), -1);
    EXPECT_EQ(SettingsRowAt(SETTINGS_ROW_RIGHT, SETTINGS_ROW_TEXT_Y[0]), -1);
    EXPECT_EQ(SettingsRowAt(300, SETTINGS_ROW_TEXT_Y[0] - 6), -1);
    EXPECT_EQ(SettingsRowAt(300, SETTINGS_ROW_TEXT_Y[1] - 6),
              SETTINGS_ROW_FULLSCREEN);  // rows touch
    EXPECT_EQ(SettingsRowAt(300, SETTINGS_ROW_TEXT_Y[1] - 5), SETTINGS_ROW_MUSIC);
    EXPECT_EQ(SettingsRowAt(300, SETTINGS_ROW_TEXT_Y[SETTINGS_ROW_BACK] + 28), -1) << "below back";
    EXPECT_EQ(SettingsRowAt(300, SETTINGS_ROW_TEXT_Y[SETTINGS_ROW_BACK] + 26), SETTINGS_ROW_BACK);
    EXPECT_EQ(SettingsVolumeAt(SETTINGS_BAR_X), 0);
    // One pixel in already counts as level 1, so 0 is met only at the bar's left edge or before
    // it.
    EXPECT_EQ(SettingsVolumeAt(SETTINGS_BAR_X + 1), 1);
    EXPECT_EQ(SettingsVolumeAt(SETTINGS_BAR_X + SETTINGS_BAR_WIDTH - 1), 64);
    // Positions anywhere on the line are accepted and limited to 0 and 64, which is what lets a
    // drag run past the ends of the bar.
    EXPECT_EQ(SettingsVolumeAt(0), 0);
    EXPECT_EQ(SettingsVolumeAt(639), 64);
}

TEST(Settings, AChosenLanguageShowsAtOnceAndAutomaticGoesBackToTheEnvironment)
{
    // Italian is neither a language chosen below nor the English expected once LANG is unset, so
    // seeing it proves that automatic really read the environment.
    setenv("LANG", "it_IT.UTF-8", 1);
    ProgramRecords app = SettingsApp();
    SettingsScreen screen;
    screen.selection = SETTINGS_ROW_LANGUAGE;
    app.settings.language = LANG_FRENCH;
    const SettingsOutcome out = Step(app, screen, Key(KEY_RIGHT));
    ASSERT_EQ(out.languageChanged, 1);
    // Step covers only the page and its transition; the new language is put into effect here by
    // hand, and the texts can be checked only after that.
    SetLanguageSetting(app.settings.language);
    EXPECT_EQ(CurrentLanguage(), LANG_GERMAN);
    // A text already in German shows that the lookup uses the current language each time it is
    // called.
    EXPECT_STREQ(LocalText(SettingsLabelText(SETTINGS_ROW_LANGUAGE)), "SPRACHE");
    EXPECT_EQ(SettingsValueText(app.settings, SETTINGS_ROW_LANGUAGE), TEXT_LANGUAGE_GERMAN);
    SetLanguageSetting(SETTINGS_LANGUAGE_AUTOMATIC);
    EXPECT_EQ(CurrentLanguage(), LANG_ITALIAN);
    // The call above was not given these settings, so the stored choice has to be set separately
    // before the text of its value is checked.
    app.settings.language = SETTINGS_LANGUAGE_AUTOMATIC;
    EXPECT_EQ(SettingsValueText(app.settings, SETTINGS_ROW_LANGUAGE), TEXT_SETTINGS_AUTOMATIC);
    // The environment and the current language belong to the whole process and outlive this test.
    // Taking LANG away and choosing automatic again leaves English for the tests that run later.
    unsetenv("LANG");
    SetLanguageSetting(SETTINGS_LANGUAGE_AUTOMATIC);
    EXPECT_EQ(CurrentLanguage(), LANG_ENGLISH);
}

//----------------------------------------------------------------------------------
// The keys page
//----------------------------------------------------------------------------------
namespace {

// One frame of the keys page with what the edge caught, applied to the records.
ScreenTransition StepKeys(ProgramRecords& app, SettingsScreen& screen, const MenuInput& in,
                          KeyCapture capture = {})
{
    // The page gets two views of the same frame: the menu's snapshot for moving and confirming,
    // and the raw key or button caught for a waiting cell. The transition is returned whole
    // because these tests compare its sound and its save directly.
    const ScreenTransition t = StepSettingsKeys(screen, app.settings, in, capture);
    ApplyTransition(app, t);
    return t;
}
// 0 means that nothing was caught, for the key as well as for either pad, so a test names only
// what went down.
KeyCapture Caught(int key, int pad0 = 0, int pad1 = 0)
{
    KeyCapture c;
    c.key = key;
    c.buttons[0] = pad0;
    c.buttons[1] = pad1;
    return c;
}
// A key pressed on the keys page: the menu's snapshot of it and the key caught.
struct Press {
    MenuInput in;
    KeyCapture caught;
};
// Both halves are filled, as in a real frame: Enter is a confirm in the snapshot and also a key
// that can be bound. While a cell waits, the page must use the second meaning.
Press KeyPress(int key)
{
    return {Key(key), Caught(key)};
}
Press PadPress(int pad, int button)
{
    Press p;
    // The menu's snapshot reads gamepad 0 alone, so a button of the second pad appears only among
    // the caught buttons. The index must be 0 or 1.
    if (pad == 0) p.in = Pad(button);
    p.caught.buttons[pad] = button;
    return p;
}

}  // namespace

TEST(SettingsKeys, TheKeysRowOpensThePageAndBackReturnsToItSaved)
{
    ProgramRecords app = SettingsApp();
    SettingsScreen screen;
    screen.selection = SETTINGS_ROW_KEYS;
    EXPECT_EQ(Step(app, screen, Key(KEY_ENTER)).sound, 1);
    EXPECT_EQ(screen.keysOpen, 1);
    // The keys page is a state of the settings screen, told apart by keysOpen; the program's own
    // page does not change when it opens.
    EXPECT_EQ(app.choices.page, SETTINGS_PAGE);
    for (const MenuInput& leave : {Key(KEY_ESCAPE), Pad(GAMEPAD_BUTTON_RIGHT_FACE_RIGHT)}) {
        // The previous pass closed the page, so it is opened again. The selection is put on
        // another row to prove that leaving sets it back to the row the page was opened from.
        screen.keysOpen = 1;
        screen.selection = SETTINGS_ROW_FULLSCREEN;
        const ScreenTransition t = StepKeys(app, screen, leave);
        EXPECT_EQ(screen.keysOpen, 0);
        EXPECT_EQ(screen.selection, SETTINGS_ROW_KEYS);
        EXPECT_EQ(t.saveSettings, 1);
        EXPECT_EQ(t.waitForRelease, 1);
        EXPECT_EQ(app.choices.page, SETTINGS_PAGE) << "the settings page, not the menu";
    }
    // The third way out is a confirm on the page's own back row, and it must save just as Escape
    // and the pad's B do.
    screen.keysOpen = 1;
    screen.keysRow = SETTINGS_KEYS_ROW_BACK;
    EXPECT_EQ(StepKeys(app, screen, Key(KEY_ENTER)).saveSettings, 1);
    EXPECT_EQ(screen.keysOpen, 0);
}

TEST(SettingsKeys, KeysAndPadGoRoundTheCells)
{
    // Up and down go round the rows and keep the player's column, even through the back row: from
    // there with player 1, down gives the first row, still with player 1. Left and right change
    // only the player.
    struct Case {
        int row, player;
        MenuInput in;
        int expectRow, expectPlayer;
    } cases[] = {
        {SETTINGS_KEYS_ROW_LEFT, 0, Key(KEY_DOWN), SETTINGS_KEYS_ROW_RIGHT, 0},
        {SETTINGS_KEYS_ROW_LEFT, 0, Key(KEY_UP), SETTINGS_KEYS_ROW_BACK, 0},
        {SETTINGS_KEYS_ROW_BACK, 1, Key(KEY_DOWN), SETTINGS_KEYS_ROW_LEFT, 1},
        {SETTINGS_KEYS_ROW_FIRE, 0, Key(KEY_RIGHT), SETTINGS_KEYS_ROW_FIRE, 1},
        {SETTINGS_KEYS_ROW_FIRE, 1, Pad(GAMEPAD_BUTTON_LEFT_FACE_LEFT), SETTINGS_KEYS_ROW_FIRE, 0},
        {SETTINGS_KEYS_ROW_PAD_FIRE, 0, Pad(GAMEPAD_BUTTON_LEFT_FACE_DOWN), SETTINGS_KEYS_ROW_BACK,
         0},
    };
    for (const Case& c : cases) {
        ProgramRecords app = SettingsApp();
        SettingsScreen screen;
        screen.keysOpen = 1;
        screen.keysRow = c.row;
        screen.keysPlayer = c.player;
        const ScreenTransition t = StepKeys(app, screen, c.in);
        SCOPED_TRACE(testing::Message() << "row " << c.row << " player " << c.player);
        EXPECT_EQ(screen.keysRow, c.expectRow);
        EXPECT_EQ(screen.keysPlayer, c.expectPlayer);
        EXPECT_EQ(screen.keysWaiting, 0);
        EXPECT_EQ(t.saveSettings, 0);
    }
}

// A cell waits for its key after a confirm or a click; the key pressed next is bound
// (a pad row takes the button of that player's own pad), a refused one is said and the
// cell waits on, Escape ends the wait and nothing changes.
TEST(SettingsKeys, ACellWaitsForItsKeyAndBindsItOrSaysWhyNot)
{
    // KEY_BIND_DONE also stands for no refusal, so it needs the other columns to be read. Waiting
    // 0 with a key bound is a success; waiting 0 with -1 is a cancel; waiting 1 with -1 is a press
    // the row ignores, such as a key on a pad row. KEY_Q on player 1's fire is refused as taken,
    // held by player index 1 as GAME_KEY_LEFT.
    struct Case {
        const char* what;
        int row, player;
        Press press;
        int waiting;  // the cell still waits afterwards
        int refusal;  // KeyBindOutcome.result
        int heldPlayer, heldAction;
        int bound;  // the cell's key or button afterwards (-1: unchanged)
    } cases[] = {
        {"a free key", SETTINGS_KEYS_ROW_FIRE, 0, KeyPress(KEY_X), 0, KEY_BIND_DONE, -1, -1, KEY_X},
        {"Enter is a key like any other", SETTINGS_KEYS_ROW_FIRE, 1, KeyPress(KEY_ENTER), 0,
         KEY_BIND_DONE, -1, -1, KEY_ENTER},
        {"player 2's left", SETTINGS_KEYS_ROW_FIRE, 0, KeyPress(KEY_Q), 1, KEY_BIND_TAKEN, 1,
         GAME_KEY_LEFT, -1},
        {"player 1's fire", SETTINGS_KEYS_ROW_RIGHT, 1, KeyPress(KEY_SPACE), 1, KEY_BIND_TAKEN, 0,
         GAME_KEY_FIRE, -1},
        {"P pauses", SETTINGS_KEYS_ROW_LEFT, 0, KeyPress(KEY_P), 1, KEY_BIND_RESERVED, -1, -1, -1},
        {"Escape cancels", SETTINGS_KEYS_ROW_LEFT, 0, KeyPress(KEY_ESCAPE), 0, KEY_BIND_DONE, -1,
         -1, -1},
        {"the pad's B cancels a keyboard row", SETTINGS_KEYS_ROW_LEFT, 0,
         PadPress(0, GAMEPAD_BUTTON_RIGHT_FACE_RIGHT), 0, KEY_BIND_DONE, -1, -1, -1},
        {"a pad button waits on a keyboard row", SETTINGS_KEYS_ROW_LEFT, 0,
         PadPress(0, GAMEPAD_BUTTON_RIGHT_FACE_LEFT), 1, KEY_BIND_DONE, -1, -1, -1},
        {"B on a pad row is bound", SETTINGS_KEYS_ROW_PAD_FIRE, 0,
         PadPress(0, GAMEPAD_BUTTON_RIGHT_FACE_RIGHT), 0, KEY_BIND_DONE, -1, -1,
         GAMEPAD_BUTTON_RIGHT_FACE_RIGHT},
        {"player 2's pad row takes gamepad 1", SETTINGS_KEYS_ROW_PAD_FIRE, 1,
         PadPress(1, GAMEPAD_BUTTON_RIGHT_FACE_UP), 0, KEY_BIND_DONE, -1, -1,
         GAMEPAD_BUTTON_RIGHT_FACE_UP},
        {"and not gamepad 0", SETTINGS_KEYS_ROW_PAD_FIRE, 1,
         PadPress(0, GAMEPAD_BUTTON_RIGHT_FACE_UP), 1, KEY_BIND_DONE, -1, -1, -1},
        {"the pad's own left", SETTINGS_KEYS_ROW_PAD_FIRE, 0,
         PadPress(0, GAMEPAD_BUTTON_LEFT_FACE_LEFT), 1, KEY_BIND_TAKEN, 0, GAME_KEY_LEFT, -1},
        {"START pauses", SETTINGS_KEYS_ROW_PAD_LEFT, 1, PadPress(1, GAMEPAD_BUTTON_MIDDLE_RIGHT), 1,
         KEY_BIND_RESERVED, -1, -1, -1},
        {"a key on a pad row", SETTINGS_KEYS_ROW_PAD_LEFT, 0, KeyPress(KEY_X), 1, KEY_BIND_DONE, -1,
         -1, -1},
        {"Escape cancels a pad row", SETTINGS_KEYS_ROW_PAD_LEFT, 0, KeyPress(KEY_ESCAPE), 0,
         KEY_BIND_DONE, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramRecords app = SettingsApp();
        SettingsScreen screen;
        screen.keysOpen = 1;
        screen.keysRow = c.row;
        screen.keysPlayer = c.player;
        // The wait starts with an empty capture, so the Enter that opens it cannot be bound by the
        // same frame. The case's own press follows in a frame of its own.
        EXPECT_EQ(StepKeys(app, screen, Key(KEY_ENTER)).sound, SFX_OPTIONON);
        // Stops the test here, since without a waiting cell the next press would be an ordinary
        // menu input and the checks below would mean nothing.
        ASSERT_EQ(screen.keysWaiting, 1);
        const ScreenTransition t = StepKeys(app, screen, c.press.in, c.press.caught);
        EXPECT_EQ(screen.keysWaiting, c.waiting);
        EXPECT_EQ(screen.keysRefusal.result, c.refusal);
        EXPECT_EQ(screen.keysRefusal.heldByPlayer, c.heldPlayer);
        EXPECT_EQ(screen.keysRefusal.heldByAction, c.heldAction);
        EXPECT_EQ(screen.keysOpen, 1) << "the wait never leaves the page";
        // A new binding changes the settings in memory only; the save is asked for when the page
        // is left.
        EXPECT_EQ(t.saveSettings, 0);
        const int action = SettingsKeysRowAction(c.row);
        const PlayerKeys& keys = app.settings.keys.players[c.player];
        // SettingsApp does not touch the keys, so they start as the defaults, and these serve as
        // the values from before the press.
        const PlayerKeys& before = DEFAULT_GAME_KEYS.players[c.player];
        if (SettingsKeysRowIsPad(c.row)) {
            EXPECT_EQ(keys.buttons[action], c.bound < 0 ? before.buttons[action] : c.bound);
        } else {
            // Only the first key of an action is shown and bound by its cell, so only entry 0 is
            // compared.
            EXPECT_EQ(keys.keys[action][0], c.bound < 0 ? before.keys[action][0] : c.bound);
        }
        // Compares the whole table and not just this cell, so that a refused or cancelled press
        // cannot have changed a binding of another action or player unnoticed.
        if (c.bound < 0) {
            EXPECT_TRUE(SameGameKeys(app.settings.keys, DEFAULT_GAME_KEYS));
        }
        // Only a successful binding makes the sound; a cancel is as silent as a refusal or an
        // ignored press.
        EXPECT_EQ(t.sound, c.bound >= 0 ? SFX_OPTIONON : SCREEN_NO_SOUND);
    }
}

TEST(SettingsKeys, ClicksChooseACellAndMakeItWaitAndClickElsewhereEndsTheWait)
{
    ProgramRecords app = SettingsApp();
    SettingsScreen screen;
    screen.keysOpen = 1;
    const int y = SETTINGS_KEYS_ROW_TEXT_Y[SETTINGS_KEYS_ROW_PAD_RIGHT] + 10;
    StepKeys(app, screen, PointerAt(SETTINGS_KEYS_COLUMN_X[1] + 20, y));
    EXPECT_EQ(screen.keysRow, SETTINGS_KEYS_ROW_PAD_RIGHT);
    EXPECT_EQ(screen.keysPlayer, 1);
    EXPECT_EQ(screen.keysWaiting, 0) << "a pointer moving over a cell only selects it";
    // One click both chooses the cell and starts its wait. Player 2's column was selected just
    // before, so the 0 expected for the player shows that the label really chose it.
    StepKeys(app, screen, ClickAt(SETTINGS_LABEL_X + 50, SETTINGS_KEYS_ROW_TEXT_Y[0] + 10));
    EXPECT_EQ(screen.keysRow, SETTINGS_KEYS_ROW_LEFT);
    EXPECT_EQ(screen.keysPlayer, 0) << "the label is player 1's";
    EXPECT_EQ(screen.keysWaiting, 1);
    // While a cell waits, a click on the back row is used up by ending the wait. The same click
    // repeated below, with nothing waiting, does leave the page and save.
    StepKeys(app, screen, ClickAt(320, SETTINGS_KEYS_ROW_TEXT_Y[SETTINGS_KEYS_ROW_BACK] + 10));
    EXPECT_EQ(screen.keysWaiting, 0);
    EXPECT_EQ(screen.keysOpen, 1) << "the click that ends a wait does nothing more";
    const ScreenTransition t =
        StepKeys(app, screen, ClickAt(320, SETTINGS_KEYS_ROW_TEXT_Y[SETTINGS_KEYS_ROW_BACK] + 10));
    EXPECT_EQ(screen.keysOpen, 0);
    EXPECT_EQ(t.saveSettings, 1);
    // SettingsKeysCellAt reports the cell through these two and returns 0 when the point is on
    // none, so the row and player count only after a result other than 0.
    int row = 0, player = 0;
    EXPECT_EQ(SettingsKeysCellAt(10, y, row, player), 0);
    EXPECT_EQ(SettingsKeysCellAt(300, SETTINGS_KEYS_MESSAGE_Y + 10, row, player), 0)
        << "the message line is no cell";
}

// An arrow is drawn on the side a left or right press would change the value.
TEST(Settings, AValueAtItsEndHasNoArrowThatWay)
{
    // The last two columns say whether a step to the left and to the right is possible. A range
    // loses one side at its end: speed 1 cannot go left and 5 cannot go right. The languages go
    // round and fullscreen toggles either way, so both keep two arrows; the keys and back rows
    // have no value and get none.
    struct Case {
        int row, value, left, right;
    } cases[] = {
        {SETTINGS_ROW_PAD_SPEED, 1, 0, 1},  {SETTINGS_ROW_PAD_SPEED, 3, 1, 1},
        {SETTINGS_ROW_PAD_SPEED, 5, 1, 0},  {SETTINGS_ROW_MUSIC, 0, 0, 1},
        {SETTINGS_ROW_MUSIC, 64, 1, 0},     {SETTINGS_ROW_SFX, 64, 1, 0},
        {SETTINGS_ROW_SFX, 20, 1, 1},       {SETTINGS_ROW_LANGUAGE, LANG_PORTUGUESE, 1, 1},
        {SETTINGS_ROW_FULLSCREEN, 0, 1, 1}, {SETTINGS_ROW_KEYS, 0, 0, 0},
        {SETTINGS_ROW_BACK, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ProgramRecords app = SettingsApp();
        int* field = c.row == SETTINGS_ROW_PAD_SPEED  ? &app.settings.padSpeed
                     : c.row == SETTINGS_ROW_MUSIC    ? &app.settings.musicVolume
                     : c.row == SETTINGS_ROW_SFX      ? &app.settings.sfxVolume
                     : c.row == SETTINGS_ROW_LANGUAGE ? &app.settings.language
                                                      : nullptr;
        if (field != nullptr) *field = c.value;
        SCOPED_TRACE(testing::Message() << "row " << c.row << " value " << c.value);
        EXPECT_EQ(SettingsRowCanStep(app.settings, c.row, -1), c.left);
        EXPECT_EQ(SettingsRowCanStep(app.settings, c.row, +1), c.right);
        // And the arrows agree with what the keys do to a value of a range.
        if (field == nullptr || c.row == SETTINGS_ROW_LANGUAGE) continue;
        for (int dir : {-1, +1}) {
            // Each direction works on its own copy, so the step to the left does not move the
            // starting value for the step to the right.
            ProgramRecords after = app;
            SettingsScreen screen;
            screen.selection = c.row;
            Step(after, screen, Key(dir < 0 ? KEY_LEFT : KEY_RIGHT));
            // All three ranges are compared, whichever row is selected. The language is not among
            // them, which is why its row is skipped before this point.
            const int changed = after.settings.padSpeed != app.settings.padSpeed ||
                                after.settings.musicVolume != app.settings.musicVolume ||
                                after.settings.sfxVolume != app.settings.sfxVolume;
            EXPECT_EQ(changed, dir < 0 ? c.left : c.right) << "dir " << dir;
        }
    }
}
