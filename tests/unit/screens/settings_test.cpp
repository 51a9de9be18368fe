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

ScreenDevices Presses(std::initializer_list<int> keys, std::initializer_list<int> padButtons = {})
{
    ScreenDevices d;
    for (int k : keys) d.keys[d.keyCount++] = k;
    d.padAvailable = padButtons.size() > 0 ? 1 : 0;
    for (int b : padButtons) d.padPressed[b] = 1;
    return d;
}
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
    in.click = 1;
    in.mouseDown = 1;
    return in;
}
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
    ApplyTransition(app, t);
    EXPECT_TRUE(t.sound == SCREEN_NO_SOUND || t.sound == SFX_OPTIONON);
    const int32_t leave = t.saveSettings;
    EXPECT_EQ(t.waitForRelease, leave);
    if (leave) {
        EXPECT_EQ(app.choices.page, SETTINGS_BACK_PAGE);
    }
    return {t.toggleFullscreen, t.languageChanged, t.sound == SFX_OPTIONON ? 1 : 0, leave};
}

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
        {SETTINGS_ROW_LANGUAGE, Pad(GAMEPAD_BUTTON_LEFT_FACE_DOWN), SETTINGS_ROW_WORLD_SCORES},
        {SETTINGS_ROW_WORLD_SCORES, Key(KEY_DOWN), SETTINGS_ROW_BACK},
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
        screen.cursorShown = 1;
        const SettingsOutcome out = Step(app, screen, c.in);
        SCOPED_TRACE(testing::Message() << "from row " << c.start);
        EXPECT_EQ(screen.selection, c.expected);
        EXPECT_EQ(screen.cursorShown, 0) << "a key hides the pointer's cursor";
        EXPECT_EQ(out.leave + out.sound + out.toggleFullscreen + out.languageChanged, 0);
        EXPECT_EQ(app.choices.page, SETTINGS_PAGE);
    }
}

TEST(Settings, LeftAndRightStepTheSelectedValueWithinItsRange)
{
    enum Field { MUSIC, SFX, SPEED, LANGUAGE, NONE };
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
        app.settings.padSpeed = 5;
        Step(app, screen, confirm);
        EXPECT_EQ(app.settings.padSpeed, 1) << "the speed goes round";

        screen.selection = SETTINGS_ROW_LANGUAGE;
        app.settings.language = LANG_GERMAN;
        EXPECT_EQ(Step(app, screen, confirm).languageChanged, 1);
        EXPECT_EQ(app.settings.language, LANG_SPANISH);

        screen.selection = SETTINGS_ROW_MUSIC;
        const SettingsOutcome none = Step(app, screen, confirm);
        EXPECT_EQ(app.settings.musicVolume, 32);
        EXPECT_EQ(none.sound + none.leave, 0);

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
    Step(app, screen, Key(KEY_DOWN));
    EXPECT_EQ(screen.selection, SETTINGS_ROW_LANGUAGE);
    Step(app, screen, RestingAt(100, RowY(SETTINGS_ROW_PAD_SPEED)));
    EXPECT_EQ(screen.selection, SETTINGS_ROW_LANGUAGE)
        << "a resting pointer leaves the key's choice";
    Step(app, screen, PointerAt(320, 325));  // between the world-scores row and the keys
    EXPECT_EQ(screen.selection, SETTINGS_ROW_LANGUAGE);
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
        in.confirm = 1;  // a confirm key in the same frame: the click wins
        const SettingsOutcome out = Step(app, screen, in);
        SCOPED_TRACE(testing::Message() << "row " << c.row << " x " << c.x);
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
    Step(app, screen, ClickAt(SETTINGS_BAR_X + 20, y));
    EXPECT_EQ(app.settings.musicVolume, 10);
    EXPECT_EQ(screen.selection, SETTINGS_ROW_MUSIC);
    // Held, the pointer wanders over the next row and past the bar's end: still the music.
    Step(app, screen, HeldAt(SETTINGS_BAR_X + SETTINGS_BAR_WIDTH + 40, RowY(SETTINGS_ROW_SFX)));
    EXPECT_EQ(app.settings.musicVolume, 64);
    EXPECT_EQ(app.settings.sfxVolume, 40);
    EXPECT_EQ(screen.selection, SETTINGS_ROW_MUSIC);
    Step(app, screen, HeldAt(SETTINGS_BAR_X - 30, y));
    EXPECT_EQ(app.settings.musicVolume, 0);
    // Let go: moving on changes nothing more.
    Step(app, screen, PointerAt(SETTINGS_BAR_X + 60, y));
    EXPECT_EQ(app.settings.musicVolume, 0);
    EXPECT_EQ(screen.dragRow, -1);
    // The effects' bar clicks at every new level, so the player hears it.
    const SettingsOutcome first =
        Step(app, screen, ClickAt(SETTINGS_BAR_X + 64, RowY(SETTINGS_ROW_SFX)));
    EXPECT_EQ(app.settings.sfxVolume, 32);
    EXPECT_EQ(first.sound, 1);
    EXPECT_EQ(Step(app, screen, HeldAt(SETTINGS_BAR_X + 63, RowY(SETTINGS_ROW_SFX))).sound, 0)
        << "the same level again";
    // A held button from elsewhere (not pressed on a bar) drags nothing.
    ProgramRecords other = SettingsApp();
    SettingsScreen fresh;
    Step(other, fresh, HeldAt(SETTINGS_BAR_X + 10, y));
    EXPECT_EQ(other.settings.musicVolume, 32);
}

