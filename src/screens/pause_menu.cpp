// pause_menu.cpp — the pause menu's rules on a snapshot (StepPauseMenu), its layout
// queries, the pause button's rules, and the drawing of the menu over the playfield.
#include "screens/pause_menu.h"

#include <cmath>  // cosf

#include "input/key_bindings.h"  // ScreenKeyPressed, ScreenPadPressed
#include "raylib.h"              // DrawRectangleRounded, KEY_P, KEY_F1, GAMEPAD_BUTTON_*
#include "render/texts.h"        // LocalText, TEXT_PAUSE_*
#include "screens/main_menu.h"   // MenuInput

namespace {

// The fill's alpha of 225 out of 255 lets the frozen playfield show faintly through the panel.
constexpr Color PANEL_FILL = {8, 10, 28, 225};
constexpr Color PANEL_EDGE = {110, 190, 255, 210};
constexpr Color TEXT_DIM = {190, 196, 220, 255};
constexpr Color HINT_COLOUR = {150, 210, 255, 255};

// The right and bottom edges are outside: a box at 168 with width 304 takes x from 168 to 471.
int32_t Inside(const PauseRect& r, int32_t x, int32_t y)
{
    return (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) ? 1 : 0;
}

// Used for both the highlight and the hit test, so what lights up is what can be clicked. The
// first item covers y 151 to 182 and the second starts at 187, which leaves a gap of 4 pixels that
// hits nothing. The item must be a valid index into PAUSE_ITEM_TEXT_Y.
PauseRect ItemRect(int32_t item)
{
    return {PAUSE_ITEM_LEFT, PAUSE_ITEM_TEXT_Y[item] - 5, PAUSE_ITEM_RIGHT - PAUSE_ITEM_LEFT,
            PAUSE_ITEM_HEIGHT};
}

// Centred on its x: YES covers 195 to 304 and NO 335 to 444, so a click between them chooses
// neither.
PauseRect AnswerRect(int32_t answer)
{
    return {PAUSE_ANSWER_CENTRE_X[answer] - PAUSE_ANSWER_WIDTH / 2, PAUSE_ANSWER_TEXT_Y - 5,
            PAUSE_ANSWER_WIDTH, PAUSE_ITEM_HEIGHT};
}

// The question's frame: the answers move and act, back takes the question away.
int32_t StepQuestion(PauseMenu& menu, const PauseInput& in, int32_t guarded)
{
    // With YES 0 and NO 1, the subtraction swaps the two. One test for all four directions means
    // two pressed in the same frame still swap only once.
    if (in.left || in.right || in.up || in.down) menu.answer = PAUSE_ANSWER_NO - menu.answer;
    if (in.pointerMoved) {
        const int32_t at = PauseAnswerAt(in.pointerX, in.pointerY);
        if (at >= 0) menu.answer = at;
    }
    if (guarded) return PAUSE_STAY;
    if (in.back || in.pauseKey) {
        menu.asking = 0;
        return PAUSE_STAY;
    }
    int32_t chosen = -1;
    // A click counts before a confirm, and it takes the answer under the pointer, not the
    // highlighted one. Beside the answers it gives -1, and the question stays.
    if (in.click) {
        chosen = PauseAnswerAt(in.pointerX, in.pointerY);
    } else if (in.confirm) {
        chosen = menu.answer;
    }
    if (chosen < 0) return PAUSE_STAY;
    menu.answer = chosen;
    if (chosen == PAUSE_ANSWER_YES) return PAUSE_LEAVE_GAME;
    // NO goes back to the items, with the selection still on LEAVE.
    menu.asking = 0;
    return PAUSE_STAY;
}

int32_t ActOnItem(PauseMenu& menu, int32_t item)
{
    switch (item) {
    case PAUSE_ITEM_RESUME: return PAUSE_RESUME;
    case PAUSE_ITEM_CONTROLS: return PAUSE_OPEN_CONTROLS;
    case PAUSE_ITEM_LEAVE:
        menu.asking = 1;
        // NO is set each time the question opens, so a second press of confirm does not end the
        // game by mistake.
        menu.answer = PAUSE_ANSWER_NO;
        return PAUSE_STAY;
    default: return PAUSE_STAY;
    }
}

}  // namespace

