// high_score_screen.cpp — the high-score screen: name-editor rules on a snapshot,
// the device edge, the save after a confirmed name, and the table drawing.
#include "screens/high_score_screen.h"

#include <cerrno>  // errno
#include <cstdio>  // snprintf

#include "base/game_state.h"       // STATE_SERVE, STATE_MENU, STATE_REPLAY
#include "content/file_io.h"       // WriteFailureReason
#include "content/high_scores.h"   // HighScoreTables, SaveHighScoreFile, FormatHighScoreRow
#include "input/input.h"           // WindowToCanvas
#include "input/input_frame.h"     // InputFrame
#include "input/key_bindings.h"    // ActionKeyPressed, ActionButtonPressed, ACTION_*
#include "render/sprite_rects.h"   // EXTRA_GLYPH_CODE_POINTS
#include "render/texts.h"          // LocalText, TEXT_HS_*
#include "render/texture_set.h"    // TextureSet
#include "screens/world_scores.h"  // WorldScores, WorldListRow, WorldRefusalText

// MarkedReplayRow, MoveReplayMark and StepReplayEntry index rowReplay with table row numbers, so
// the array must be as long as the table. A change to one size alone stops the build here.
static_assert(sizeof(HighScoreScreen::rowReplay) / sizeof(int32_t) == HIGH_SCORE_ROWS,
              "a replay flag per row");

// Touch buttons under the table, canvas pixels: "<<", ">>", "-", "+", "OK".
static constexpr int32_t TOUCH_BUTTON_X = 175;
// Buttons start every 60 pixels and are 50 wide, so a gap of 10 belongs to none. The five run from
// 175 to 465, which centres them on the 640 pixel canvas.
static constexpr int32_t TOUCH_BUTTON_STEP = 60;
static constexpr int32_t TOUCH_BUTTON_WIDTH = 50;
// The buttons share this line with the replay hint. The two never meet: the hint needs a marked
// row, and no row is marked while a name is typed.
static constexpr int32_t TOUCH_BUTTON_Y = HIGH_SCORE_TOUCH_Y;
static constexpr int32_t TOUCH_BUTTON_HEIGHT = 24;
static constexpr const char* TOUCH_LABELS[5] = {"<<", ">>", "-", "+", "OK"};

//----------------------------------------------------------------------------------
// Rules
//----------------------------------------------------------------------------------

int32_t NameCharFromCode(int32_t code)
{
    // Control codes give -1, which the typing loop skips, so they take no place in the name.
    if (code < 32) return -1;
    // Above 'z' only the extra glyphs that follow the font's own alphabet are accepted. Every
    // other code there is refused with -1 and not turned into a space.
    if (code > 'z') {
        const int32_t g = FontGlyphIndexOfCodePoint((uint32_t)code);
        return g >= FONT_GLYPH_COUNT && g < NAME_GLYPHS ? g : -1;
    }
    // Capitals are folded to small letters before the search: 'A' (65) becomes 'a' (97).
    if (code >= 'A' && code <= 'Z') code += 32;
    for (int32_t i = 0; i < FONT_GLYPH_COUNT; i++) {
        if (FONT_ALPHABET[i] == code) return i;
    }
    // A printable character up to 'z' that the alphabet lacks still takes a place in the name, as
    // a space.
    return NAME_SPACE;
}

// The code point a name character draws (the capital of an accented letter: the font
// draws both alike), the space for an index outside the font.
static uint32_t NameCharCodePoint(int32_t index)
{
    // The cast through unsigned char keeps a byte above 127 from turning into a huge code point
    // where char is signed.
    if (index >= 0 && index < FONT_GLYPH_COUNT)
        return (uint32_t)(unsigned char)FONT_ALPHABET[index];
    if (index >= FONT_GLYPH_COUNT && index < NAME_GLYPHS)
        return sprites::EXTRA_GLYPH_CODE_POINTS[index - FONT_GLYPH_COUNT];
    return ' ';
}

// The byte the file keeps for a name character (high_scores.h).
static char NameCharByte(int32_t index)
{
    // A code point without a byte of its own gives 0 here. It is stored as a space, so no zero
    // byte lands inside a saved name.
    const uint8_t b = NameByteOfCodePoint(NameCharCodePoint(index));
    return b != 0 ? (char)b : ' ';
}

// Starts the name entry for a score already placed in the table at row. The entry that the score
// pushed out is kept in screen.fallen, because cancelling hands it to RemoveHighScore. Without
// one, the last row of a freshly reset table stands in, with its score set to 0.
void BeginNameEntry(HighScoreScreen& screen, int32_t row, const HighScoreEntry* fallen)
{
    if (fallen != nullptr) {
        screen.fallen = *fallen;
    } else {
        HighScoreTables fresh;
        ResetHighScores(fresh);
        screen.fallen = fresh.rows[0][HIGH_SCORE_ROWS - 1];
        screen.fallen.score = 0;
    }
    screen.entering = 1;
    screen.cursor = 0;
    screen.row = row < 0 ? 0 : row;
    screen.newRow = -1;
    screen.replaySelection = -1;  // the new row's game is the one R offers
    for (int32_t& c : screen.nameChars) c = NAME_SPACE;
}

// Ends the entry without touching the tables: unlike a cancel in StepHighScoreScreen, the score's
// row is not removed, and no row is marked as new.
void SkipNameEntry(HighScoreScreen& screen)
{
    screen.entering = 0;
    screen.newRow = -1;
}

