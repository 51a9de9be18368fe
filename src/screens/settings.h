// settings.h — the settings page of the main menu (MENU_PAGE_SETTINGS, in STATE_MENU):
// borderless fullscreen, the music and effect volumes, the ship's steering speed, the
// language (the environment's, or one of the language table), whole pixels only (the
// picture at whole multiples, with borders), and the keys page, on which both players'
// keys and pad buttons are shown and changed. Reached from "settings" on page 1 and left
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

#include "content/game_keys.h"          // GameKeys, KeyBindOutcome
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

// The rows, top to bottom.
enum SettingsRow : int32_t {
    SETTINGS_ROW_FULLSCREEN = 0,
    SETTINGS_ROW_MUSIC,
    SETTINGS_ROW_SFX,
    SETTINGS_ROW_PAD_SPEED,
    SETTINGS_ROW_LANGUAGE,
    SETTINGS_ROW_WHOLE_PIXELS,  // a switch, as fullscreen: the canvas at whole multiples only
    SETTINGS_ROW_WORLD_SCORES,  // games sent to the world-scores server, on or off
    SETTINGS_ROW_KEYS,          // opens the keys page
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
    // The keys page, opened from SETTINGS_ROW_KEYS: the selected cell (a binding row
    // and a player's column, or back), the wait for the cell's new key or button, and
    // the last refusal with who holds the key.
    int32_t keysOpen = 0;
    int32_t keysRow = 0;  // SettingsKeysRow
    int32_t keysPlayer = 0;
    int32_t keysWaiting = 0;
    KeyBindOutcome keysRefusal = {};  // result KEY_BIND_DONE: nothing to say
};

// The keys page's rows: the three actions on the keyboard, then on the pad, then back.
enum SettingsKeysRow : int32_t {
    SETTINGS_KEYS_ROW_LEFT = 0,
    SETTINGS_KEYS_ROW_RIGHT,
    SETTINGS_KEYS_ROW_FIRE,
    SETTINGS_KEYS_ROW_PAD_LEFT,
    SETTINGS_KEYS_ROW_PAD_RIGHT,
    SETTINGS_KEYS_ROW_PAD_FIRE,
    SETTINGS_KEYS_ROW_BACK,
    SETTINGS_KEYS_ROW_COUNT,
};
constexpr int32_t SettingsKeysRowAction(int32_t row)
{
    return row % GAME_KEY_ACTIONS;
}
constexpr int32_t SettingsKeysRowIsPad(int32_t row)
{
    return (row >= SETTINGS_KEYS_ROW_PAD_LEFT && row <= SETTINGS_KEYS_ROW_PAD_FIRE) ? 1 : 0;
}

// What the keys page waits for, read at the edge: the first key that went down in the
// frame, and the first button of each player's pad (gamepad 0, gamepad 1).
struct KeyCapture {
    int32_t key = 0;              // a raylib key code, 0 none
    int32_t buttons[2] = {0, 0};  // raylib gamepad buttons, 0 none
};

//----------------------------------------------------------------------------------
// Layout, canvas pixels (shared with the tests that check every language fits)
//----------------------------------------------------------------------------------
// The dark panel; it ends above the page's name badge of the background (y 432 .. 449),
// on which the title is written.
constexpr int32_t SETTINGS_PANEL_X = 20;
constexpr int32_t SETTINGS_PANEL_Y = 122;
constexpr int32_t SETTINGS_PANEL_WIDTH = 600;
constexpr int32_t SETTINGS_PANEL_HEIGHT = 302;
constexpr int32_t SETTINGS_BADGE_TOP = 432;
// A row's highlight and hit area.
constexpr int32_t SETTINGS_ROW_LEFT = 24;
constexpr int32_t SETTINGS_ROW_RIGHT = 616;
constexpr int32_t SETTINGS_ROW_HEIGHT = 32;  // from 5 pixels above its text
constexpr int32_t SETTINGS_ROW_TEXT_Y[SETTINGS_ROW_COUNT] = {134, 166, 198, 230, 262,
                                                             294, 326, 358, 390};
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
constexpr int32_t SETTINGS_TITLE_Y = 446;  // the page title, centred, as on the menu pages
// The keys page: the players' column heads, the rows of keys, the line that asks for a
// key or says why one was refused, and back at the main page's back row. A key is
// drawn as a cap of its name, 5 pixels of room either side of the glyphs.
constexpr int32_t SETTINGS_KEYS_HEAD_Y = 134;
constexpr int32_t SETTINGS_KEYS_ROW_TEXT_Y[SETTINGS_KEYS_ROW_COUNT] = {166, 198, 230, 262,
                                                                       294, 326, 390};