void OpenPauseMenu(PauseMenu& menu)
{
    // The whole record is replaced, so a question or selection left from the last pause does not
    // carry over.
    menu = PauseMenu{};
    menu.guardFrames = PAUSE_GUARD_FRAMES;
}

int32_t StepPauseMenu(PauseMenu& menu, const PauseInput& in)
{
    // Read before the countdown, so a guard of 20 blocks exactly 20 calls and the 21st can act.
    // The guard also runs down while the question is shown.
    const int32_t guarded = menu.guardFrames > 0 ? 1 : 0;
    if (guarded) menu.guardFrames--;
    if (menu.asking) return StepQuestion(menu, in, guarded);

    // Adding the count less one keeps the sum from going negative: from item 0, (0 + 3 - 1) % 3 is
    // 2, the last item.
    if (in.up) menu.selection = (menu.selection + PAUSE_ITEM_COUNT - 1) % PAUSE_ITEM_COUNT;
    if (in.down) menu.selection = (menu.selection + 1) % PAUSE_ITEM_COUNT;
    // Comes after the keys, so a pointer moving over an item wins over an arrow pressed in the
    // same frame.
    if (in.pointerMoved) {
        const int32_t at = PauseItemAt(in.pointerX, in.pointerY);
        if (at >= 0) menu.selection = at;
    }
    // Tested before the guard, so F1 works from the first frame, though not while the question is
    // asked, which returned above.
    if (in.controls) return PAUSE_OPEN_CONTROLS;
    if (guarded) return PAUSE_STAY;
    if (in.back || in.pauseKey) return PAUSE_RESUME;
    if (in.click) {
        const int32_t at = PauseItemAt(in.pointerX, in.pointerY);
        if (at < 0) return PAUSE_STAY;  // a click beside the items does nothing
        // Keeps the highlight on the clicked item, for when the menu is shown again after the
        // controls page or the question.
        menu.selection = at;
        return ActOnItem(menu, at);
    }
    if (in.confirm) return ActOnItem(menu, menu.selection);
    return PAUSE_STAY;
}

PauseInput PauseInputFrom(const MenuInput& m, const ScreenDevices& d)
{
    PauseInput in;
    in.up = m.up;
    in.down = m.down;
    in.left = m.left;
    in.right = m.right;
    in.back = m.back;
    in.pauseKey =
        (ScreenKeyPressed(d, KEY_P) || ScreenPadPressed(d, GAMEPAD_BUTTON_MIDDLE_RIGHT)) ? 1 : 0;
    // The menu's confirm takes START too; here START is the pause key.
    in.confirm = (m.confirm && !ScreenPadPressed(d, GAMEPAD_BUTTON_MIDDLE_RIGHT)) ? 1 : 0;
    in.controls = ScreenKeyPressed(d, KEY_F1);
    // Moves and clicks outside the canvas are dropped here, so the rules read pointerX and
    // pointerY only for a pointer on it.
    in.pointerMoved = (m.pointerMoved && m.pointerInside) ? 1 : 0;
    in.pointerX = m.pointerX;
    in.pointerY = m.pointerY;
    in.click = (m.click && m.pointerInside) ? 1 : 0;
    return in;
}

int32_t PauseItemAt(int32_t x, int32_t y)
{
    for (int32_t item = 0; item < PAUSE_ITEM_COUNT; item++) {
        if (Inside(ItemRect(item), x, y)) return item;
    }
    return -1;
}

int32_t PauseAnswerAt(int32_t x, int32_t y)
{
    for (int32_t a = 0; a < PAUSE_ANSWER_COUNT; a++) {
        if (Inside(AnswerRect(a), x, y)) return a;
    }
    return -1;
}

// Stops at 180 instead of counting on, so it cannot overflow however long the pointer rests.
int32_t PointerRestFramesAfter(int32_t restFrames, int32_t pointerMoved)
{
    if (pointerMoved) return 0;
    return restFrames < PAUSE_BUTTON_REST_FRAMES ? restFrames + 1 : PAUSE_BUTTON_REST_FRAMES;
}

// Shown for rest counts 0 to 179 and hidden at 180, the value where PointerRestFramesAfter stops.
int32_t PauseButtonShown(int32_t touchPlayer, int32_t restFrames)
{
    return (touchPlayer || restFrames < PAUSE_BUTTON_REST_FRAMES) ? 1 : 0;
}