// Leaving the table: after a game to the menu's first page (where R offers that game's
// replay), else back to the page of miscellaneous things it was opened from. No game
// starts from here: the next one is the player's choice.
static void LeaveHighScores(ScreenTransition& t, HighScoreScreen& screen,
                            const MenuChoices& choices)
{
    // choices is const, so the changes go into the transition through c. The page is chosen from
    // choices.fromGame, while the flag in c is cleared, so the next visit no longer counts as
    // coming from a game.
    MenuChoices& c = ChangeChoices(t, choices);
    t.next = STATE_MENU;
    c.page = choices.fromGame == 1 ? MENU_PAGE_MAIN : MENU_PAGE_MISC;
    c.fromGame = 0;
    // With no new row, a later visit shows neither the yellow name nor the upload line in place of
    // the prompt.
    screen.newRow = -1;
    screen.worldTab = 0;  // the next visit opens on this machine's table
}

// Steps through the indices 0..44 only. An index outside them, such as an accented letter that was
// typed, first counts as the space, so the step goes on from there.
static void NextChar(HighScoreScreen& s)
{
    int32_t& c = s.nameChars[s.cursor];
    c = ((c < 0 || c > 44 ? NAME_SPACE : c) + 1) % FONT_GLYPH_COUNT;
}
// Steps back by adding 44, since a remainder of a negative number would be negative in C++. With
// 45 glyphs, 5 gives 49 % 45 = 4 and 0 gives 44.
static void PreviousChar(HighScoreScreen& s)
{
    int32_t& c = s.nameChars[s.cursor];
    c = ((c < 0 || c > 44 ? NAME_SPACE : c) + 44) % FONT_GLYPH_COUNT;
}

// Decides whether the pad's B cancels. An index outside the name glyphs counts as blank too, as
// NameCharCodePoint draws it as a space.
static int32_t NameIsBlank(const HighScoreScreen& s)
{
    for (int32_t c : s.nameChars) {
        if (c != NAME_SPACE && c >= 0 && c < NAME_GLYPHS) return 0;
    }
    return 1;
}

// A typed character goes in at the cursor, the rest of the name moving right by one
// (its last character falls off), and the cursor moves on.
static void InsertChar(HighScoreScreen& s, int32_t ch)
{
    // Copies from the right end so that no character is overwritten before it has moved. At the
    // last place nothing moves and the cursor stays, so further typing replaces the last
    // character.
    for (int32_t i = NAME_LENGTH - 1; i > s.cursor; i--) s.nameChars[i] = s.nameChars[i - 1];
    s.nameChars[s.cursor] = ch;
    if (s.cursor < NAME_LENGTH - 1) s.cursor++;
}

// Backspace: the character at the cursor becomes a space, then the cursor steps back.
static void EraseChar(HighScoreScreen& s)
{
    // The characters to the right keep their places, unlike in InsertChar, so erasing inside a
    // name leaves a gap.
    s.nameChars[s.cursor] = NAME_SPACE;
    if (s.cursor > 0) s.cursor--;
}

// Picks the row whose replay opens: the one chosen with the mark, else the row of the last entry,
// else the first row with a replay, else -1. It is worked out anew at each call, so a choice whose
// replay is gone falls through to the next rule. The drawing asks it too, so the framed row is the
// one that opens.
int32_t MarkedReplayRow(const HighScoreScreen& s)
{
    const int32_t marked = s.replaySelection;
    if (marked >= 0 && marked < HIGH_SCORE_ROWS && s.rowReplay[marked]) return marked;
    if (s.row >= 0 && s.row < HIGH_SCORE_ROWS && s.rowReplay[s.row]) return s.row;
    for (int32_t r = 0; r < HIGH_SCORE_ROWS; r++) {
        if (s.rowReplay[r]) return r;
    }
    return -1;
}

// The next row up (step -1) or down (+1) from the marked one that has a replay.
static void MoveReplayMark(HighScoreScreen& s, int32_t step)
{
    // The caller has made sure that some row has a replay, so from is a valid row. With replays on
    // rows 1, 4 and 7, a step up from 4 passes 3 and 2 and stops at 1.
    const int32_t from = MarkedReplayRow(s);
    for (int32_t r = from + step; r >= 0 && r < HIGH_SCORE_ROWS; r += step) {
        if (s.rowReplay[r]) {
            s.replaySelection = r;
            return;
        }
    }
    // Nothing further that way: the mark does not wrap. Storing from turns a mark that came from a
    // fallback into a chosen one.
    s.replaySelection = from;
}

// The table row under a click (canvas pixels), -1 outside the rows.
static int32_t RowAt(float x, float y)
{
    // The same span as the bands behind the rows, which are 427 wide from x 136.
    if (x < 136.0f || x >= 136.0f + 427.0f) return -1;
    // The band of a row starts 2 pixels above its text, so the click area does too.
    const float top = (float)(HIGH_SCORE_ROW_Y - 2);
    // This must come before the division: the cast cuts toward zero, so a click just above the
    // first row (-0.5) would otherwise count as row 0.
    if (y < top) return -1;
    const int32_t r = (int32_t)((y - top) / (float)HIGH_SCORE_ROW_PITCH);
    return r < HIGH_SCORE_ROWS ? r : -1;
}

