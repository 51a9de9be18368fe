// high_score_screen.h — the high-score screen (STATE_HIGH_SCORES): one of the two tables on
// a darkened background, and the name editor for a freshly inserted row. The rules run
// on a HighScoreInput snapshot gathered at the edge.
#pragma once

#include <cstdint>  // int32_t

#include "content/high_scores.h"        // HighScoreEntry
#include "input/screen_devices.h"       // ScreenDevices, SCREEN_TYPED_MAX
#include "raylib.h"                     // Texture2D
#include "render/bitmap_font.h"         // BitmapFont
#include "screens/screen_transition.h"  // ScreenTransition, MenuChoices

struct WorldScores;

struct InputFrame;
struct TextureSet;

constexpr int32_t NAME_LENGTH = 15;  // characters of a name
constexpr int32_t NAME_SPACE = 44;   // alphabet index of the space
// A name's characters are the font's glyph indices: 0..44 the ASCII alphabet, 45..74
// its accented letters and signs (FontGlyphIndexOfCodePoint), kept in the file one byte
// each (NameByteOfCodePoint, high_scores.h).
constexpr int32_t NAME_GLYPHS = 75;

// One process-wide instance, made at start-up by InitHighScoreScreen.
struct HighScoreScreen {
    Texture2D backgrounds[3] = {};  // assets/backgrounds/00_01.png .. 00_03.png
    int32_t background = 0;         // 0..2, drawn once at start-up
    int32_t entering = 0;           // 1 while a name is typed
    int32_t cursor = 0;             // character being edited, 0..14
    int32_t frames = 0;             // frames on the screen; blinks the cursor
    int32_t row = 0;                // table row of the name, 0..14
    int32_t newRow = -1;            // the row whose name was just confirmed, marked while the
                                    // table shows after the entry; -1 none
    HighScoreEntry fallen = {};     // the row the new one pushed out of the table: a cancelled
                                    // entry takes the new row out and puts this one back
    int32_t loaded = 0;             // 1 when all three backgrounds loaded
    int32_t nameChars[NAME_LENGTH] = {NAME_SPACE, NAME_SPACE, NAME_SPACE, NAME_SPACE, NAME_SPACE,
                                      NAME_SPACE, NAME_SPACE, NAME_SPACE, NAME_SPACE, NAME_SPACE,
                                      NAME_SPACE, NAME_SPACE, NAME_SPACE, NAME_SPACE, NAME_SPACE};
    BitmapFont font = {};
    int32_t textsEnabled = 0;           // 1 when the font sheet loaded
    HighScoreFile* saveFile = nullptr;  // the tables' file (start-up's); null: names are not saved
    int32_t saveFailed = 0;  // 1 when the last save of a name failed (the dispatcher says so)
    int32_t saveError = 0;   // its errno
    // The rows whose game can be watched (1: its replay file exists; the dispatcher
    // fills them from the replay folder), and the one marked for R and the pad's X or Y
    // (-1: the row just entered when it has one, else the first that has one).
    int32_t rowReplay[15] = {};
    int32_t replaySelection = -1;
    // The world tab (the server's table of the menu's world and skill, the mode of the
    // table shown): shown or not, its period (0 all time, 1 this week), the row marked
    // and the first row drawn (of WorldListRow's list), and the row whose replay the
    // dispatcher fetches next (-1 none; it takes it and sets it back).
    int32_t worldTab = 0;
    int32_t worldWeek = 0;
    int32_t worldSelection = 0;
    int32_t worldScroll = 0;
    int32_t worldWatchRow = -1;
};

// The devices of one frame on this screen, decoded from its presses by
// HighScoreKeysFromDevices (the click fields come from the InputFrame).
struct HighScoreInput {
    int32_t anyKey = 0;   // a key went down (any but F12 and the modifiers)
    int32_t click = 0;    // InputFrame.click
    float clickX = 0.0f;  // that press in canvas pixels (unrounded)
    float clickY = 0.0f;
    int32_t padA = 0;        // gamepad 0 A pressed
    int32_t padB = 0;        // gamepad 0 B pressed
    int32_t padStart = 0;    // gamepad 0 START pressed
    int32_t up = 0;          // Up arrow or d-pad up pressed
    int32_t down = 0;        // Down arrow or d-pad down pressed
    int32_t right = 0;       // Right arrow or d-pad right pressed
    int32_t left = 0;        // Left arrow or d-pad left pressed
    int32_t typedCount = 0;  // characters typed in this frame, 0..SCREEN_TYPED_MAX (a fast
                             // typist lands two in one frame now and then)
    int32_t typed[SCREEN_TYPED_MAX] = {};  // their codes, in order
    int32_t backspace = 0;                 // Backspace pressed
    int32_t confirm = 0;    // Enter or keypad Enter pressed (the pad's A and START come apart)
    int32_t cancel = 0;     // Escape pressed
    int32_t watch = 0;      // R, or the pad's X or Y pressed: watch the marked row's game
    int32_t tab = 0;        // Tab, or a shoulder of the pad: the other tab (this machine, world)
    int32_t worldRows = 0;  // the rows the world tab lists now (the edge counts them)
};

// The key and gamepad fields of the snapshot from the frame's presses. A real keyboard
// gives a key and its character in the same frame (KEY_A and 'a'), so letters only
// type: the arrow keys and the d-pad alone move the cursor and change characters.
// Any key but F12 and the modifiers, and the pad's A, B or START, leave the table.
HighScoreInput HighScoreKeysFromDevices(const ScreenDevices& devices);

