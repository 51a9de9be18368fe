// editor.h — the level editor (STATE_EDITOR) of the player's own world, world 2: the
// 13 x 20 wall of rows 2..21 drawn over the level's background and walls by the game's
// own playfield drawing, a palette of the brick kinds, painting by mouse drag, keyboard
// cursor and pad, undo and redo, clear, mirror and shift, the level list, titles,
// pictures and sheets, bricks out of reach marked as they are drawn, and the test-play;
// the mark of changes not saved, the question before they could be lost (leaving, the
// window's close, an import) and the file field of the export and the import.
// The edge reads the devices into an EditorInput; StepEditor applies the rules and
// returns what the edge must do (save, export, import, test-play, leave); DrawEditor
// draws from const records.
#pragma once

#include <cstddef>  // size_t
#include <cstdint>  // int32_t, uint8_t

#include "game/game.h"                  // Game
#include "input/screen_devices.h"       // ScreenDevices
#include "levels/custom_levels.h"       // CustomWorld, LoadCustomWorld
#include "levels/level_check.h"         // LevelCheck
#include "levels/level_files.h"         // LEVEL_FILE_MESSAGE_CHARS
#include "levels/level_source.h"        // SOURCE_FIRST_ROW, SOURCE_GRID_ROWS
#include "screens/screen_transition.h"  // ScreenTransition, MenuChoices

struct BitmapFont;
struct TextureSet;

constexpr int32_t EDITOR_COLUMNS = GRID_COLUMNS;   // 13
constexpr int32_t EDITOR_ROWS = SOURCE_GRID_ROWS;  // 20: grid rows 2..21
constexpr int32_t EDITOR_UNDO_STEPS = 100;         // changes that undo can take back
constexpr int32_t EDITOR_MESSAGE_FRAMES = 300;     // a message stays 5 s

// The palette: the brick kinds the packs use, in the order Q / E step through them.
constexpr int32_t EDITOR_PALETTE_SIZE = 12;
constexpr uint8_t EDITOR_PALETTE[EDITOR_PALETTE_SIZE] = {
    BrickCode(0, BRICK_NORMAL, 1),      BrickCode(1, BRICK_NORMAL, 1),
    BrickCode(2, BRICK_NORMAL, 1),      BrickCode(3, BRICK_NORMAL, 1),
    BrickCode(0, BRICK_NORMAL, 4),      BrickCode(1, BRICK_NORMAL, 4),
    BrickCode(2, BRICK_NORMAL, 4),      BrickCode(3, BRICK_NORMAL, 4),
    BrickCode(0, BRICK_TRANSPARENT, 1), BrickCode(0, BRICK_INDESTRUCTIBLE, 0),
    BrickCode(0, BRICK_TELEPOD, 0),     0,
};
// Where the palette is drawn (the band left of the left wall), canvas pixels.
constexpr int32_t EDITOR_PALETTE_X = 19;
constexpr int32_t EDITOR_PALETTE_Y = 40;
constexpr int32_t EDITOR_PALETTE_STEP = 26;
// The help panel (F1): its lines from (EDITOR_HELP_X, EDITOR_HELP_Y), EDITOR_HELP_STEP
// apart, on a backing EDITOR_HELP_WIDTH wide from 10 pixels left of the lines.
constexpr int32_t EDITOR_HELP_X = 22;
constexpr int32_t EDITOR_HELP_Y = 68;
constexpr int32_t EDITOR_HELP_STEP = 26;
constexpr int32_t EDITOR_HELP_WIDTH = 616;
// The panels of the questions and the file field, over everything: a backing from
// EDITOR_PANEL_LEFT to EDITOR_PANEL_RIGHT with its top at EDITOR_PANEL_TOP; the save
// question's answers centred, EDITOR_ANSWER_STEP apart from EDITOR_ANSWER_Y.
constexpr int32_t EDITOR_PANEL_LEFT = 40;
constexpr int32_t EDITOR_PANEL_RIGHT = 600;
constexpr int32_t EDITOR_PANEL_TOP = 120;
constexpr int32_t EDITOR_ANSWER_Y = 172;
constexpr int32_t EDITOR_ANSWER_STEP = 32;
// The bottom bar (the key hint at y 446) and its backing keep clear of the walls and of
// the lives' place: its text lies within EDITOR_BAR_LEFT .. EDITOR_BAR_RIGHT.
constexpr int32_t EDITOR_BAR_LEFT = PLAYFIELD_LEFT + 10;
constexpr int32_t EDITOR_BAR_RIGHT = PLAYFIELD_RIGHT - 10;
// The room after the title line (y 388) for the mark of changes not saved, pixels.
constexpr int32_t EDITOR_MARK_ROOM = 22;
// Characters of a name or path typed into the file field.
constexpr int32_t EDITOR_FILE_NAME_CHARS = 200;
// The wall being edited on the canvas: grid row 2 starts at y 32.
constexpr int32_t EDITOR_GRID_X = PLAYFIELD_LEFT;
constexpr int32_t EDITOR_GRID_Y = SOURCE_FIRST_ROW * CELL_HEIGHT;