// View mode: a row's replay is opened, the mark moved, or the screen left. Returns 1
// when the frame was used.
static int32_t StepReplayEntry(ScreenTransition& t, const MenuChoices& choices,
                               HighScoreScreen& screen, const HighScoreInput& input)
{
    int32_t watched = -1;
    // A click decides alone, even when the watch key is pressed in the same frame. On a row
    // without a replay it opens nothing and returns unused, and StepHighScoreScreen then leaves
    // the table.
    if (input.click) {
        const int32_t r = RowAt(input.clickX, input.clickY);
        if (r >= 0 && screen.rowReplay[r]) watched = r;
    } else if (input.watch) {
        watched = MarkedReplayRow(screen);
    }
    if (watched >= 0) {
        screen.replaySelection = watched;
        MenuChoices& c = ChangeChoices(t, choices);
        c.replayRow = watched;
        c.replayFrom = STATE_HIGH_SCORES;
        t.next = STATE_REPLAY;
        return 1;
    }
    // Without any replay, up and down are left unused and leave the table like other keys. With
    // one they are always used up, even where the mark cannot move, so reaching the end of the
    // list does not close the screen.
    if (MarkedReplayRow(screen) < 0) return 0;
    if (input.up || input.down) {
        MoveReplayMark(screen, input.up ? -1 : 1);
        return 1;
    }
    return 0;
}

// The world tab's frame: the mark, the period, a row's replay asked for, or leaving.
static void StepWorldTab(ScreenTransition& t, HighScoreOutcome& outcome, HighScoreScreen& screen,
                         const MenuChoices& choices, const HighScoreInput& input)
{
    // The full length of the list, not the rows in view. worldSelection, worldScroll and
    // worldWatchRow all count within it.
    const int32_t rows = input.worldRows > 0 ? input.worldRows : 0;
    int32_t watch = -1;
    if (input.click) {
        const int32_t r = RowAt(input.clickX, input.clickY);
        // RowAt gives a row on the screen, and the scroll turns it into a list index: screen row 1
        // with the list scrolled by 5 is entry 6.
        if (r >= 0 && screen.worldScroll + r < rows) watch = screen.worldScroll + r;
        // A click that hits no filled row leaves the screen, as in the local table.
        if (watch < 0) {
            LeaveHighScores(t, screen, choices);
            outcome.left = 1;
            return;
        }
        screen.worldSelection = watch;
    } else if (input.left || input.right) {
        // There are two periods only, so left and right both switch. The other period is another
        // list, so the mark and the scroll return to its top.
        screen.worldWeek = screen.worldWeek ? 0 : 1;
        screen.worldSelection = 0;
        screen.worldScroll = 0;
        return;
    } else if (input.up || input.down) {
        // Held within 0..rows - 1: with 10 rows, down from 9 gives 10 and is set back to 9. An
        // empty list gives 0.
        const int32_t s = screen.worldSelection + (input.up ? -1 : 1);
        screen.worldSelection = s < 0 ? 0 : (s >= rows ? (rows > 0 ? rows - 1 : 0) : s);
    } else if (input.watch || input.confirm) {
        // The selection can lie past the end if the list has become shorter since the last frame.
        // The first row is then taken.
        if (rows > 0) watch = screen.worldSelection < rows ? screen.worldSelection : 0;
    } else if (input.anyKey || input.padA || input.padB || input.padStart) {
        // Reached only when no branch above took the press. The keys tested there can set anyKey
        // as well, so this test must stay last.
        LeaveHighScores(t, screen, choices);
        outcome.left = 1;
        return;
    }
    // Checked in each frame that gets here, as the row count is passed in anew and may have
    // shrunk.
    if (screen.worldSelection >= rows) screen.worldSelection = rows > 0 ? rows - 1 : 0;
    // The marked row stays among the rows drawn.
    if (screen.worldSelection < screen.worldScroll) screen.worldScroll = screen.worldSelection;
    // Scrolls just far enough to show the mark as the last row. If 10 rows were drawn, selection
    // 12 would give scroll 3, showing 3..12.
    if (screen.worldSelection >= screen.worldScroll + WORLD_TAB_ROWS)
        screen.worldScroll = screen.worldSelection - WORLD_TAB_ROWS + 1;
    // Only the request is stored. No next state is set here, so the tab stays up, and its bottom
    // line tells how the fetch is going.
    if (watch >= 0) screen.worldWatchRow = watch;
}

