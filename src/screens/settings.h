// settings.h — the settings page of the main menu (MENU_PAGE_SETTINGS, in STATE_MENU):
// borderless fullscreen, the music and effect volumes, the steering speed
// of keys and pad, the language (the environment's, or one of the language table), and the keys
// of player 2 on a shared keyboard, shown. Reached from "settings" on page 1 and left
// back to it. Keys, mouse and pad work as on every menu page: up and down choose a row,
// left and right change its value, Enter, Space, A or START act on it, Escape or B go
// back, -/+ or the shoulders set the music volume; the pointer selects the row it moves
// over, a click on a value steps it, a press on a volume bar drags it.
//
// The rules run on a MenuInput snapshot (StepSettings) and hand the volumes, the
// steering speed and the language setting back in the transition, with what needs the
// window or the sound (fullscreen, the language's texts, the click sound, leaving and
// saving) for the dispatcher.
#pragma once

#include <cstdint>  // int32_t

#include "raylib.h"                     // Texture2D
#include "render/bitmap_font.h"         // BitmapFont, FONT_ADVANCE
#include "render/texts.h"               // Utf8GlyphCount, TEXT_*
#include "screens/main_menu.h"          // MenuInput
#include "screens/menu_layout.h"        // sheet rectangles
#include "screens/screen_transition.h"  // ScreenTransition, PlayerSettings, MenuChoices

struct InputFrame;
struct TextureSet;

// The settings page follows the menu's picture pages; "back" leads to the first page.
constexpr int32_t SETTINGS_PAGE = MENU_PAGE_SETTINGS;
constexpr int32_t SETTINGS_BACK_PAGE = MENU_PAGE_MAIN;
constexpr int32_t SETTINGS_VOLUME_STEP = MENU_VOLUME_STEP;  // one left/right press

// The rows, top to bottom; player 2's keys are shown between LANGUAGE and BACK.
enum SettingsRow : int32_t {
    SETTINGS_ROW_FULLSCREEN = 0,
    SETTINGS_ROW_MUSIC,
    SETTINGS_ROW_SFX,
    SETTINGS_ROW_PAD_SPEED,
    SETTINGS_ROW_LANGUAGE,
    SETTINGS_ROW_WORLD_SCORES,  // games sent to the world-scores server, on or off
    SETTINGS_ROW_BACK,
    SETTINGS_ROW_COUNT,
};

// One process-wide instance, made at start-up by InitSettingsScreen. The page, its
// selection and its cursor persist across visits, as the menu's do.
struct SettingsScreen {
    const TextureSet* sheets = nullptr;     // menu sheet (header, cursor, volume strip), font
    const Texture2D* background = nullptr;  // the menu's background picture, not owned
    BitmapFont font = {};
    int32_t textsEnabled = 0;  // 1 when the font sheet loaded
    int32_t selection = SETTINGS_ROW_FULLSCREEN;
    int32_t cursorX = 320;  // canvas pixels
    int32_t cursorY = 240;
    int32_t cursorShown = 0;  // 1 once the pointer moved on the page; a key hides it
    int32_t dragRow = -1;     // the volume row whose bar the held button sets, or -1
};

//----------------------------------------------------------------------------------
// Layout, canvas pixels (shared with the tests that check every language fits)
//----------------------------------------------------------------------------------
// The dark panel.
constexpr int32_t SETTINGS_PANEL_X = 20;
constexpr int32_t SETTINGS_PANEL_Y = 122;
constexpr int32_t SETTINGS_PANEL_WIDTH = 600;
constexpr int32_t SETTINGS_PANEL_HEIGHT = 316;
// A row's highlight and hit area.
constexpr int32_t SETTINGS_ROW_LEFT = 24;
constexpr int32_t SETTINGS_ROW_RIGHT = 616;
constexpr int32_t SETTINGS_ROW_HEIGHT = 32;  // from 5 pixels above its text
constexpr int32_t SETTINGS_ROW_TEXT_Y[SETTINGS_ROW_COUNT] = {134, 166, 198, 230, 262, 294, 398};
static_assert(sizeof(SETTINGS_ROW_TEXT_Y) / sizeof(SETTINGS_ROW_TEXT_Y[0]) == SETTINGS_ROW_COUNT,
              "one y a row");
