// controls.h — the controls page (STATE_CONTROLS): every control of the keyboard
// (both players' keys as they are bound, the pause, the menus, fullscreen and the
// recorder), the gamepad, the mouse and the touch screen, in the player's language.
// Opened from the menu's pages (F1, or a click or tap on the line "F1 controls" at
// their bottom left), from the pause menu, and with F1 in play (which pauses first);
// any key, click, tap or pad button returns to where it was opened.
#pragma once

#include <cstdint>  // int32_t

#include "content/game_keys.h"     // GameKeys (both players' keys as bound)
#include "input/screen_devices.h"  // ScreenDevices
#include "raylib.h"                // Texture2D
#include "render/bitmap_font.h"    // BitmapFont

// 1 when the frame's presses leave the page: a key that moves a player on, F1 or
// Escape, a click or tap, any button of gamepad 0. Modifiers, locks and the other
// function keys do not (F12 records the page, F11 switches fullscreen).
int32_t ControlsPageLeaves(const ScreenDevices& devices, int32_t click);

//----------------------------------------------------------------------------------
// The page's lines (shared with the tests that check every language fits)
//----------------------------------------------------------------------------------
// A key cap: a raylib key code, or one of the gamepad's controls below.
constexpr int32_t CAP_PAD_DPAD = -10;
constexpr int32_t CAP_PAD_STICK = -11;
constexpr int32_t CAP_PAD_A = -12;
constexpr int32_t CAP_PAD_B = -13;
constexpr int32_t CAP_PAD_START = -14;
constexpr int32_t CAP_PAUSE_BUTTON = -15;  // the playfield's pause button
constexpr int32_t CONTROLS_CAPS_MAX = 4;   // caps of a group, 0 ends the list
constexpr int32_t CONTROLS_GROUPS_MAX = 3;

// Some caps, then the word of what they do.
struct ControlsGroup {
    int32_t caps[CONTROLS_CAPS_MAX];
    int32_t textId;
};

enum ControlsLineKind : int32_t {
    CONTROLS_HEADING = 0,  // a section's name
    CONTROLS_KEYS,         // an optional label, then groups of caps and words
    CONTROLS_SENTENCE,     // one sentence, an optional cap before it
};

struct ControlsLine {
    int32_t kind;
    int32_t y;       // canvas pixels of the text's top
    int32_t textId;  // the heading, the sentence, or the label of a line of keys (-1 none)
    int32_t groupCount;
    ControlsGroup groups[CONTROLS_GROUPS_MAX];
};

constexpr int32_t CONTROLS_LINE_COUNT = 14;
constexpr int32_t CONTROLS_LEFT = 24;     // where lines start, canvas pixels
constexpr int32_t CONTROLS_RIGHT = 616;   // where they must end
constexpr int32_t CONTROLS_CAPS_X = 200;  // the caps after a label start here
constexpr int32_t CONTROLS_TITLE_Y = 8;
constexpr int32_t CONTROLS_RETURN_Y = 446;

// The page's lines, top to bottom, with the players' keys.
void ControlsLines(const GameKeys& keys, ControlsLine (&lines)[CONTROLS_LINE_COUNT]);
// The canvas x at which a line ends in a language.
int32_t ControlsLineEnd(const ControlsLine& line, int32_t language);
// Width in pixels of a key cap.
int32_t ControlsCapWidth(int32_t cap);

// The page, inside the canvas: over the menu's background, or with a null background
// over what the canvas holds (the frozen playfield), darkened; the title, the lines and
// how to go back (touchPlayer: by a tap).
void DrawControlsPage(const BitmapFont& font, int32_t fontLoaded, const Texture2D* background,
                      const GameKeys& keys, int32_t touchPlayer);

//----------------------------------------------------------------------------------
// The line on the menu's pages that opens the page
//----------------------------------------------------------------------------------
constexpr int32_t CONTROLS_ENTRY_X = 8;    // its text, canvas pixels; at most 12 glyphs, so
constexpr int32_t CONTROLS_ENTRY_Y = 446;  // it ends before the page titles begin
// 1 when a canvas point lies on the line (its text and a margin round it).
int32_t OnControlsEntry(float x, float y);
void DrawControlsEntry(const BitmapFont& font, int32_t fontLoaded);