// Applies one frame of input without touching devices or files. While no name is typed it handles
// the tabs, then the shown table; otherwise it edits the name until a confirm or a cancel. Saving
// is only asked for through outcome.save, and UpdateHighScoreScreen does the writing.
HighScoreOutcome StepHighScoreScreen(HighScoreScreen& screen, HighScoreTables& tables,
                                     const MenuChoices& choices, const HighScoreInput& input)
{
    HighScoreOutcome outcome;
    // Counts the calls, which times the blinking of the name cursor in the drawing.
    screen.frames++;

    if (!screen.entering) {
        // A click on a tab: the ends of the title line, where their words stand.
        const int32_t titleClick = input.click && input.clickY >= 0.0f &&
                                   input.clickY < (float)HIGH_SCORE_TAB_BOTTOM &&
                                   ((input.clickX >= 4.0f && input.clickX < 124.0f) ||
                                    (input.clickX >= 516.0f && input.clickX < 636.0f));
        // A click picks the tab on its own side, so one on the tab already shown keeps it. The key
        // switches to the other. Both bring the world list back to its top.
        if (input.tab || titleClick) {
            screen.worldTab = titleClick ? (input.clickX >= 320.0f ? 1 : 0) : !screen.worldTab;
            screen.worldSelection = 0;
            screen.worldScroll = 0;
            return outcome;
        }
        // The world tab ends the frame here, so its presses never reach the replay marks of the
        // local table.
        if (screen.worldTab) {
            StepWorldTab(outcome.transition, outcome, screen, choices, input);
            return outcome;
        }
        // Replays come before the test for any key: the press that opens a replay or moves the
        // mark is a key press too and would otherwise leave the screen.
        if (StepReplayEntry(outcome.transition, choices, screen, input)) return outcome;
        if (input.anyKey || input.click || input.padA || input.padB || input.padStart) {
            LeaveHighScores(outcome.transition, screen, choices);
            outcome.left = 1;
        }
        return outcome;
    }

    // The order counts when several presses fall in one frame: the character changes first, then
    // the cursor moves, then typed characters go in at its new place.
    if (input.up) NextChar(screen);
    if (input.down) PreviousChar(screen);
    // 14 is the last place of a name of 15 characters. The same limit stands at the \">>\" button,
    // while InsertChar takes it from NAME_LENGTH, so they must change together.
    if (input.right && screen.cursor < 14) screen.cursor++;
    if (input.left && screen.cursor > 0) screen.cursor--;
    const int32_t typedCount =
        input.typedCount < SCREEN_TYPED_MAX ? input.typedCount : SCREEN_TYPED_MAX;
    for (int32_t k = 0; k < typedCount; k++) {
        const int32_t ch = NameCharFromCode(input.typed[k]);
        if (ch >= 0) InsertChar(screen, ch);
    }
    // The pad's B erases like Backspace; with nothing left to erase it cancels.
    int32_t padCancel = 0;
    if (input.padB) {
        // Tested before erasing, so the press that removes the last character only erases, and it
        // takes another B to cancel.
        if (NameIsBlank(screen))
            padCancel = 1;
        else
            EraseChar(screen);
    }
    // The keyboard's Backspace never cancels, however often it is pressed.
    if (input.backspace) EraseChar(screen);
    int32_t confirm = (input.confirm || input.padA || input.padStart) ? 1 : 0;
    const int32_t cancel = (input.cancel || padCancel) ? 1 : 0;

    if (input.click) {
        const float x = input.clickX;
        const float y = input.clickY;
        // The top of the band of the row being edited. Clicks on other rows do not move the
        // cursor.
        const float rowTop = (float)(HIGH_SCORE_ROW_Y - 2 + HIGH_SCORE_ROW_PITCH * screen.row);
        if (y >= rowTop && y < rowTop + (float)HIGH_SCORE_ROW_PITCH) {
            for (int32_t i = 0; i < NAME_LENGTH; i++) {
                const float cell = (float)(HIGH_SCORE_NAME_X + FONT_ADVANCE * i);
                // The cells touch without overlapping, so at most one matches. A click beside the
                // name leaves the cursor where it was.
                if (x >= cell && x < cell + (float)FONT_ADVANCE) screen.cursor = i;
            }
        }
        int32_t ok = 0;
        if (y >= (float)TOUCH_BUTTON_Y && y < (float)(TOUCH_BUTTON_Y + TOUCH_BUTTON_HEIGHT)) {
            int32_t hit = -1;
            for (int32_t k = 0; k < 5; k++) {
                // Button k covers 50 pixels from 175 + 60k: x 300 hits k = 2 (295..344), while x
                // 230 falls between the first two buttons and hits none.
                const float bx = (float)(TOUCH_BUTTON_X + TOUCH_BUTTON_STEP * k);
                if (x >= bx && x < bx + (float)TOUCH_BUTTON_WIDTH) hit = k;
            }
            if (hit == 0 && screen.cursor > 0) screen.cursor--;
            if (hit == 1 && screen.cursor < 14) screen.cursor++;
            if (hit == 2) PreviousChar(screen);
            if (hit == 3) NextChar(screen);
            if (hit == 4) ok = 1;
        }
        // A click that is not on OK does not swallow a confirm or cancel key pressed in the same
        // frame.
        if (!ok && !confirm && !cancel) return outcome;
        if (ok) confirm = 1;
    } else if (!confirm && !cancel) {
        return outcome;
    }

    const int32_t table = choices.coopScores == 1 ? 1 : 0;
    // Confirm is tested first, so it wins when both arrive in one frame.
    if (confirm) {
        // An entry whose row lies outside the table writes no name and asks for no save, but it
        // still ends.
        if (screen.row >= 0 && screen.row < HIGH_SCORE_ROWS) {
            for (int32_t i = 0; i < NAME_LENGTH; i++) {
                // All NAME_LENGTH places are written, spaces included, and no terminator is added
                // here.
                tables.rows[table][screen.row].name[i] = NameCharByte(screen.nameChars[i]);
            }
            outcome.save = 1;
            // Marks the row for the drawing and lets the upload line replace the prompt.
            screen.newRow = screen.row;
        }
    } else {
        // Cancelled: the score goes out of the table again (nothing was saved with it).
        RemoveHighScore(tables, table, screen.row, screen.fallen);
    }
    // The table stays, a new row marked, until the next press leaves it.
    screen.entering = 0;
    return outcome;
}