constexpr int32_t SETTINGS_LABEL_X = 36;  // labels start here, end 4 pixels before the values
// The value's zone, its arrows at either end; clicks left of its centre step back.
constexpr int32_t SETTINGS_VALUE_LEFT = 408;
constexpr int32_t SETTINGS_VALUE_CENTRE = 512;
constexpr int32_t SETTINGS_VALUE_RIGHT = 616;
constexpr int32_t SETTINGS_ARROW_HALF = 6;    // an arrow is 12 pixels wide, inside the zone
constexpr int32_t SETTINGS_VALUE_ROOM = 184;  // between the arrows: 12 glyphs
constexpr int32_t SETTINGS_BAR_X = 448;       // volume bar: 2 pixels a step, 0..64, centred
constexpr int32_t SETTINGS_BAR_WIDTH = 128;
constexpr int32_t SETTINGS_KEYS_TITLE_Y = 326;  // "player 2 on the keyboard"
constexpr int32_t SETTINGS_KEYS_Y = 352;        // the key caps and their actions
constexpr int32_t SETTINGS_KEY_CAP = 24;        // a key cap is 24 pixels wide, 4 apart
constexpr int32_t SETTINGS_KEY_WORD_GAP = 8;    // from the last cap to its word
constexpr int32_t SETTINGS_KEY_GROUP_GAP = 28;  // between the three groups
constexpr int32_t SETTINGS_TITLE_Y = 446;       // the page title, centred, as on the menu pages

// The row whose hit area holds the canvas point, or -1.
int32_t SettingsRowAt(int32_t x, int32_t y);
// The volume 0..64 that a pointer at canvas x sets on a bar.
int32_t SettingsVolumeAt(int32_t x);
// Width in pixels of the line of player 2's keys for the three action words (UTF-8):
// [Q][A] left  [D] right  [F] fire (four caps, the two of one group 4 pixels apart).
constexpr int32_t SettingsKeysLineWidth(const char* left, const char* right, const char* fire)
{
    const int32_t caps = 4 * SETTINGS_KEY_CAP + 4;
    const int32_t words =
        (Utf8GlyphCount(left) + Utf8GlyphCount(right) + Utf8GlyphCount(fire)) * FONT_ADVANCE;
    return caps + 3 * SETTINGS_KEY_WORD_GAP + words + 2 * SETTINGS_KEY_GROUP_GAP;
}
// The text id of a row's label.
constexpr int32_t SettingsLabelText(int32_t row)
{
    switch (row) {
    case SETTINGS_ROW_FULLSCREEN: return TEXT_FULLSCREEN;
    case SETTINGS_ROW_MUSIC: return TEXT_MUSIC;
    case SETTINGS_ROW_SFX: return TEXT_SFX;
    case SETTINGS_ROW_PAD_SPEED: return TEXT_PAD_SPEED;
    case SETTINGS_ROW_LANGUAGE: return TEXT_SETTINGS_LANGUAGE;
    case SETTINGS_ROW_WORLD_SCORES: return TEXT_WORLD_SCORES;
    case SETTINGS_ROW_BACK: return TEXT_BACK;
    default: return -1;
    }
}
// The text id of a row's value for the settings (-1 for the rows whose value is no
// text: the volumes, back).
int32_t SettingsValueText(const PlayerSettings& settings, int32_t row);

//----------------------------------------------------------------------------------
// Rules and edge
//----------------------------------------------------------------------------------
// One frame of the page's rules on the snapshot (MenuKeysFromDevices and the menu's
// pointer fields). The transition carries the settings as the page leaves them; it
// asks for fullscreen switched (toggleFullscreen), the language applied
// (languageChanged) and SFX_OPTIONON (at the effect volume it sets); leaving sets the
// menu's page to SETTINGS_BACK_PAGE, saves and waits for the release of what is held.
ScreenTransition StepSettings(SettingsScreen& screen, const PlayerSettings& settings,
                              const MenuChoices& choices, const MenuInput& input);

// Start-up, after the main menu (whose background it shows).
void InitSettingsScreen(SettingsScreen& screen, const TextureSet& textures,
                        const Texture2D& background);

// The update in STATE_MENU on the settings page: reads the pointer as the menu does
// beside the frame's keys and gamepad 0, and steps the page.
ScreenTransition UpdateSettingsScreen(SettingsScreen& screen, const PlayerSettings& settings,
                                      const MenuChoices& choices, const ScreenDevices& devices,
                                      const InputFrame& input);

// The draw on the settings page, inside the canvas.
void DrawSettingsScreen(const SettingsScreen& screen, const PlayerSettings& settings);
