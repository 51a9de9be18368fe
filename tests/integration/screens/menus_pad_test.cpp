// The menu and the name editor read through the library, with only a pad: gamepad-0
// buttons injected with raylib's automation events (there is no pad device on the test
// machines) reach the menu's quit question and the name editor's characters, and the
// name is saved where the game keeps its table.
#include <gtest/gtest.h>

#include <sys/stat.h>  // mkdir


#include <string>

#include "../../unit/temp_dir.h"  // TempDir
#include "content/file_io.h"      // DATA_FILE_NONE
#include "content/high_scores.h"
#include "input/input_frame.h"
#include "input/screen_devices.h"
#include "raylib.h"
#include "screens/high_score_screen.h"
#include "screens/main_menu.h"
#include "screens/screen_transition.h"

namespace {

// Event type numbers of raylib's automation events (its AutomationEventType).
constexpr unsigned int EVENT_KEY_UP = 1;
constexpr unsigned int EVENT_KEY_DOWN = 2;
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

// One frame in which the pad's button goes down: the library polls (and, without a pad
// device, marks gamepad 0 absent again, so it is connected anew), the button goes down,
// the step runs, and the button is let go before the next frame.
template <typename Step>
void PadFrame(int button, Step step)
{
    PollInputEvents();
    Inject(EVENT_GAMEPAD_CONNECT, 0);
    Inject(EVENT_GAMEPAD_BUTTON_DOWN, 0, button);
    step();
    Inject(EVENT_GAMEPAD_BUTTON_UP, 0, button);
}

template <typename Step>
void KeyFrame(int key, Step step)
{
    PollInputEvents();
    Inject(EVENT_KEY_DOWN, key);
    step();
    Inject(EVENT_KEY_UP, key);
}

class MenusWindow : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        SetTraceLogLevel(LOG_WARNING);
        InitWindow(640, 480, "menus pad test");
        PollInputEvents();
        PollInputEvents();
    }
    static void TearDownTestSuite() { CloseWindow(); }
};

}  // namespace

TEST_F(MenusWindow, PadBGoesBackAsksAndQuitsAnEscapeAsksAnyKeyCancels)
{
    ASSERT_TRUE(IsWindowReady());
    MenuChoices choices;
    choices.page = MENU_PAGE_PLAYERS;
    const PlayerSettings settings;
    int32_t quit = 0;
    RandomState random;
    MainMenu menu;  // not initialised: no pictures, no sound, the rules and the edge only
    const InputFrame frame;
    const auto update = [&] {
        const ScreenTransition t =
            UpdateMainMenu(menu, choices, settings, random, ReadScreenDevices(), frame);
        choices = ChoicesAfter(choices, t);
        if (t.quit) quit = 1;
    };

    PadFrame(GAMEPAD_BUTTON_RIGHT_FACE_RIGHT, update);
    EXPECT_EQ(choices.page, MENU_PAGE_MAIN);
    KeyFrame(KEY_ESCAPE, update);
    EXPECT_EQ(menu.quitAsked, 1);
    KeyFrame(KEY_X, update);
    EXPECT_EQ(menu.quitAsked, 0) << "another key takes the question away";
    EXPECT_EQ(quit, 0);
    PadFrame(GAMEPAD_BUTTON_RIGHT_FACE_RIGHT, update);
    EXPECT_EQ(menu.quitAsked, 1);
    EXPECT_EQ(quit, 0);
    PadFrame(GAMEPAD_BUTTON_RIGHT_FACE_RIGHT, update);
    EXPECT_EQ(quit, 1);
}

TEST_F(MenusWindow, APadEntersANameThatIsSavedAtOnce)
{
    TempDir tmp("korvane-menus");
    ASSERT_TRUE(tmp.EnterAndRemember());
    ASSERT_EQ(mkdir("data", 0700), 0);

    int32_t state = STATE_HIGH_SCORES;
    MenuChoices choices;
    choices.fromGame = 1;
    choices.coopScores = 0;
    HighScoreScreen screen;
    HighScoreTables tables;
    HighScoreFile file;
    ASSERT_EQ(OpenHighScoreFile(file, "data/korvane.scr", tables), DATA_FILE_NONE);
    screen.saveFile = &file;
    const int32_t row = InsertHighScore(tables, 0, HIGH_SCORE_PLACEHOLDER_NAME, 500, 3);
    BeginNameEntry(screen, row);
    const InputFrame frame;
    const auto update = [&] {
        const ScreenTransition t =
            UpdateHighScoreScreen(screen, tables, choices, ReadScreenDevices(), frame);
        choices = ChoicesAfter(choices, t);
        if (t.next != SCREEN_STAY) state = t.next;
    };

    // "kv": from the space, up once gives "a", so 11 times "k"; right; 22 times "v".
    for (int i = 0; i < 11; i++) PadFrame(GAMEPAD_BUTTON_LEFT_FACE_UP, update);
    PadFrame(GAMEPAD_BUTTON_LEFT_FACE_RIGHT, update);
    for (int i = 0; i < 22; i++) PadFrame(GAMEPAD_BUTTON_LEFT_FACE_UP, update);
    EXPECT_EQ(screen.entering, 1);
    PadFrame(GAMEPAD_BUTTON_RIGHT_FACE_DOWN, update);
    EXPECT_EQ(screen.entering, 0);
    EXPECT_EQ(state, STATE_HIGH_SCORES) << "the table shows the new name";
    EXPECT_EQ(screen.newRow, row);
    PadFrame(GAMEPAD_BUTTON_RIGHT_FACE_DOWN, update);
    EXPECT_EQ(state, STATE_MENU) << "the next press leads to the menu, no game starts";
    EXPECT_EQ(choices.page, MENU_PAGE_MAIN);

    HighScoreTables saved;
    ResetHighScores(saved);
    EXPECT_EQ(LoadHighScores(saved, "data/korvane.scr"), 0);
    EXPECT_EQ(std::string(saved.rows[0][row].name, HIGH_SCORE_NAME_LENGTH), "kv             ");
    EXPECT_EQ(saved.rows[0][row].score, 500);
}