// Fills the key and pad fields only. The click comes from ReadHighScoreInput, and the number of
// world rows from UpdateHighScoreScreen.
HighScoreInput HighScoreKeysFromDevices(const ScreenDevices& d)
{
    HighScoreInput in;
    const auto key = [&d](int32_t k) { return ScreenKeyPressed(d, k); };
    const auto pad = [&d](int32_t b) { return ScreenPadPressed(d, b); };
    in.anyKey = ScreenAnyKeyPressed(d);
    in.padA = pad(GAMEPAD_BUTTON_RIGHT_FACE_DOWN);
    in.padB = pad(GAMEPAD_BUTTON_RIGHT_FACE_RIGHT);
    in.padStart = pad(GAMEPAD_BUTTON_MIDDLE_RIGHT);
    // The directions without their letters (W, A, S, D type a name here).
    const auto moved = [&d](int32_t action) {
        return ActionKeyPressed(d, action) || ActionButtonPressed(d, action);
    };
    in.up = moved(ACTION_UP) ? 1 : 0;
    in.down = moved(ACTION_DOWN) ? 1 : 0;
    in.right = moved(ACTION_RIGHT) ? 1 : 0;
    in.left = moved(ACTION_LEFT) ? 1 : 0;
    in.typedCount = d.typedCount < SCREEN_TYPED_MAX ? d.typedCount : SCREEN_TYPED_MAX;
    for (int32_t k = 0; k < in.typedCount; k++) in.typed[k] = d.typed[k];
    in.backspace = key(KEY_BACKSPACE);
    // Confirm and back without Space (it types) and apart from the pad's buttons: the
    // pad's B erases while a name is typed, and its A and START confirm it.
    in.confirm = ActionKeyPressed(d, ACTION_CONFIRM);
    in.cancel = ActionKeyPressed(d, ACTION_BACK);
    // The entry rules read neither watch nor tab, so a letter bound to watching can still be typed
    // in a name.
    in.watch = ActionPressed(d, ACTION_WATCH);
    in.tab =
        key(KEY_TAB) || pad(GAMEPAD_BUTTON_LEFT_TRIGGER_1) || pad(GAMEPAD_BUTTON_RIGHT_TRIGGER_1);
    return in;
}

// Places the two headings by their measured widths, since these change with the language. Both
// tables use it, so their columns line up.
HighScoreHeadsX HighScoreColumnHeads(int32_t scoreWidth, int32_t levelWidth)
{
    HighScoreHeadsX x;
    x.level = HIGH_SCORE_LEVEL_X + FONT_ADVANCE - levelWidth / 2;  // centred over two digits
    x.score = HIGH_SCORE_SCORE_X;
    // A wide score heading moves left to keep 4 pixels free before the level heading. With that at
    // 300 and a width of 90, it goes to 206 and ends at 296.
    if (x.score + scoreWidth > x.level - 4) x.score = x.level - 4 - scoreWidth;
    return x;
}

//----------------------------------------------------------------------------------
// Edge
//----------------------------------------------------------------------------------

void InitHighScoreScreen(HighScoreScreen& screen, const TextureSet& textures)
{
    // A second call does nothing, so the textures are not loaded twice.
    if (screen.loaded) return;
    char path[64];
    for (int32_t i = 0; i < 3; i++) {
        snprintf(path, sizeof path, "assets/backgrounds/00_%02d.png", (int)(i + 1));
        screen.backgrounds[i] = LoadTexture(path);
        // raylib gives id 0 when a texture cannot be loaded. The ones already loaded are then
        // released and loaded stays 0, so nothing is drawn and a later call tries again.
        if (screen.backgrounds[i].id == 0) {
            for (int32_t j = 0; j < i; j++) {
                UnloadTexture(screen.backgrounds[j]);
                screen.backgrounds[j] = {};
            }
            return;
        }
    }
    // Both ends are included in raylib's range, so each of the three pictures can come up.
    screen.background = GetRandomValue(0, 2);
    screen.entering = 0;
    screen.cursor = 0;
    screen.frames = 0;
    screen.row = 0;
    for (int32_t& c : screen.nameChars) c = NAME_SPACE;
    // Without the font the screen still works: the pictures, bands, marks and buttons are drawn,
    // but no table text.
    if (textures.fontLoaded) {
        MakeBitmapFont(screen.font, textures.font);
        screen.textsEnabled = 1;
    } else {
        screen.textsEnabled = 0;
    }
    // Set last, so that it stands only for a complete set of pictures.
    screen.loaded = 1;
}

// Releases only the three backgrounds. The font was made from the texture set's own texture and is
// not unloaded here.
void UnloadHighScoreScreen(HighScoreScreen& screen)
{
    if (!screen.loaded) return;
    for (Texture2D& t : screen.backgrounds) {
        UnloadTexture(t);
        t = {};
    }
    screen.loaded = 0;
}

static HighScoreInput ReadHighScoreInput(const ScreenDevices& devices, const InputFrame& frame)
{
    HighScoreInput in = HighScoreKeysFromDevices(devices);
    in.click = frame.click;
    if (frame.click) {
        // Without a window area there is nothing to map the click onto. It goes to (-1, -1),
        // outside the rows, tabs and buttons, but still counts as a click and can leave the table.
        if (GetScreenWidth() > 0 && GetScreenHeight() > 0) {
            // Through the canvas as it is shown (the whole-pixel setting included).
            const Vector2 c = WindowToCanvas(Vector2{frame.clickX, frame.clickY});
            in.clickX = c.x;
            in.clickY = c.y;
        } else {
            in.clickX = -1.0f;
            in.clickY = -1.0f;
        }
    }
    return in;
}

int32_t HighScorePromptText(int32_t entering, int32_t touch)
{
    if (!entering) return TEXT_HS_PROMPT_CONTINUE;
    return touch ? TEXT_HS_PROMPT_TOUCH : TEXT_HS_PROMPT_ENTRY;
}