constexpr int32_t SETTINGS_KEYS_MESSAGE_Y = 362;
constexpr int32_t SETTINGS_KEYS_ICON_X = 36;   // the keyboard or pad sign before the action
constexpr int32_t SETTINGS_KEYS_LABEL_X = 72;  // the action's word
constexpr int32_t SETTINGS_KEYS_COLUMN_X[2] = {264, 440};  // each player's column, 176 wide
constexpr int32_t SETTINGS_KEYS_COLUMN_WIDTH = 176;
constexpr int32_t SETTINGS_KEY_CAP_PAD = 5;

// The row whose hit area holds the canvas point, or -1.
int32_t SettingsRowAt(int32_t x, int32_t y);
// The volume 0..64 that a pointer at canvas x sets on a bar.
int32_t SettingsVolumeAt(int32_t x);
// The text id of a row's label.
constexpr int32_t SettingsLabelText(int32_t row)
{
    switch (row) {
    case SETTINGS_ROW_FULLSCREEN: return TEXT_FULLSCREEN;
    case SETTINGS_ROW_MUSIC: return TEXT_MUSIC;
    case SETTINGS_ROW_SFX: return TEXT_SFX;
    case SETTINGS_ROW_PAD_SPEED: return TEXT_PAD_SPEED;
    case SETTINGS_ROW_LANGUAGE: return TEXT_SETTINGS_LANGUAGE;
    case SETTINGS_ROW_WHOLE_PIXELS: return TEXT_SETTINGS_WHOLE_PIXELS;
    case SETTINGS_ROW_KEYS: return TEXT_SETTINGS_KEYS;
    case SETTINGS_ROW_WORLD_SCORES: return TEXT_WORLD_SCORES;
    case SETTINGS_ROW_BACK: return TEXT_BACK;
    default: return -1;
    }
}
// The text id of a row's value for the settings (-1 for the rows whose value is no
// text: the volumes, back).
int32_t SettingsValueText(const PlayerSettings& settings, int32_t row);
// 1 when a left (dir -1) or right (+1) press would change the row's value: the arrow on
// that side is drawn only then (a speed or a volume at its end has none that way).
int32_t SettingsRowCanStep(const PlayerSettings& settings, int32_t row, int32_t dir);

// The keys page's cell under a canvas point: its row (SettingsKeysRow, back across the
// whole width) and player (0 or 1, -1 on back). Returns 0 when the point is on none.
int32_t SettingsKeysCellAt(int32_t x, int32_t y, int32_t& row, int32_t& player);
// The text ids of the keys page's action words (by row) and of the players.
constexpr int32_t SettingsKeysActionText(int32_t action)
{
    return action == GAME_KEY_LEFT ? TEXT_SETTINGS_LEFT
                                   : (action == GAME_KEY_RIGHT ? TEXT_SETTINGS_RIGHT : TEXT_FIRE);
}
constexpr int32_t SettingsKeysPlayerText(int32_t player)
{
    return player == 0 ? TEXT_KEYS_PLAYER_1 : TEXT_KEYS_PLAYER_2;
}
// A key's or a button's name as its cap shows it ("page_up" as "page up"), zero-ended in
// out (size bytes); empty for a code without a name.
void SettingsKeyCapText(int32_t code, int32_t pad, char* out, int32_t size);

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

// One frame of the keys page (screen.keysOpen): up and down choose a row, left and right
// a player, Enter, Space, A or a click make the cell wait; the next key (a button of
// that player's pad, on a pad row) is bound (BindGameKey, BindGameButton) and the cell
// waits no more; a refused one is said under the table and the cell waits on. Escape
// (or a click elsewhere) ends the wait; without one it goes back to the settings page,
// and so do Enter and a click on back, with the settings saved.
ScreenTransition StepSettingsKeys(SettingsScreen& screen, const PlayerSettings& settings,
                                  const MenuInput& input, const KeyCapture& capture);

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