// What the player did in one frame, from the keyboard, gamepad 0 and the pointer.
struct EditorInput {
    int32_t left = 0, right = 0, up = 0, down = 0;  // arrows or d-pad pressed
    int32_t shift = 0;           // Shift held: up/down move the wall, PageUp/Down move the level
    int32_t paint = 0;           // Space, Enter or pad A: the cursor's cell takes the brick
    int32_t erase = 0;           // Delete, Backspace or pad X: the cursor's cell is emptied
    int32_t brickPrev = 0;       // Q or the pad's left shoulder
    int32_t brickNext = 0;       // E, the pad's right shoulder or Y
    int32_t undo = 0, redo = 0;  // Z, Y
    int32_t clear = 0;           // C
    int32_t mirror = 0;          // M
    int32_t levelPrev = 0;       // Page Up (with Shift: move the level earlier)
    int32_t levelNext = 0;       // Page Down (with Shift: move it later)
    int32_t newLevel = 0;        // N: an empty level after this one
    int32_t duplicate = 0;       // D: a copy of this level after it
    int32_t deleteLevel = 0;     // X (a level holding bricks asks first: X again deletes it)
    int32_t title = 0;           // T: type the title
    int32_t picture = 0;         // B: the next background picture (Shift: the one before)
    int32_t sheet = 0;           // G: the other sheet
    int32_t help = 0;            // F1
    int32_t test = 0;            // F5 or pad START: test-play this level
    int32_t save = 0;            // F2, Ctrl+S or pad SELECT
    int32_t exportText = 0;      // F3
    int32_t importText = 0;      // F4
    int32_t back = 0;            // Escape or pad B
    int32_t backspace = 0;       // Backspace (the title entry takes it)
    int32_t enter = 0;           // Enter (ends the title entry)
    int32_t typedCount = 0;      // characters typed in this frame (the title entry)
    int32_t typed[SCREEN_TYPED_MAX] = {};
    int32_t pointerInside = 0;  // the pointer lies on the canvas
    int32_t pointerMoved = 0;
    int32_t pointerX = 0, pointerY = 0;       // canvas pixels
    int32_t leftPressed = 0, leftDown = 0;    // left mouse button: paints
    int32_t rightPressed = 0, rightDown = 0;  // right mouse button: erases
};

// The key and pad fields from the frame's presses; shift and ctrl are the modifiers held.
EditorInput EditorKeysFromDevices(const ScreenDevices& devices, int32_t shift, int32_t ctrl);

enum EditorAction : int32_t {
    EDITOR_ACTION_NONE = 0,
    EDITOR_ACTION_LEAVE,   // back to the menu (page 8)
    EDITOR_ACTION_TEST,    // test-play the level being edited
    EDITOR_ACTION_SAVE,    // write data/korvane.lv2 and its looks
    EDITOR_ACTION_EXPORT,  // write the level text
    EDITOR_ACTION_IMPORT,  // read the level text
    EDITOR_ACTION_QUIT,    // the program ends (the answer to the window's close)
};

struct EditorOutcome {
    int32_t action = EDITOR_ACTION_NONE;
    // After EDITOR_ACTION_SAVE from the save question: EDITOR_ACTION_LEAVE or
    // EDITOR_ACTION_QUIT once the save has succeeded (a failed one stays in the editor).
    int32_t then = EDITOR_ACTION_NONE;
};

// The panel that takes every key while it shows.
enum EditorPanel : int32_t {
    EDITOR_PANEL_NONE = 0,
    EDITOR_PANEL_SAVE_LEAVE,  // "save changes?" after an Escape
    EDITOR_PANEL_SAVE_QUIT,   // the same after the window's close
    EDITOR_PANEL_EXPORT,      // the file field of F3
    EDITOR_PANEL_IMPORT,      // the file field of F4, under "replace all levels?"
};

// The save question's answers, top to bottom.
enum EditorAnswer : int32_t {
    EDITOR_ANSWER_SAVE = 0,
    EDITOR_ANSWER_DISCARD,
    EDITOR_ANSWER_CANCEL,
    EDITOR_ANSWER_COUNT,
};

struct EditorSnapshot {
    CustomWorld world;
    int32_t level = 1;
};