// Runs one frame: it gathers the input, applies the rules, and writes the file when a name was
// confirmed. A failed write is kept in the screen's fields and logged, and the transition is
// returned just the same.
ScreenTransition UpdateHighScoreScreen(HighScoreScreen& screen, HighScoreTables& tables,
                                       const MenuChoices& choices, const ScreenDevices& devices,
                                       const InputFrame& input, const WorldScores* world)
{
    HighScoreInput in = ReadHighScoreInput(devices, input);
    // Without world scores the list counts as empty, so the rules need no null test of their own.
    in.worldRows = world != nullptr ? WorldListCount(*world) : 0;
    const HighScoreOutcome outcome = StepHighScoreScreen(screen, tables, choices, in);
    // Without a save file the name stays in the tables in memory only.
    if (outcome.save && screen.saveFile != nullptr) {
        screen.saveFailed = SaveHighScoreFile(*screen.saveFile, tables) != 0 ? 1 : 0;
        // errno is read straight after the save, before another call such as the log can change
        // it.
        screen.saveError = screen.saveFailed ? errno : 0;
        if (screen.saveFailed) {
            TraceLog(LOG_WARNING, "SAVE: %s cannot be written (%s): the name is not saved",
                     screen.saveFile->path, WriteFailureReason(screen.saveError));
        }
    }
    return outcome.transition;
}

// The two tabs at the ends of the title line, the one shown boxed.
static void DrawTabs(const BitmapFont& font, int32_t worldTab)
{
    const char* local = LocalText(TEXT_WORLD_TAB_LOCAL);
    const char* world = LocalText(TEXT_WORLD_TAB);
    const int32_t lw = MeasureBitmapText(font, local), ww = MeasureBitmapText(font, world);
    // Both words keep 8 pixels from the canvas edges, the right one ending at 632. With 4 pixels
    // around them the boxes reach x 4 and x 636, the outer ends of the click areas in
    // StepHighScoreScreen.
    const int32_t lx = 8, wx = 632 - ww;
    const Color on = {255, 255, 255, 255}, off = {150, 150, 170, 255};
    DrawBitmapText(font, local, lx, HIGH_SCORE_TITLE_Y, worldTab ? off : on);
    DrawBitmapText(font, world, wx, HIGH_SCORE_TITLE_Y, worldTab ? on : off);
    const Rectangle box = worldTab ? Rectangle{(float)(wx - 4), 1.0f, (float)(ww + 8), 25.0f}
                                   : Rectangle{(float)(lx - 4), 1.0f, (float)(lw + 8), 25.0f};
    DrawRectangleLinesEx(box, 1.0f, Color{220, 220, 255, 200});
}

// The last upload's state, in the line under the title: sent, the verified places, or
// why the server refused it.
static void DrawUploadState(const BitmapFont& font, const WorldScores& world)
{
    char line[96];
    const Color grey = {200, 200, 200, 255};
    switch (world.upload) {
    case WORLD_UPLOAD_SENDING:
    case WORLD_UPLOAD_QUEUED: snprintf(line, sizeof line, "%s", LocalText(TEXT_WORLD_SENT)); break;
    case WORLD_UPLOAD_VERIFIED:
        // The place of the week is added only when there is one, as places count from 1.
        if (world.status.rankWeek > 0) {
            snprintf(line, sizeof line, "%s %lld  %s %lld", LocalText(TEXT_WORLD_RANK),
                     (long long)world.status.rank, LocalText(TEXT_WORLD_RANK_WEEK),
                     (long long)world.status.rankWeek);
        } else {
            snprintf(line, sizeof line, "%s %lld", LocalText(TEXT_WORLD_RANK),
                     (long long)world.status.rank);
        }
        break;
    case WORLD_UPLOAD_REFUSED:
        snprintf(line, sizeof line, "%s", LocalText(WorldRefusalText(world.status.code)));
        break;
    case WORLD_UPLOAD_FAILED:
        snprintf(line, sizeof line, "%s", LocalText(TEXT_WORLD_NO_SERVER));
        break;
    // Any other state draws nothing, and line has not been filled then, so this must return.
    default: return;
    }
    const Color ink = world.upload == WORLD_UPLOAD_VERIFIED ? Color{255, 230, 120, 255} : grey;
    DrawBitmapText(font, line, 320 - MeasureBitmapText(font, line) / 2, HIGH_SCORE_PROMPT_Y, ink);
}

