// prompts_test.cpp — the words of the title's and the serve's prompts for each device
// used last, in the player's language, and the title prompt's blinking.
#include "render/prompts.h"

#include <gtest/gtest.h>

#include <string>

#include "input/input_decode.h"  // INPUT_DEVICE_*
#include "raylib.h"              // KEY_*
#include "render/texts.h"

namespace {

// Returns the prompt as a std::string, copied out of the local buffer before that goes away, so
// the tests compare contents and not pointers. Without a second argument the keys are the first
// player's defaults.
std::string Serve(int32_t device, const PlayerKeys& keys = DEFAULT_GAME_KEYS.players[0])
{
    char line[PROMPT_TEXT_MAX];
    ServePromptText(device, keys, line, sizeof line);
    return line;
}

// The language of a case, put back afterwards.
struct InLanguage {
    // Read by the member initializer, which runs before the constructor's body sets the new
    // language; read any later, it would hold the case's language and the destructor would restore
    // nothing.
    int32_t before = CurrentLanguage();
    explicit InLanguage(int32_t lang) { SetLanguageSetting(lang); }
    ~InLanguage() { SetLanguageSetting(before); }
};

}  // namespace

TEST(Prompts, TheServeNamesTheFireOfTheDeviceUsedLast)
{
    struct Case {
        int32_t lang, device;
        const char* line;
    } cases[] = {
        {LANG_ENGLISH, INPUT_DEVICE_KEYBOARD, "press space to serve"},
        {LANG_ENGLISH, INPUT_DEVICE_PAD, "pad: press A to serve"},
        {LANG_ENGLISH, INPUT_DEVICE_MOUSE, "click to serve"},
        {LANG_ENGLISH, INPUT_DEVICE_TOUCH, "tap to serve"},
        {LANG_FRENCH, INPUT_DEVICE_KEYBOARD, "espace pour servir"},
        {LANG_GERMAN, INPUT_DEVICE_KEYBOARD, "leertaste zum aufschlag"},
        {LANG_PORTUGUESE, INPUT_DEVICE_KEYBOARD, "espaço para servir"},
        {LANG_SPANISH, INPUT_DEVICE_PAD, "mando: A para sacar"},
        {LANG_ITALIAN, INPUT_DEVICE_TOUCH, "tocca per battere"},
    };
    for (const Case& c : cases) {
        // Lives for one pass of the loop, so the earlier language is back before the next case
        // sets its own.
        InLanguage lang(c.lang);
        EXPECT_EQ(Serve(c.device), c.line) << "language " << c.lang << " device " << c.device;
    }
    // Every language names the key, and no prompt keeps its "%s".
    for (int32_t lang = 0; lang < LANGUAGE_COUNT; ++lang) {
        // Must come before LocalText below, which looks the word up in the language set at that
        // moment.
        InLanguage in(lang);
        const std::string space = LocalText(TEXT_KEY_SPACE);
        EXPECT_NE(Serve(INPUT_DEVICE_KEYBOARD).find(space), std::string::npos) << lang;
        EXPECT_NE(Serve(INPUT_DEVICE_PAD).find('A'), std::string::npos) << lang;
        // Counts through the device values, so it relies on the keyboard having the lowest and
        // touch the highest.
        for (int32_t device = INPUT_DEVICE_KEYBOARD; device <= INPUT_DEVICE_TOUCH; ++device)
            EXPECT_EQ(Serve(device).find('%'), std::string::npos) << lang << " " << device;
        EXPECT_NE(Serve(INPUT_DEVICE_TOUCH), Serve(INPUT_DEVICE_MOUSE)) << lang;
    }
    // Keys bound on the settings page are the ones named.
    InLanguage lang(LANG_ENGLISH);
    // A copy, so that the bindings below leave the shared defaults as they were for the other
    // tests.
    PlayerKeys bound = DEFAULT_GAME_KEYS.players[0];
    bound.keys[GAME_KEY_FIRE][0] = KEY_X;
    bound.buttons[GAME_KEY_FIRE] = GameButtonFromName("rb", 2);
    EXPECT_EQ(Serve(INPUT_DEVICE_KEYBOARD, bound), "press X to serve");
    EXPECT_EQ(Serve(INPUT_DEVICE_PAD, bound), "pad: press RB to serve");
    // Replaces X in the same slot; the next call names the new key because the keys are passed in
    // each time.
    bound.keys[GAME_KEY_FIRE][0] = KEY_RIGHT_CONTROL;
    EXPECT_EQ(Serve(INPUT_DEVICE_KEYBOARD, bound), "press RCTRL to serve");
}

TEST(Prompts, KeyNames)
{
    // The space key's name is a translated word, so the expected "space" holds only in English.
    InLanguage lang(LANG_ENGLISH);
    struct Case {
        int32_t key;
        const char* name;
    } cases[] = {{KEY_SPACE, "space"}, {KEY_F, "F"},
                 {KEY_Z, "Z"},         {KEY_ZERO, "0"},
                 {KEY_ENTER, "ENTER"}, {KEY_KP_ENTER, "KP ENTER"},
                 {KEY_LEFT, "LEFT"},   {0, "?"}};
    for (const Case& c : cases) {
        char name[16];
        KeyNameText(c.key, name, sizeof name);
        EXPECT_STREQ(name, c.name) << c.key;
    }
}

TEST(Prompts, TheTitleSaysTapOnATouchScreenAndBlinks)
{
    // The result is a text's number and not its words, so no language has to be set here.
    EXPECT_EQ(TitlePromptText(INPUT_DEVICE_TOUCH), TEXT_PROMPT_TAP_START);
    for (int32_t device : {INPUT_DEVICE_KEYBOARD, INPUT_DEVICE_MOUSE, INPUT_DEVICE_PAD})
        EXPECT_EQ(TitlePromptText(device), TEXT_PROMPT_PRESS_KEY) << device;
    // On for the first 40 frames of every 60, from the stage's first frame.
    struct Case {
        // Frame 100 is 40 into its second round of 60, the first dark frame again; a count below
        // zero shows the prompt.
        int32_t frames, shown;
    } cases[] = {{0, 1}, {39, 1}, {40, 0}, {59, 0}, {60, 1}, {100, 0}, {-5, 1}};
    for (const Case& c : cases) EXPECT_EQ(TitlePromptShown(c.frames), c.shown) << c.frames;
}