// What a frame asks of the edge.
struct HighScoreOutcome {
    int32_t save = 0;             // 1: a name was written into the tables; save them now
    int32_t left = 0;             // 1: the screen was left in this frame
    ScreenTransition transition;  // where it leads (the menu, a replay)
};

// Glyph index of a typed character code: capitals count as small letters; the accented
// letters the font has (é, ñ, ü, ß, ¿ ...) are theirs (45..74); any other printable ASCII
// character is the space (44); -1 for a code that types nothing (a control code, a
// character above 'z' that the font has not).
int32_t NameCharFromCode(int32_t code);

// Start-up, after the texture set: the three backgrounds (all or none), one chosen at
// random for the whole run, the font. Does nothing when already loaded.
void InitHighScoreScreen(HighScoreScreen& screen, const TextureSet& textures);
// Shutdown.
void UnloadHighScoreScreen(HighScoreScreen& screen);

// At the end of a one-player or cooperative game whose score was inserted at row
// (negative counts as 0): opens the name editor with a blank name. fallen is the row
// the insertion pushed out of the table (null: an empty place of score 0 stands for it).
void BeginNameEntry(HighScoreScreen& screen, int32_t row, const HighScoreEntry* fallen = nullptr);
// At the end of a game whose score earned no row: the table is only shown.
void SkipNameEntry(HighScoreScreen& screen);

// The row the watch keys open: the marked one, else the row just entered when its
// game can be watched, else the first that can; -1 when none can.
int32_t MarkedReplayRow(const HighScoreScreen& screen);

// One frame of rules on a snapshot: view mode opens a row's replay (R or the pad's X
// or Y on the marked row, a click on any row that has one; Up and Down move the mark
// while a row has one), else leaves on any key, a click, or the pad's A, B or START;
// entry mode edits (a typed character is inserted at the cursor), confirms (name into
// the row of table choices.coopScores, which newRow then marks) or cancels (the row is
// taken out again, fallen back at the end: no nameless row stays), and the table stays
// shown until the next press.
// Leaving goes to the menu: its first page when choices.fromGame is 1 (a game's end),
// else its page of miscellaneous things (MENU_PAGE_MISC). No game starts from here.
// A pad player edits with the d-pad, confirms with A or START, and erases with B as
// with Backspace; B on a name that is all blank cancels.
// Out of the entry, Tab, a shoulder or a click on a tab (the words at the ends of the
// title line: x 4..124 this machine's, 516..636 the world's) changes tab. The world tab: Up and Down mark a
// row, Left and Right change the period, R, Enter, the pad's X or Y or a click on a row
// ask for its replay (worldWatchRow), anything else leaves as the table does.
HighScoreOutcome StepHighScoreScreen(HighScoreScreen& screen, HighScoreTables& tables,
                                     const MenuChoices& choices, const HighScoreInput& input);

// The update in STATE_HIGH_SCORES: the frame's keys and gamepad 0 with the click, the
// step, and the tables saved to screen.saveFile at once after a confirmed name (merged
// with what another copy of the game saved meanwhile, SaveHighScoreFile).
ScreenTransition UpdateHighScoreScreen(HighScoreScreen& screen, HighScoreTables& tables,
                                       const MenuChoices& choices, const ScreenDevices& devices,
                                       const InputFrame& input, const WorldScores* world = nullptr);

// Layout of the table (canvas pixels). The rows are 24 apart so that the fifteenth
// (y 416..438) ends above the touch buttons of the name editor (y 452..476).
constexpr int32_t HIGH_SCORE_TITLE_Y = 4;
constexpr int32_t HIGH_SCORE_PROMPT_Y = 30;
constexpr int32_t HIGH_SCORE_HEADS_Y = 54;
constexpr int32_t HIGH_SCORE_ROW_Y = 80;  // first row's text
constexpr int32_t HIGH_SCORE_ROW_PITCH = 24;
constexpr int32_t HIGH_SCORE_PLACE_X = 140;  // "01"
constexpr int32_t HIGH_SCORE_SCORE_X = 185;  // "000120"
constexpr int32_t HIGH_SCORE_LEVEL_X = 290;  // "03"
constexpr int32_t HIGH_SCORE_NAME_X = 330;   // fifteen characters
constexpr int32_t HIGH_SCORE_START_X = 570;  // "01": the level the game started at
constexpr int32_t HIGH_SCORE_TOUCH_Y = 452;  // the touch buttons' top

// x of the column titles for the given widths (pixels): the level title centred over
// its two digits, the score title at the score column unless it would reach the level
// title (then it ends 4 pixels before it). The place and name titles keep their columns.
struct HighScoreHeadsX {
    int32_t score, level;
};
HighScoreHeadsX HighScoreColumnHeads(int32_t scoreWidth, int32_t levelWidth);

// The prompt's text id under the heading: the keys of the name entry, or (touch, the
// player's last device a touch screen) the taps on its buttons; after it, what leaves.
int32_t HighScorePromptText(int32_t entering, int32_t touch);

// The draw in STATE_HIGH_SCORES, inside the canvas cleared to black. The
// heading names the co-operative table when coopScores is 1; all texts but the
// touch buttons' signs are in the chosen language. touch is 1 when the player last
// used a touch screen; world (may be null) gives the world tab its rows and the line
// under the title the last upload's state.
void DrawHighScoreScreen(const HighScoreScreen& screen, const HighScoreTables& tables,
                         int32_t coopScores, int32_t touch = 0, const WorldScores* world = nullptr);

// The rows of the world tab drawn at once, and the title line's height (its clicks).
constexpr int32_t WORLD_TAB_ROWS = 15;
constexpr int32_t HIGH_SCORE_TAB_BOTTOM = 28;