// The world tab: the period, the column titles and the rows of the server's table,
// the player's last upload marked; or why there are none.
static void DrawWorldTab(const HighScoreScreen& screen, const WorldScores* world)
{
    const BitmapFont& font = screen.font;
    const Color white = {255, 255, 255, 255}, grey = {200, 200, 200, 255};
    const auto centred = [&font](const char* text, int32_t y, Color c) {
        DrawBitmapText(font, text, 320 - MeasureBitmapText(font, text) / 2, y, c);
    };
    char period[64];
    snprintf(period, sizeof period, "- %s -",
             LocalText(screen.worldWeek ? TEXT_WORLD_THIS_WEEK : TEXT_WORLD_ALL_TIME));
    // Drawn before the tests below, so the period shows above each of their messages too.
    centred(period, HIGH_SCORE_PROMPT_Y, grey);
    if (world == nullptr || !world->enabled) {
        centred(LocalText(TEXT_WORLD_OFF), 220, white);
        return;
    }
    // A list not asked for yet reads as loading, not as empty.
    if (world->table == WORLD_FETCH_LOADING || world->table == WORLD_FETCH_NONE) {
        centred(LocalText(TEXT_WORLD_LOADING), 220, white);
        return;
    }
    if (world->table == WORLD_FETCH_FAILED) {
        centred(LocalText(TEXT_WORLD_NO_SERVER), 220, white);
        return;
    }
    const int32_t count = WorldListCount(*world);
    if (count == 0) {
        centred(LocalText(TEXT_WORLD_EMPTY), 220, white);
        return;
    }
    const char* score = LocalText(TEXT_HS_COLUMN_SCORE);
    const char* level = LocalText(TEXT_HS_COLUMN_LEVEL);
    const HighScoreHeadsX heads =
        HighScoreColumnHeads(MeasureBitmapText(font, score), MeasureBitmapText(font, level));
    // 30 pixels further left than in the local table, because places here can have many digits and
    // are set flush right before the score.
    DrawBitmapText(font, "#", HIGH_SCORE_PLACE_X - 30, HIGH_SCORE_HEADS_Y, white);
    DrawBitmapText(font, score, heads.score, HIGH_SCORE_HEADS_Y, white);
    DrawBitmapText(font, level, heads.level, HIGH_SCORE_HEADS_Y, white);
    DrawBitmapText(font, LocalText(TEXT_HS_COLUMN_NAME), HIGH_SCORE_NAME_X, HIGH_SCORE_HEADS_Y,
                   white);
    for (int32_t i = 0; i < WORLD_TAB_ROWS; i++) {
        const int32_t index = screen.worldScroll + i;
        const WorldTableRow* row = WorldListRow(*world, index);
        // The list ends before the rows of the tab do.
        if (row == nullptr) break;
        const int y = HIGH_SCORE_ROW_Y + HIGH_SCORE_ROW_PITCH * i;
        // Without the test for an id above 0, a row with id 0 would pass as the player's own
        // before any upload.
        const int own = world->uploadId > 0 && row->id == world->uploadId;
        if (own) DrawRectangle(96, y - 2, 467, 24, Color{120, 90, 40, 200});
        // The selection counts from the top of the list, so it is compared with index and not with
        // the screen row i.
        if (index == screen.worldSelection) {
            const Vector2 a = {80.0f, (float)y + 4.0f}, b = {80.0f, (float)y + 18.0f},
                          c = {92.0f, (float)y + 11.0f};
            // raylib draws only triangles given counter-clockwise: top left, bottom left, then the
            // tip on the right. Another order would not show.
            DrawTriangle(a, b, c, Color{255, 80, 80, 255});
            DrawRectangleLinesEx(Rectangle{76.0f, (float)(y - 2), 487.0f, 24.0f}, 1.0f,
                                 Color{255, 80, 80, 200});
        }
        const Color ink = own ? Color{255, 230, 120, 255} : white;
        char text[32];
        snprintf(text, sizeof text, "%lld", (long long)row->rank);
        // Set flush right by its width, so the last digits stand in one column 10 pixels before
        // the score.
        DrawBitmapText(font, text, HIGH_SCORE_SCORE_X - 10 - MeasureBitmapText(font, text), y, ink);
        snprintf(text, sizeof text, "%06d", (int)row->score);
        DrawBitmapText(font, text, HIGH_SCORE_SCORE_X, y, ink);
        snprintf(text, sizeof text, "%02d", (int)row->level);
        DrawBitmapText(font, text, HIGH_SCORE_LEVEL_X, y, ink);
        DrawBitmapText(font, row->name.c_str(), HIGH_SCORE_NAME_X, y, ink);
    }
    // The keys, or a row's replay on its way (or not come).
    const int32_t bottom = world->replay == WORLD_FETCH_LOADING  ? TEXT_WORLD_LOADING
                           : world->replay == WORLD_FETCH_FAILED ? TEXT_WORLD_NO_SERVER
                                                                 : TEXT_WORLD_KEYS;
    centred(LocalText(bottom), HIGH_SCORE_TOUCH_Y, grey);
}

