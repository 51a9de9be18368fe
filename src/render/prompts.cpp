// prompts.cpp — the title's and the serve's prompts: their words by device, and their
// drawing (see prompts.h).
#include "render/prompts.h"

#include <cstdio>   // snprintf
#include <cstring>  // strstr

#include "content/game_keys.h"   // GameKeyName, GameButtonName, PlayerKeys
#include "input/input_decode.h"  // InputDevice, INPUT_DEVICE_*
#include "raylib.h"              // DrawRectangleRounded, Color, KEY_*
#include "render/bitmap_font.h"  // DrawBitmapText, MeasureBitmapText, FONT_GLYPH_HEIGHT
#include "render/texts.h"        // LocalText, TEXT_PROMPT_*, TEXT_SERVE_*

namespace {

// A key's or button's name in korvane.ini as a prompt writes it: in capitals, '_' as a
// space (the font has neither small letters nor '_'); "?" for none.
void WriteBindingName(const char* name, char* out, size_t cap)
{
    if (cap == 0) return;
    if (name == nullptr) name = "?";
    size_t n = 0;
    for (; name[n] != '\0' && n + 1 < cap; n++) {
        const char c = name[n];
        out[n] = c == '_' ? ' ' : (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c;
    }
    out[n] = '\0';
}

constexpr Color PROMPT_BACKING = {0, 0, 0, 170};
constexpr Color PROMPT_COLOUR = {255, 255, 255, 255};

// A text of the table with its one "%s" replaced by value (a text without one is
// copied as it is).
void FillIn(const char* text, const char* value, char* out, size_t cap)
{
    const char* at = strstr(text, "%s");
    if (at == nullptr) {
        snprintf(out, cap, "%s", text);
        return;
    }
    snprintf(out, cap, "%.*s%s%s", (int)(at - text), text, value, at + 2);
}

// A line centred on x = 320 at y, over a rounded dark box.
void DrawPromptLine(const BitmapFont& font, const char* text, int y)
{
    const int w = MeasureBitmapText(font, text);
    const int x = 320 - w / 2;
    const Rectangle box = {(float)(x - 8), (float)(y - 4), (float)(w + 16),
                           (float)(FONT_GLYPH_HEIGHT + 8)};
    DrawRectangleRounded(box, 0.4f, 6, PROMPT_BACKING);
    DrawBitmapText(font, text, x, y, PROMPT_COLOUR);
}

}  // namespace

int32_t TitlePromptText(int32_t device)
{
    return device == INPUT_DEVICE_TOUCH ? TEXT_PROMPT_TAP_START : TEXT_PROMPT_PRESS_KEY;
}

int32_t TitlePromptShown(int32_t frames)
{
    if (frames < 0) frames = 0;
    return (frames % TITLE_PROMPT_PERIOD) < TITLE_PROMPT_ON ? 1 : 0;
}

void KeyNameText(int32_t key, char* out, size_t cap)
{
    if (key == KEY_SPACE) {
        snprintf(out, cap, "%s", LocalText(TEXT_KEY_SPACE));
    } else if ((key >= KEY_A && key <= KEY_Z) || (key >= KEY_ZERO && key <= KEY_NINE)) {
        snprintf(out, cap, "%c", (char)key);  // raylib's letter and digit codes are ASCII
    } else {
        WriteBindingName(GameKeyName(key), out, cap);
    }
}

void ServePromptText(int32_t device, const PlayerKeys& keys, char* out, size_t cap)
{
    switch (device) {
    case INPUT_DEVICE_TOUCH: FillIn(LocalText(TEXT_SERVE_TAP), "", out, cap); break;
    case INPUT_DEVICE_MOUSE: FillIn(LocalText(TEXT_SERVE_CLICK), "", out, cap); break;
    case INPUT_DEVICE_PAD: {
        char button[16];
        WriteBindingName(GameButtonName(keys.buttons[GAME_KEY_FIRE]), button, sizeof button);
        FillIn(LocalText(TEXT_SERVE_PAD), button, out, cap);
        break;
    }
    default: {
        char key[32];
        KeyNameText(keys.keys[GAME_KEY_FIRE][0], key, sizeof key);
        FillIn(LocalText(TEXT_SERVE_KEY), key, out, cap);
        break;
    }
    }
}

void DrawTitlePrompt(const BitmapFont& font, int32_t device, int32_t frames)
{
    if (!TitlePromptShown(frames)) return;
    DrawPromptLine(font, LocalText(TitlePromptText(device)), TITLE_PROMPT_Y);
}

void DrawServePrompt(const BitmapFont& font, int32_t device, const PlayerKeys& keys)
{
    char line[PROMPT_TEXT_MAX];
    ServePromptText(device, keys, line, sizeof line);
    DrawPromptLine(font, line, SERVE_PROMPT_Y);
}