TEST(Settings, MinusAndPlusSetTheMusicVolumeAsOnEveryPage)
{
    ProgramRecords app = SettingsApp();
    SettingsScreen screen;
    screen.selection = SETTINGS_ROW_LANGUAGE;
    Step(app, screen, Key(KEY_EQUAL));
    EXPECT_EQ(app.settings.musicVolume, 32 + SETTINGS_VOLUME_STEP);
    Step(app, screen, Pad(GAMEPAD_BUTTON_LEFT_TRIGGER_1));
    Step(app, screen, Key(KEY_MINUS));
    EXPECT_EQ(app.settings.musicVolume, 32 - SETTINGS_VOLUME_STEP);
    EXPECT_EQ(app.settings.language, SETTINGS_LANGUAGE_AUTOMATIC);
}

TEST(Settings, RowsAndBarsUnderThePointer)
{
    EXPECT_EQ(SettingsRowAt(SETTINGS_ROW_LEFT, SETTINGS_ROW_TEXT_Y[0] - 5),
              SETTINGS_ROW_FULLSCREEN);
    EXPECT_EQ(SettingsRowAt(SETTINGS_ROW_LEFT - 1, SETTINGS_ROW_TEXT_Y[0]), -1);
    EXPECT_EQ(SettingsRowAt(SETTINGS_ROW_RIGHT, SETTINGS_ROW_TEXT_Y[0]), -1);
    EXPECT_EQ(SettingsRowAt(300, SETTINGS_ROW_TEXT_Y[0] - 6), -1);
    EXPECT_EQ(SettingsRowAt(300, SETTINGS_ROW_TEXT_Y[1] - 6),
              SETTINGS_ROW_FULLSCREEN);  // rows touch
    EXPECT_EQ(SettingsRowAt(300, SETTINGS_ROW_TEXT_Y[1] - 5), SETTINGS_ROW_MUSIC);
    EXPECT_EQ(SettingsRowAt(300, SETTINGS_KEYS_Y), -1) << "player 2's keys are shown, not chosen";
    EXPECT_EQ(SettingsRowAt(300, SETTINGS_ROW_TEXT_Y[SETTINGS_ROW_BACK] + 26), SETTINGS_ROW_BACK);
    EXPECT_EQ(SettingsVolumeAt(SETTINGS_BAR_X), 0);
    EXPECT_EQ(SettingsVolumeAt(SETTINGS_BAR_X + 1), 1);
    EXPECT_EQ(SettingsVolumeAt(SETTINGS_BAR_X + SETTINGS_BAR_WIDTH - 1), 64);
    EXPECT_EQ(SettingsVolumeAt(0), 0);
    EXPECT_EQ(SettingsVolumeAt(639), 64);
}

TEST(Settings, AChosenLanguageShowsAtOnceAndAutomaticGoesBackToTheEnvironment)
{
    setenv("LANG", "it_IT.UTF-8", 1);
    ProgramRecords app = SettingsApp();
    SettingsScreen screen;
    screen.selection = SETTINGS_ROW_LANGUAGE;
    app.settings.language = LANG_FRENCH;
    const SettingsOutcome out = Step(app, screen, Key(KEY_RIGHT));
    ASSERT_EQ(out.languageChanged, 1);
    SetLanguageSetting(app.settings.language);
    EXPECT_EQ(CurrentLanguage(), LANG_GERMAN);
    EXPECT_STREQ(LocalText(SettingsLabelText(SETTINGS_ROW_LANGUAGE)), "SPRACHE");
    EXPECT_EQ(SettingsValueText(app.settings, SETTINGS_ROW_LANGUAGE), TEXT_LANGUAGE_GERMAN);
    SetLanguageSetting(SETTINGS_LANGUAGE_AUTOMATIC);
    EXPECT_EQ(CurrentLanguage(), LANG_ITALIAN);
    app.settings.language = SETTINGS_LANGUAGE_AUTOMATIC;
    EXPECT_EQ(SettingsValueText(app.settings, SETTINGS_ROW_LANGUAGE), TEXT_SETTINGS_AUTOMATIC);
    unsetenv("LANG");
    SetLanguageSetting(SETTINGS_LANGUAGE_AUTOMATIC);
    EXPECT_EQ(CurrentLanguage(), LANG_ENGLISH);
}