void DrawHighScoreScreen(const HighScoreScreen& shown, const HighScoreTables& shownTables,
                         int32_t coopScores, int32_t touch, const WorldScores* world)
{
    const HighScoreScreen* screen = &shown;
    const HighScoreTables* tables = &shownTables;
    if (!screen->loaded) return;
    // A background index outside 0..2 falls back to the first picture.
    const Texture2D& bg =
        screen->backgrounds[(screen->background >= 0 && screen->background < 3) ? screen->background
                                                                                : 0];
    DrawTexturePro(bg, Rectangle{0.0f, 0.0f, (float)bg.width, (float)bg.height},
                   Rectangle{0.0f, 0.0f, 640.0f, 480.0f}, Vector2{0.0f, 0.0f}, 0.0f, WHITE);
    // Darkens the picture by about 70 percent (180 of 255), so the light text stands out.
    DrawRectangle(0, 0, 640, 480, Color{0, 0, 0, 180});

    const Color white = {255, 255, 255, 255};
    const int texts = screen->textsEnabled;
    const BitmapFont& font = screen->font;
    // No tabs while a name is typed, as the rules do not react to them then.
    if (texts && !screen->entering) DrawTabs(font, screen->worldTab);
    if (texts && !screen->entering && screen->worldTab) {
        const char* title = LocalText(coopScores == 1 ? TEXT_HS_TITLE_COOP : TEXT_HS_TITLE);
        DrawBitmapText(font, title, 320 - MeasureBitmapText(font, title) / 2, HIGH_SCORE_TITLE_Y,
                       white);
        DrawWorldTab(*screen, world);
        return;
    }
    if (texts) {
        // Heading and prompt centred by their measured width (glyphs, not bytes).
        const char* title = LocalText(coopScores == 1 ? TEXT_HS_TITLE_COOP : TEXT_HS_TITLE);
        DrawBitmapText(font, title, 320 - MeasureBitmapText(font, title) / 2, HIGH_SCORE_TITLE_Y,
                       white);
        const char* prompt = LocalText(HighScorePromptText(screen->entering, touch));
        // The state of the upload of the game whose row was just named (not on a later
        // visit from the menu, where the prompt stands).
        if (!screen->entering && screen->newRow >= 0 && world != nullptr &&
            world->upload != WORLD_UPLOAD_NONE) {
            DrawUploadState(font, *world);
        } else {
            DrawBitmapText(font, prompt, 320 - MeasureBitmapText(font, prompt) / 2,
                           HIGH_SCORE_PROMPT_Y, Color{200, 200, 200, 255});
        }
        const char* score = LocalText(TEXT_HS_COLUMN_SCORE);
        const char* level = LocalText(TEXT_HS_COLUMN_LEVEL);
        const HighScoreHeadsX heads =
            HighScoreColumnHeads(MeasureBitmapText(font, score), MeasureBitmapText(font, level));
        DrawBitmapText(font, "#", HIGH_SCORE_PLACE_X, HIGH_SCORE_HEADS_Y, white);
        DrawBitmapText(font, score, heads.score, HIGH_SCORE_HEADS_Y, white);
        DrawBitmapText(font, level, heads.level, HIGH_SCORE_HEADS_Y, white);
        DrawBitmapText(font, LocalText(TEXT_HS_COLUMN_NAME), HIGH_SCORE_NAME_X, HIGH_SCORE_HEADS_Y,
                       white);
        DrawBitmapText(font, LocalText(TEXT_HS_COLUMN_START), HIGH_SCORE_START_X,
                       HIGH_SCORE_HEADS_Y, white);
    }

    const int32_t table = coopScores == 1 ? 1 : 0;
    // While a name is typed no replay can be opened, so no row is marked and the hint below stays
    // away as well.
    const int32_t marked = screen->entering ? -1 : MarkedReplayRow(*screen);
    for (int32_t i = 0; i < HIGH_SCORE_ROWS; i++) {
        const int y = HIGH_SCORE_ROW_Y + HIGH_SCORE_ROW_PITCH * i;
        const int edited = screen->entering && i == screen->row;
        if (edited) DrawRectangle(136, y - 2, 427, 24, Color{80, 50, 120, 200});
        // The row whose name was just entered: a lighter band and its name in yellow.
        const int fresh = !screen->entering && i == screen->newRow;
        if (fresh) DrawRectangle(136, y - 2, 427, 24, Color{120, 90, 40, 200});
        // The row whose game R opens: one play mark before its place, and a frame.
        if (i == marked) {
            const Vector2 a = {118.0f, (float)y + 4.0f}, b = {118.0f, (float)y + 18.0f},
                          c = {130.0f, (float)y + 11.0f};
            DrawTriangle(a, b, c, Color{255, 80, 80, 255});
            DrawRectangleLinesEx(Rectangle{112.0f, (float)(y - 2), 451.0f, 24.0f}, 1.0f,
                                 Color{255, 80, 80, 200});
        }
        if (!texts || tables == nullptr) continue;
        HighScoreRowText row;
        FormatHighScoreRow(tables->rows[table][i], i, row);
        const Color ink = fresh ? Color{255, 230, 120, 255} : white;
        // The edited row is drawn in full even when its entry counts as empty. Otherwise the name
        // being typed would not show.
        if (row.empty && !edited) {
            // An empty place of a fresh table: its number only.
            DrawBitmapText(font, row.place, HIGH_SCORE_PLACE_X, y, white);
            continue;
        }
        DrawBitmapText(font, row.place, HIGH_SCORE_PLACE_X, y, ink);
        DrawBitmapText(font, row.score, HIGH_SCORE_SCORE_X, y, ink);
        DrawBitmapText(font, row.level, HIGH_SCORE_LEVEL_X, y, ink);
        DrawBitmapText(font, row.start, HIGH_SCORE_START_X, y, ink);
        if (!edited) {
            DrawBitmapText(font, row.name, HIGH_SCORE_NAME_X, y, ink);
            continue;
        }
        // The edited name comes from the screen's characters, since the table gets it only on
        // confirm.
        for (int32_t j = 0; j < NAME_LENGTH; j++) {
            const uint32_t c = NameCharCodePoint(screen->nameChars[j]);
            const int x = HIGH_SCORE_NAME_X + FONT_ADVANCE * j;
            // Shown for 10 frames and hidden for 10: frames 0..9 draw the box with a dark
            // character, 10..19 the plain white one.
            if (j == screen->cursor && (screen->frames / 10) % 2 == 0) {
                DrawRectangle(x - 1, y - 1, 15, 22, white);
                DrawBitmapCodePoint(font, c, x, y, Color{40, 0, 60, 255});
            } else {
                DrawBitmapCodePoint(font, c, x, y, white);
            }
        }
    }

    if (texts && marked >= 0) {
        const char* hint = LocalText(TEXT_REPLAY_WATCH_ROW);
        DrawBitmapText(font, hint, 320 - MeasureBitmapText(font, hint) / 2, HIGH_SCORE_TOUCH_Y,
                       Color{200, 200, 200, 255});
    }
    if (screen->entering) {
        for (int32_t k = 0; k < 5; k++) {
            const Rectangle box = {(float)(TOUCH_BUTTON_X + TOUCH_BUTTON_STEP * k),
                                   (float)TOUCH_BUTTON_Y, (float)TOUCH_BUTTON_WIDTH,
                                   (float)TOUCH_BUTTON_HEIGHT};
            DrawRectangleRec(box, Color{0, 0, 0, 180});
            DrawRectangleLinesEx(box, 1.0f, Color{220, 220, 255, 200});
            // These labels use raylib's built-in font, so the buttons can be read even without the
            // game's own.
            const int w = MeasureText(TOUCH_LABELS[k], 16);
            // Centres the label in the button's 50 pixels: a label 20 wide starts 15 pixels in.
            DrawText(TOUCH_LABELS[k], (int)box.x + (50 - w) / 2, TOUCH_BUTTON_Y + 3, 16, white);
        }
    }
}
