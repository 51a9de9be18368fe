// pause_menu.h — the pause menu over the frozen playfield (STATE_PAUSE): resume, the
// controls page, leave the game (after a question), and the small pause button in a
// corner of the playfield with which a mouse or touch player pauses. The rules run on a
// PauseInput snapshot (StepPauseMenu), so they are tested without a window; the
// dispatcher (app.cpp) owns the record and does what the step asks.
#pragma once

#include <cstdint>  // int32_t

#include "input/screen_devices.h"  // ScreenDevices
#include "render/bitmap_font.h"    // BitmapFont

struct MenuInput;

// The menu's items, top to bottom.
enum PauseItem : int32_t {
    PAUSE_ITEM_RESUME = 0,
    PAUSE_ITEM_CONTROLS,
    PAUSE_ITEM_LEAVE,
    PAUSE_ITEM_COUNT,
};

// The answers of "leave this game?", left to right.
enum PauseAnswer : int32_t {
    PAUSE_ANSWER_YES = 0,
    PAUSE_ANSWER_NO,
    PAUSE_ANSWER_COUNT,
};

// What a frame of the pause menu asks of the dispatcher.
enum PauseAction : int32_t {
    PAUSE_STAY = 0,       // the menu stays (it may have moved)
    PAUSE_RESUME,         // back to the game where it stood
    PAUSE_OPEN_CONTROLS,  // the controls page, which returns here
    PAUSE_LEAVE_GAME,     // the game ends as a game over does
};

// A press that resumes or leaves is taken only after these frames (a third of a
// second), so a key pressed twice by mistake does not pause and resume at once.
constexpr int32_t PAUSE_GUARD_FRAMES = 20;

struct PauseMenu {
    int32_t selection = PAUSE_ITEM_RESUME;  // the highlighted item
    int32_t asking = 0;                     // 1 while "leave this game?" waits
    int32_t answer = PAUSE_ANSWER_NO;       // the highlighted answer while asking
    int32_t guardFrames = 0;                // frames left before a press acts
};

// One frame of the pause menu's devices. Pointer positions are canvas pixels.
struct PauseInput {
    int32_t up = 0;            // Up, W, d-pad up pressed
    int32_t down = 0;          // Down, S, d-pad down pressed
    int32_t left = 0;          // Left, A, d-pad left pressed
    int32_t right = 0;         // Right, D, d-pad right pressed
    int32_t confirm = 0;       // Enter, Space or gamepad A pressed
    int32_t back = 0;          // Escape or gamepad B pressed
    int32_t pauseKey = 0;      // P or gamepad START pressed
    int32_t controls = 0;      // F1 pressed
    int32_t pointerMoved = 0;  // the mouse moved on the canvas, or a touch is down
    int32_t pointerX = 0;
    int32_t pointerY = 0;
    int32_t click = 0;  // a press or a new touch on the canvas, at the pointer
};

// The menu as the pause opens: RESUME highlighted, no question, the guard running.
void OpenPauseMenu(PauseMenu& menu);

// One frame of the rules. Escape, B, P and START resume (while the question is asked
// they take it away instead); up and down move through the items, left and right
// between the answers; Enter, Space or A act on the highlighted one; a pointer that
// moves over an item highlights it and a click on it acts; F1 opens the controls page.
// LEAVE asks first, NO highlighted; YES leaves the game. Until the guard has run out no
// press resumes, leaves or asks (the highlight still moves). Counts the guard down.
int32_t StepPauseMenu(PauseMenu& menu, const PauseInput& input);

// The snapshot from the menu's (ReadMenuInput: keys, pad, pointer on the canvas) and the
// frame's keys: START and P are the pause key, not a confirm.
PauseInput PauseInputFrom(const MenuInput& menu, const ScreenDevices& devices);

//----------------------------------------------------------------------------------
// Layout, canvas pixels (shared with the tests that check every language fits)
//----------------------------------------------------------------------------------
struct PauseRect {
    int32_t x, y, width, height;
};
constexpr PauseRect PAUSE_PANEL = {152, 136, 336, 196};  // over the playfield's middle
constexpr int32_t PAUSE_ITEM_TEXT_Y[PAUSE_ITEM_COUNT] = {156, 192, 228};
constexpr int32_t PAUSE_ITEM_LEFT = 168;  // an item's highlight and hit area
constexpr int32_t PAUSE_ITEM_RIGHT = 472;
constexpr int32_t PAUSE_ITEM_HEIGHT = 32;  // from 5 pixels above its text
constexpr int32_t PAUSE_HINT_Y = 290;      // how to resume, under the items
constexpr int32_t PAUSE_ASK_Y = 170;       // the question
constexpr int32_t PAUSE_ANSWER_CENTRE_X[PAUSE_ANSWER_COUNT] = {250, 390};
constexpr int32_t PAUSE_ANSWER_TEXT_Y = 230;
constexpr int32_t PAUSE_ANSWER_WIDTH = 110;                  // an answer's box and hit area
constexpr int32_t PAUSE_TEXT_ROOM = PAUSE_PANEL.width - 16;  // widest line inside the panel

// The item under a canvas point, or -1.
int32_t PauseItemAt(int32_t x, int32_t y);
// The answer under a canvas point, or -1.
int32_t PauseAnswerAt(int32_t x, int32_t y);

//----------------------------------------------------------------------------------
// The pause button in the playfield's top right corner
//----------------------------------------------------------------------------------
constexpr PauseRect PAUSE_BUTTON = {498, 38, 24, 24};
// On the desktop the button shows once the mouse moves and goes again after it has
// rested this long (3 s); on a touch screen it always shows during play.
constexpr int32_t PAUSE_BUTTON_REST_FRAMES = 180;

// Frames since the pointer last moved, after this frame (saturating).
int32_t PointerRestFramesAfter(int32_t restFrames, int32_t pointerMoved);
// 1 when the button is shown (and a click on it pauses).
int32_t PauseButtonShown(int32_t touchPlayer, int32_t restFrames);
// 1 when a canvas point lies on the button.
int32_t OnPauseButton(float x, float y);

// The menu drawn over the playfield, inside the canvas: the panel, the items or the
// question, and how to resume (touchPlayer: by a tap). Nothing without the font.
void DrawPauseMenu(const PauseMenu& menu, const BitmapFont& font, int32_t fontLoaded,
                   int32_t touchPlayer);