// One process-wide instance (it is large: the undo and redo steps are whole worlds).
struct Editor {
    int32_t open = 0;          // 1 from entering the editor until leaving it (test-play keeps it)
    CustomWorld world;         // levels being edited; at least one while open
    int32_t level = 1;         // level being edited, 1..world.levelCount
    int32_t cursorColumn = 6;  // 0..12
    int32_t cursorRow = 10;    // 0..19, grid row cursorRow + 2
    int32_t brick = 0;         // palette entry 0..11
    int32_t dirty = 0;         // 1 while the levels differ from saved (RefreshEditor)
    int32_t stroke = 0;        // mouse stroke in progress: 0 none, 1 painting, 2 erasing
    int32_t strokeSaved = 0;   // the stroke's undo step is taken
    int32_t titleEntry = 0;    // 1 while the title is typed
    int32_t help = 0;          // 1 while the help panel shows
    int32_t panel = EDITOR_PANEL_NONE;               // the question or field showing
    int32_t answer = EDITOR_ANSWER_SAVE;             // the save question's highlighted answer
    char fileName[EDITOR_FILE_NAME_CHARS + 1] = {};  // the file field: a name or a path
    int32_t deleteAsked = 0;   // 1 while the question after an X on a level with bricks shows
    int32_t messageText = -1;  // text id of the message line, -1 none
    char messageDetail[LEVEL_FILE_MESSAGE_CHARS] = {};  // file:line: reason, in small print
    int32_t messageFrames = 0;
    int32_t messageNumber = -1;            // drawn after the message's text ("<text> <n>"), -1 none
    LevelCheck checks[LEVEL_PACK_LEVELS];  // finishability of every level
    EditorSnapshot undo[EDITOR_UNDO_STEPS];
    int32_t undoFirst = 0, undoCount = 0;  // ring of undo steps, oldest at undoFirst
    EditorSnapshot redo[EDITOR_UNDO_STEPS];
    int32_t redoCount = 0;
    CustomWorld saved;           // the levels as the files hold them (opened or last saved)
    Game preview;                // the level as a game, for the playfield drawing
    char packPath[1024] = {};    // data/korvane.lv2 (the data folder's)
    char looksPath[1024] = {};   // data/korvane.lv2t
    char exportPath[1024] = {};  // data/korvane_custom.lvl, then the file field's last file
    char dataFolder[1024] = {};  // the folder of packPath as a whole path (EnterEditor)
};

// The cell index (0..389) of the cursor, or of grid column c and editor row r.
int32_t EditorCell(int32_t column, int32_t row);
// The palette entry under a canvas point, or -1.
int32_t EditorPaletteAt(int32_t x, int32_t y);

// The save question's answer under a canvas point, or -1.
int32_t EditorAnswerAt(int32_t x, int32_t y);

// The file that the file field's name stands for, into path (size bytes): a plain name
// in folder (the data folder), or an absolute path as it is typed. 0, path untouched,
// for a name the field refuses: empty, "." or "..", ending in '/', holding '/' without
// starting with it, naming one of the game's own files (korvane or korvane.*), or too
// long for path.
int32_t EditorFilePath(const char* folder, const char* name, char* path, size_t size);

// The line a refused import stopped at, from its message ("path:line: reason"), or 0
// when the message names no line (the file as a whole).
int32_t ImportMessageLine(const char* path, const char* message);

// Opens the editor on world: at level 1, an empty level (titled in the player's
// language) when the world has none. Resets undo, redo, the message and the panel;
// keeps the paths and the file field's name. The world counts as saved.
void OpenEditor(Editor& editor, const CustomWorld& world);

// One frame of the editor's rules. Changes the world, the cursor, the palette choice
// and the message; the returned action is the edge's to carry out.
EditorOutcome StepEditor(Editor& editor, const EditorInput& input);

// Shows a message (a text id, and a detail in small print, or null) for a few seconds.
void SetEditorMessage(Editor& editor, int32_t textId, const char* detail);

// After the edge has saved: the world counts as unchanged.
void EditorSaved(Editor& editor);
// 1 while the levels differ from those the files hold (a change undone is none).
int32_t EditorHasChanges(const Editor& editor);
// The window's close with changes not saved: the save question, whose answers quit
// (EDITOR_ACTION_QUIT, after a save that succeeded) or stay. The dispatcher calls it
// instead of ending the program; a title entry or a help panel ends.
void AskBeforeClosing(Editor& editor);
// After the edge has imported a world: it replaces the edited one (an undo step).
void EditorImported(Editor& editor, const CustomWorld& world);

// The finishability of every level and the preview of the current one, after a change.
// StepEditor calls it; the tests may too.
void RefreshEditor(Editor& editor);

// The screen's enter in STATE_EDITOR: from the menu it reads the player's pack (a pack
// that cannot be read opens empty, with the reason shown); back from a test-play the
// editor is open still and stays where it was.
void EnterEditor(Editor& editor);

// The edge in STATE_EDITOR: reads the pointer and modifiers beside the frame's keys
// and gamepad 0, steps, and carries out the save, export and import (with their
// messages and log lines). Returns the action left for the dispatcher:
// EDITOR_ACTION_LEAVE, EDITOR_ACTION_TEST or EDITOR_ACTION_QUIT (else NONE). Makes the sheet of the level
// current for the drawing.
int32_t UpdateEditor(Editor& editor, TextureSet& textures, const ScreenDevices& devices,
                     int32_t click);

// The update as a transition: leaving closes the editor and shows the menu's page of
// the player's own world; a test-play asks the dispatcher for the game; a quit ends
// the program. None draws in that frame.
ScreenTransition EditorTransition(Editor& editor, int32_t action, const MenuChoices& choices);

// Draws the editor's marks over the playfield the dispatcher has drawn from
// editor.preview: palette, cursor, bricks out of reach, level list, title, messages
// and the help panel. Inside the canvas.
void DrawEditor(const Editor& editor, const BitmapFont& font, const TextureSet& textures);