// Takes the point as floats with the same edge rule as Inside: x 521.9 is on the button, 522.0 is
// not.
int32_t OnPauseButton(float x, float y)
{
    const PauseRect& r = PAUSE_BUTTON;
    return (x >= (float)r.x && x < (float)(r.x + r.width) && y >= (float)r.y &&
            y < (float)(r.y + r.height))
               ? 1
               : 0;
}

//----------------------------------------------------------------------------------
// Drawing
//----------------------------------------------------------------------------------
namespace {

Rectangle Rect(const PauseRect& r)
{
    return {(float)r.x, (float)r.y, (float)r.width, (float)r.height};
}

void DrawCentred(const BitmapFont& font, const char* text, int32_t cx, int32_t y, Color c)
{
    DrawBitmapText(font, text, cx - MeasureBitmapText(font, text) / 2, y, c);
}

// The highlight of the selected item or answer: a bar that pulses as the menu's ring.
void DrawHighlight(const PauseRect& r)
{
    const float t = (float)GetTime();
    // The cosine is brought to 0..1 and then to an alpha of 40..70, which fits the byte. A pulse
    // lasts about 1.6 seconds and follows the clock, so it goes on while the game is frozen.
    const unsigned char glow = (unsigned char)(int)((cosf(t * 4.0f) * 0.5f + 0.5f) * 30.0f + 40.0f);
    DrawRectangleRounded(Rect(r), 0.35f, 6, Color{120, 190, 255, glow});
    DrawRectangleRoundedLinesEx(Rect(r), 0.35f, 6, 1.0f, Color{200, 230, 255, 200});
}

}  // namespace

void DrawPauseMenu(const PauseMenu& menu, const BitmapFont& font, int32_t fontLoaded,
                   int32_t touchPlayer)
{
    DrawRectangleRounded(Rect(PAUSE_PANEL), 0.08f, 8, PANEL_FILL);
    DrawRectangleRoundedLinesEx(Rect(PAUSE_PANEL), 0.08f, 8, 2.0f, PANEL_EDGE);
    constexpr int32_t cx = PAUSE_PANEL.x + PAUSE_PANEL.width / 2;
    if (menu.asking) {
        DrawHighlight(AnswerRect(menu.answer));
        // Without the font only the texts are left out; the panel and the highlight are already
        // drawn.
        if (!fontLoaded) return;
        DrawCentred(font, LocalText(TEXT_PAUSE_LEAVE_ASK), cx, PAUSE_ASK_Y, WHITE);
        const int32_t words[PAUSE_ANSWER_COUNT] = {TEXT_PAUSE_YES, TEXT_PAUSE_NO};
        for (int32_t a = 0; a < PAUSE_ANSWER_COUNT; a++) {
            DrawCentred(font, LocalText(words[a]), PAUSE_ANSWER_CENTRE_X[a], PAUSE_ANSWER_TEXT_Y,
                        a == menu.answer ? WHITE : TEXT_DIM);
        }
        return;
    }
    // ItemRect indexes a table with the selection, so a value outside the items gets no highlight.
    if (menu.selection >= 0 && menu.selection < PAUSE_ITEM_COUNT)
        DrawHighlight(ItemRect(menu.selection));
    if (!fontLoaded) return;
    // Indexed by PauseItem, so the order must match the enum; a new item needs its text here and
    // its y in PAUSE_ITEM_TEXT_Y.
    const int32_t words[PAUSE_ITEM_COUNT] = {TEXT_PAUSE_RESUME, TEXT_PAUSE_CONTROLS,
                                             TEXT_PAUSE_LEAVE};
    for (int32_t item = 0; item < PAUSE_ITEM_COUNT; item++) {
        DrawCentred(font, LocalText(words[item]), cx, PAUSE_ITEM_TEXT_Y[item],
                    item == menu.selection ? WHITE : TEXT_DIM);
    }
    DrawCentred(font, LocalText(touchPlayer ? TEXT_PAUSE_HINT_TOUCH : TEXT_PAUSE_HINT_KEYS), cx,
                PAUSE_HINT_Y, HINT_COLOUR);
}
