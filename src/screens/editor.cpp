// editor.cpp — the level editor: its rules on an input snapshot (StepEditor), the
// edge that reads the devices and writes the files, and the drawing of its marks and
// panels over the playfield.
#include "screens/editor.h"

#include <climits>  // PATH_MAX
#include <cstdio>   // snprintf
#include <cstdlib>  // strtol, realpath
#include <cstring>  // memcpy, memmove, memset, strlen, strcmp, strrchr

#include "content/level_pack.h"  // ForgetLevelCount
#include "game/setup.h"          // NewGame, SetUpCell
#include "input/input.h"         // InputMouseDown, InputKeyDown
#include "input/key_bindings.h"  // ActionPressed, ACTION_*
#include "raylib.h"              // drawing, mouse, keys
#include "render/bitmap_font.h"  // BitmapFont, DrawBitmapText, FONT_ALPHABET
#include "render/playfield.h"    // BrickSourceRect
#include "render/texts.h"        // LocalText, TEXT_EDITOR_*
#include "render/texture_set.h"  // TextureSet, SelectWorldSheet
#include "screens/main_menu.h"   // MenuPointerToCanvas

static_assert(sizeof(FONT_TITLE_ALPHABET) == sizeof(FONT_ALPHABET),
              "titles use the font's alphabet");

//----------------------------------------------------------------------------------
// Rules (no device, no drawing)
//----------------------------------------------------------------------------------

int32_t EditorCell(int32_t column, int32_t row)
{
    return (row + SOURCE_FIRST_ROW) * GRID_COLUMNS + column;
}

int32_t EditorPaletteAt(int32_t x, int32_t y)
{
    for (int32_t k = 0; k < EDITOR_PALETTE_SIZE; k++) {
        const int32_t top = EDITOR_PALETTE_Y + k * EDITOR_PALETTE_STEP;
        if (x >= EDITOR_PALETTE_X - 3 && x < EDITOR_PALETTE_X + CELL_WIDTH + 3 && y >= top - 3 &&
            y < top + CELL_HEIGHT + 3)
            return k;
    }
    return -1;
}

EditorInput EditorKeysFromDevices(const ScreenDevices& d, int32_t shift, int32_t ctrl)
{
    EditorInput in;
    const auto key = [&d](int32_t k) { return ScreenKeyPressed(d, k); };
    const auto pad = [&d](int32_t b) { return ScreenPadPressed(d, b); };
    // The directions without their letters: W, A, S and D are commands of their own here.
    const auto moved = [&d](int32_t action) {
        return ActionKeyPressed(d, action) || ActionButtonPressed(d, action);
    };
    in.left = moved(ACTION_LEFT);
    in.right = moved(ACTION_RIGHT);
    in.up = moved(ACTION_UP);
    in.down = moved(ACTION_DOWN);
    in.shift = shift ? 1 : 0;
    // Confirm's keys paint; of the pad's, A alone (its START starts the test-play).
    in.paint = ActionKeyPressed(d, ACTION_CONFIRM) || ActionLetterPressed(d, ACTION_CONFIRM) ||
               pad(GAMEPAD_BUTTON_RIGHT_FACE_DOWN);
    in.erase = key(KEY_DELETE) || key(KEY_BACKSPACE) || pad(GAMEPAD_BUTTON_RIGHT_FACE_LEFT);
    in.brickPrev = key(KEY_Q) || pad(GAMEPAD_BUTTON_LEFT_TRIGGER_1);
    in.brickNext =
        key(KEY_E) || pad(GAMEPAD_BUTTON_RIGHT_TRIGGER_1) || pad(GAMEPAD_BUTTON_RIGHT_FACE_UP);
    in.undo = key(KEY_Z) || pad(GAMEPAD_BUTTON_LEFT_TRIGGER_2);
    in.redo = key(KEY_Y) || pad(GAMEPAD_BUTTON_RIGHT_TRIGGER_2);
    in.clear = key(KEY_C);
    in.mirror = key(KEY_M);
    in.levelPrev = key(KEY_PAGE_UP);
    in.levelNext = key(KEY_PAGE_DOWN);
    in.newLevel = key(KEY_N);
    in.duplicate = key(KEY_D);
    in.deleteLevel = key(KEY_X);
    in.title = key(KEY_T);
    in.picture = key(KEY_B);
    in.sheet = key(KEY_G);
    in.help = key(KEY_F1);
    in.test = key(KEY_F5) || pad(GAMEPAD_BUTTON_MIDDLE_RIGHT);
    in.save = key(KEY_F2) || (ctrl && key(KEY_S)) || pad(GAMEPAD_BUTTON_MIDDLE_LEFT);
    in.exportText = key(KEY_F3);
    in.importText = key(KEY_F4);
    in.back = ActionPressed(d, ACTION_BACK);
    in.backspace = key(KEY_BACKSPACE);
    in.enter = ActionKeyPressed(d, ACTION_CONFIRM);
    for (int32_t i = 0; i < d.typedCount && i < SCREEN_TYPED_MAX; i++)
        in.typed[in.typedCount++] = d.typed[i];
    return in;
}

void SetEditorMessage(Editor& e, int32_t textId, const char* detail)
{
    e.messageText = textId;
    const size_t n = detail ? strnlen(detail, sizeof e.messageDetail - 1) : 0;  // cut to fit
    memcpy(e.messageDetail, detail ? detail : "", n);
    e.messageDetail[n] = '\0';
    e.messageFrames = EDITOR_MESSAGE_FRAMES;
    e.messageNumber = -1;
}

namespace {

// 1 when two worlds hold other levels: their count, a cell, a picture, a sheet or a
// title of a level (the records past the count are not levels).
int32_t WorldsDiffer(const CustomWorld& a, const CustomWorld& b)
{
    if (a.levelCount != b.levelCount) return 1;
    for (int32_t n = 0; n < a.levelCount && n < LEVEL_PACK_LEVELS; n++) {
        if (memcmp(a.pack.records[n], b.pack.records[n], LEVEL_RECORD_SIZE) != 0) return 1;
        const CustomLevelLook &x = a.looks[n], &y = b.looks[n];
        if (x.picture != y.picture || x.sheet != y.sheet || strcmp(x.title, y.title) != 0) return 1;
    }
    return 0;
}

// A new level's look: the default picture and sheet, titled "<level> <n>" in the
// player's language (the text is of the title alphabet in every language).
CustomLevelLook NewLevelLook(int32_t n)
{
    CustomLevelLook look = DefaultLevelLook(n);
    char title[64];
    snprintf(title, sizeof title, "%s %d", LocalText(TEXT_EDITOR_LEVEL_TITLE), static_cast<int>(n));
    CleanTitle(title, look.title);
    return look;
}

}  // namespace

int32_t EditorHasChanges(const Editor& e)
{
    return WorldsDiffer(e.world, e.saved);
}

void RefreshEditor(Editor& e)
{
    e.dirty = EditorHasChanges(e);
    for (int32_t n = 0; n < LEVEL_PACK_LEVELS; n++) {
        if (n < e.world.levelCount) {
            CheckLevelFinishable(e.world.pack.records[n], e.checks[n]);
        } else {
            e.checks[n] = LevelCheck{};
        }
    }
    Game& g = e.preview;
    const CustomLevelLook& look = e.world.looks[e.level - 1];
    g.world = static_cast<int32_t>(CUSTOM_WORLD);
    g.level = e.level;
    g.picture = look.picture;
    g.pictureWorld = look.sheet;
    // No lives on the panel: their place at the bottom right is the key hint's.
    g.p1Lives = g.p2Lives = 0;
    memcpy(g.codes, e.world.pack.records[e.level - 1], CELL_COUNT);
    for (int32_t i = 0; i < CELL_COUNT; i++) SetUpCell(g.cells[i], g.codes[i], i);
}

void OpenEditor(Editor& e, const CustomWorld& world)
{
    e.world = world;
    if (e.world.levelCount < 1) {
        e.world.levelCount = 1;
        memset(e.world.pack.records[0], 0, LEVEL_RECORD_SIZE);
        e.world.looks[0] = NewLevelLook(1);
    }
    e.saved = e.world;
    e.open = 1;
    e.level = 1;
    e.cursorColumn = EDITOR_COLUMNS / 2;
    e.cursorRow = EDITOR_ROWS / 2;
    e.dirty = 0;
    e.stroke = e.strokeSaved = 0;
    e.titleEntry = e.help = e.deleteAsked = 0;
    e.panel = EDITOR_PANEL_NONE;
    e.messageText = -1;
    e.messageNumber = -1;
    e.messageDetail[0] = '\0';
    e.messageFrames = 0;
    e.undoFirst = e.undoCount = e.redoCount = 0;
    NewGame(e.preview, 2, 0);
    RefreshEditor(e);
}

namespace {

EditorSnapshot& UndoSlot(Editor& e, int32_t i)
{
    return e.undo[(e.undoFirst + i) % EDITOR_UNDO_STEPS];
}

// Keeps the world as it is now as an undo step (the oldest goes when all are taken)
// and forgets what could be redone: called just before every change.
void TakeUndoStep(Editor& e)
{
    if (e.undoCount == EDITOR_UNDO_STEPS) {
        e.undoFirst = (e.undoFirst + 1) % EDITOR_UNDO_STEPS;
        e.undoCount--;
    }
    EditorSnapshot& s = UndoSlot(e, e.undoCount++);
    s.world = e.world;
    s.level = e.level;
    e.redoCount = 0;
}

// Before a change: one undo step per key press, per title entry and per mouse stroke.
void BeforeChange(Editor& e)
{
    if (e.stroke != 0) {
        if (e.strokeSaved) return;
        e.strokeSaved = 1;
    }
    TakeUndoStep(e);
}

void Restore(Editor& e, const EditorSnapshot& s)
{
    e.world = s.world;
    e.level = s.level < 1 ? 1 : (s.level > e.world.levelCount ? e.world.levelCount : s.level);
}

void Undo(Editor& e)
{
    if (e.undoCount == 0) return;
    EditorSnapshot& r = e.redo[e.redoCount++];
    r.world = e.world;
    r.level = e.level;
    Restore(e, UndoSlot(e, --e.undoCount));
}

void Redo(Editor& e)
{
    if (e.redoCount == 0) return;
    if (e.undoCount == EDITOR_UNDO_STEPS) {
        e.undoFirst = (e.undoFirst + 1) % EDITOR_UNDO_STEPS;
        e.undoCount--;
    }
    EditorSnapshot& s = UndoSlot(e, e.undoCount++);
    s.world = e.world;
    s.level = e.level;
    Restore(e, e.redo[--e.redoCount]);
}

uint8_t* Record(Editor& e)
{
    return e.world.pack.records[e.level - 1];
}

// The cell takes code; an undo step only when it changes.
void SetCell(Editor& e, int32_t column, int32_t row, uint8_t code)
{
    if (column < 0 || column >= EDITOR_COLUMNS || row < 0 || row >= EDITOR_ROWS) return;
    uint8_t& cell = Record(e)[EditorCell(column, row)];
    if (cell == code) return;
    BeforeChange(e);
    cell = code;
}

void ClearLevel(Editor& e)
{
    uint8_t* r = Record(e);
    for (int32_t i = 0; i < LEVEL_RECORD_SIZE; i++) {
        if (r[i] != 0) {
            BeforeChange(e);
            memset(r, 0, LEVEL_RECORD_SIZE);
            return;
        }
    }
}

void MirrorLevel(Editor& e)
{
    uint8_t mirrored[LEVEL_RECORD_SIZE];
    const uint8_t* r = Record(e);
    for (int32_t i = 0; i < LEVEL_RECORD_SIZE; i++) {
        const int32_t row = i / GRID_COLUMNS, column = i % GRID_COLUMNS;
        mirrored[i] = r[row * GRID_COLUMNS + (GRID_COLUMNS - 1 - column)];
    }
    if (memcmp(mirrored, r, LEVEL_RECORD_SIZE) == 0) return;
    BeforeChange(e);
    memcpy(Record(e), mirrored, LEVEL_RECORD_SIZE);
}

// The rows 2..21 move one row up (by = -1) or down (+1); the row pushed out comes back
// in on the other side, so nothing is lost.
void ShiftLevel(Editor& e, int32_t by)
{
    uint8_t* r = Record(e);
    uint8_t rows[EDITOR_ROWS][GRID_COLUMNS];
    for (int32_t row = 0; row < EDITOR_ROWS; row++)
        memcpy(rows[(row + by + EDITOR_ROWS) % EDITOR_ROWS], r + EditorCell(0, row), GRID_COLUMNS);
    if (memcmp(rows, r + EditorCell(0, 0), sizeof rows) == 0) return;
    BeforeChange(e);
    memcpy(r + EditorCell(0, 0), rows, sizeof rows);
}

// Room for one more level after the current one; says so when there is none.
int32_t RoomForLevel(Editor& e)
{
    if (e.world.levelCount < LEVEL_PACK_LEVELS) return 1;
    SetEditorMessage(e, TEXT_EDITOR_FULL, nullptr);
    return 0;
}

// Inserts a level after the current one (a copy of it, or empty) and goes to it.
void InsertLevel(Editor& e, int32_t copy)
{
    if (!RoomForLevel(e)) return;
    BeforeChange(e);
    CustomWorld& w = e.world;
    const int32_t at = e.level;  // index of the new level
    memmove(w.pack.records[at + 1], w.pack.records[at],
            static_cast<size_t>(w.levelCount - at) * LEVEL_RECORD_SIZE);
    for (int32_t n = w.levelCount; n > at; n--) w.looks[n] = w.looks[n - 1];
    if (copy) {
        memcpy(w.pack.records[at], w.pack.records[at - 1], LEVEL_RECORD_SIZE);
        w.looks[at] = w.looks[at - 1];
    } else {
        memset(w.pack.records[at], 0, LEVEL_RECORD_SIZE);
        w.looks[at] = NewLevelLook(at + 1);
    }
    w.levelCount++;
    e.level = at + 1;
}

// Deletes the current level; the only level is emptied instead.
void DeleteLevel(Editor& e)
{
    CustomWorld& w = e.world;
    if (w.levelCount <= 1) {
        ClearLevel(e);
        return;
    }
    BeforeChange(e);
    const int32_t at = e.level - 1;
    memmove(w.pack.records[at], w.pack.records[at + 1],
            static_cast<size_t>(w.levelCount - at - 1) * LEVEL_RECORD_SIZE);
    for (int32_t n = at; n < w.levelCount - 1; n++) w.looks[n] = w.looks[n + 1];
    w.levelCount--;
    memset(w.pack.records[w.levelCount], LEVEL_END_MARKER, LEVEL_RECORD_SIZE);
    w.looks[w.levelCount] = DefaultLevelLook(w.levelCount + 1);
    if (e.level > w.levelCount) e.level = w.levelCount;
}

// 1 when the current level holds a brick of any kind.
int32_t LevelHasBricks(Editor& e)
{
    const uint8_t* r = Record(e);
    for (int32_t i = 0; i < LEVEL_RECORD_SIZE; i++)
        if (r[i] != 0) return 1;
    return 0;
}

// X: a level with bricks is deleted by a second X while the question shows; an empty
// one at once. Undo takes either back.
void AskOrDeleteLevel(Editor& e)
{
    if (!e.deleteAsked && LevelHasBricks(e)) {
        e.deleteAsked = 1;
        SetEditorMessage(e, TEXT_EDITOR_DELETE_ASK, nullptr);
        return;
    }
    e.deleteAsked = 0;
    if (e.messageText == TEXT_EDITOR_DELETE_ASK) e.messageText = -1;
    DeleteLevel(e);
}

// 1 when the frame holds a press of any key, button or pad of the editor's (a pointer
// that only moves is none): what answers "no" to the delete question.
int32_t AnyPress(const EditorInput& in)
{
    return in.left || in.right || in.up || in.down || in.paint || in.erase || in.brickPrev ||
           in.brickNext || in.undo || in.redo || in.clear || in.mirror || in.levelPrev ||
           in.levelNext || in.newLevel || in.duplicate || in.deleteLevel || in.title ||
           in.picture || in.sheet || in.help || in.test || in.save || in.exportText ||
           in.importText || in.back || in.leftPressed || in.rightPressed;
}

// Swaps the current level with its neighbour (by -1 or +1) and follows it.
void MoveLevel(Editor& e, int32_t by)
{
    CustomWorld& w = e.world;
    const int32_t a = e.level - 1, b = a + by;
    if (b < 0 || b >= w.levelCount) return;
    BeforeChange(e);
    uint8_t record[LEVEL_RECORD_SIZE];
    memcpy(record, w.pack.records[a], LEVEL_RECORD_SIZE);
    memcpy(w.pack.records[a], w.pack.records[b], LEVEL_RECORD_SIZE);
    memcpy(w.pack.records[b], record, LEVEL_RECORD_SIZE);
    const CustomLevelLook look = w.looks[a];
    w.looks[a] = w.looks[b];
    w.looks[b] = look;
    e.level = b + 1;
}

// The title entry: letters, digits and the font's signs type (capitals small);
// Backspace takes the last one back; Enter, Escape or T... only Enter and Escape end it.
void StepTitleEntry(Editor& e, const EditorInput& in)
{
    char* title = e.world.looks[e.level - 1].title;
    if (in.enter || in.back) {
        e.titleEntry = 0;
        return;
    }
    if (in.backspace) {
        const size_t n = strlen(title);
        if (n > 0) title[n - 1] = '\0';
        return;
    }
    for (int32_t i = 0; i < in.typedCount; i++) {
        int32_t c = in.typed[i];
        if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
        const size_t n = strlen(title);
        if (c < 128 && IsTitleChar(static_cast<char>(c)) &&
            n < static_cast<size_t>(CUSTOM_TITLE_CHARS)) {
            title[n] = static_cast<char>(c);
            title[n + 1] = '\0';
        }
    }
}

// The pointer on the wall: the cell under it, or 0 when it is elsewhere.
int32_t PointerCell(const EditorInput& in, int32_t& column, int32_t& row)
{
    if (!in.pointerInside) return 0;
    if (in.pointerX < EDITOR_GRID_X || in.pointerX >= EDITOR_GRID_X + EDITOR_COLUMNS * CELL_WIDTH)
        return 0;
    if (in.pointerY < EDITOR_GRID_Y || in.pointerY >= EDITOR_GRID_Y + EDITOR_ROWS * CELL_HEIGHT)
        return 0;
    column = (in.pointerX - EDITOR_GRID_X) / CELL_WIDTH;
    row = (in.pointerY - EDITOR_GRID_Y) / CELL_HEIGHT;
    return 1;
}

int32_t Wrap(int32_t v, int32_t n)
{
    return ((v % n) + n) % n;
}

// The data folder, into out: as EnterEditor found it, or else the folder of the pack's
// path ("." when it has none).
void DataFolder(const Editor& e, char* out, size_t size)
{
    if (e.dataFolder[0] != '\0') {
        snprintf(out, size, "%s", e.dataFolder);
        return;
    }
    const char* slash = strrchr(e.packPath, '/');
    if (slash == nullptr) {
        snprintf(out, size, ".");
        return;
    }
    const size_t n = static_cast<size_t>(slash - e.packPath);
    snprintf(out, size, "%.*s", static_cast<int>(n > 0 ? n : 1), e.packPath);
}

void OpenPanel(Editor& e, int32_t panel)
{
    e.panel = panel;
    e.answer = EDITOR_ANSWER_SAVE;
    e.titleEntry = 0;
    e.help = 0;
    e.stroke = e.strokeSaved = 0;
    if (e.fileName[0] == '\0') snprintf(e.fileName, sizeof e.fileName, "%s", CUSTOM_EXPORT_NAME);
}

// The save question: up and down (or left and right) move the highlight, which the
// pointer also takes; Enter, Space, pad A or a click answer; F2 answers save; Escape
// or pad B is cancel. Saving leaves (or quits) only once the save has succeeded.
void StepSaveQuestion(Editor& e, const EditorInput& in, EditorOutcome& out)
{
    const int32_t after =
        e.panel == EDITOR_PANEL_SAVE_QUIT ? EDITOR_ACTION_QUIT : EDITOR_ACTION_LEAVE;
    if (in.back) {
        e.panel = EDITOR_PANEL_NONE;
        return;
    }
    const int32_t by = in.down + in.right - in.up - in.left;
    if (by != 0) e.answer = Wrap(e.answer + by, EDITOR_ANSWER_COUNT);
    const int32_t pointed = in.pointerInside ? EditorAnswerAt(in.pointerX, in.pointerY) : -1;
    if (pointed >= 0 && (in.pointerMoved || in.leftPressed)) e.answer = pointed;
    int32_t answer = -1;
    if (in.save)
        answer = EDITOR_ANSWER_SAVE;
    else if (in.enter || in.paint)
        answer = e.answer;
    else if (in.leftPressed && pointed >= 0)
        answer = pointed;
    if (answer < 0) return;
    e.panel = EDITOR_PANEL_NONE;
    if (answer == EDITOR_ANSWER_SAVE) {
        out.action = EDITOR_ACTION_SAVE;
        out.then = after;
    } else if (answer == EDITOR_ANSWER_DISCARD) {
        out.action = after;
    }
}

// The file field: typed characters (printable ASCII) go at its end, Backspace takes
// the last one back; Enter uses the file when the name is one the field takes (the
// path goes into exportPath); Escape or pad B closes the field.
void StepFileField(Editor& e, const EditorInput& in, EditorOutcome& out)
{
    if (in.back) {
        e.panel = EDITOR_PANEL_NONE;
        return;
    }
    if (in.enter) {
        char folder[sizeof e.packPath];
        DataFolder(e, folder, sizeof folder);
        char path[sizeof e.exportPath];
        if (!EditorFilePath(folder, e.fileName, path, sizeof path)) return;  // the field says why
        memcpy(e.exportPath, path, sizeof path);
        out.action = e.panel == EDITOR_PANEL_EXPORT ? EDITOR_ACTION_EXPORT : EDITOR_ACTION_IMPORT;
        e.panel = EDITOR_PANEL_NONE;
        return;
    }
    size_t n = strlen(e.fileName);
    if (in.backspace && n > 0) e.fileName[--n] = '\0';
    for (int32_t i = 0; i < in.typedCount; i++) {
        const int32_t c = in.typed[i];
        if (c >= 32 && c < 127 && n < static_cast<size_t>(EDITOR_FILE_NAME_CHARS)) {
            e.fileName[n++] = static_cast<char>(c);
            e.fileName[n] = '\0';
        }
    }
}

}  // namespace

int32_t EditorAnswerAt(int32_t x, int32_t y)
{
    if (x < EDITOR_PANEL_LEFT || x >= EDITOR_PANEL_RIGHT) return -1;
    for (int32_t k = 0; k < EDITOR_ANSWER_COUNT; k++) {
        const int32_t top = EDITOR_ANSWER_Y + k * EDITOR_ANSWER_STEP - 5;
        if (y >= top && y < top + EDITOR_ANSWER_STEP) return k;
    }
    return -1;
}

int32_t EditorFilePath(const char* folder, const char* name, char* path, size_t size)
{
    const size_t n = strlen(name);
    if (n == 0 || name[n - 1] == '/') return 0;
    const int32_t absolute = name[0] == '/';
    if (!absolute && strchr(name, '/') != nullptr) return 0;
    const char* slash = strrchr(name, '/');
    const char* last = slash ? slash + 1 : name;
    if (strcmp(last, ".") == 0 || strcmp(last, "..") == 0) return 0;
    // The game's own files (the pack, its looks, the settings, the scores, the lock).
    if (strcmp(last, "korvane") == 0 || strncmp(last, "korvane.", 8) == 0) return 0;
    const int written =
        absolute ? snprintf(path, size, "%s", name) : snprintf(path, size, "%s/%s", folder, name);
    if (written < 0 || static_cast<size_t>(written) >= size) {
        if (size > 0) path[0] = '\0';
        return 0;
    }
    return 1;
}

int32_t ImportMessageLine(const char* path, const char* message)
{
    const size_t n = strlen(path);
    if (strncmp(message, path, n) != 0 || message[n] != ':') return 0;
    const char* digits = message + n + 1;
    if (*digits < '0' || *digits > '9') return 0;
    char* end = nullptr;
    const long line = strtol(digits, &end, 10);
    return (*end == ':' && line > 0 && line < 1000000000L) ? static_cast<int32_t>(line) : 0;
}

void AskBeforeClosing(Editor& e)
{
    if (e.panel == EDITOR_PANEL_SAVE_QUIT) return;
    if (e.deleteAsked && e.messageText == TEXT_EDITOR_DELETE_ASK) e.messageText = -1;
    e.deleteAsked = 0;
    OpenPanel(e, EDITOR_PANEL_SAVE_QUIT);
}

EditorOutcome StepEditor(Editor& e, const EditorInput& in)
{
    EditorOutcome out;
    if (e.messageFrames > 0 && --e.messageFrames == 0) e.messageText = -1;
    if (e.world.levelCount < 1) OpenEditor(e, e.world);
    // A question or the file field takes every key while it shows.
    if (e.panel == EDITOR_PANEL_SAVE_LEAVE || e.panel == EDITOR_PANEL_SAVE_QUIT) {
        StepSaveQuestion(e, in, out);
        RefreshEditor(e);
        return out;
    }
    if (e.panel == EDITOR_PANEL_EXPORT || e.panel == EDITOR_PANEL_IMPORT) {
        StepFileField(e, in, out);
        RefreshEditor(e);
        return out;
    }
    // The delete question lasts as long as it shows; any press but X answers no, and an
    // Escape that answers does nothing more.
    if (e.deleteAsked) {
        const int32_t showing = e.messageText == TEXT_EDITOR_DELETE_ASK;
        if (!showing || (AnyPress(in) && !in.deleteLevel)) {
            e.deleteAsked = 0;
            if (showing) {
                e.messageText = -1;
                if (in.back) return out;
            }
        }
    }

    if (e.titleEntry) {
        StepTitleEntry(e, in);
        RefreshEditor(e);
        return out;
    }

    // Escape: closes the help, or leaves; with changes not saved it asks first.
    if (in.back) {
        if (e.help) {
            e.help = 0;
        } else if (EditorHasChanges(e)) {
            OpenPanel(e, EDITOR_PANEL_SAVE_LEAVE);
        } else {
            out.action = EDITOR_ACTION_LEAVE;
        }
        return out;
    }
    if (in.help) e.help = !e.help;

    // The mouse: the palette takes a click; on the wall the left button paints and the
    // right one erases along the drag, one undo step per stroke.
    int32_t column = 0, row = 0;
    const int32_t onWall = PointerCell(in, column, row);
    if (onWall && (in.pointerMoved || in.leftPressed || in.rightPressed)) {
        e.cursorColumn = column;
        e.cursorRow = row;
    }
    if (in.leftPressed && in.pointerInside) {
        const int32_t k = EditorPaletteAt(in.pointerX, in.pointerY);
        if (k >= 0) e.brick = k;
    }
    if (!in.leftDown && !in.rightDown) {
        e.stroke = 0;
        e.strokeSaved = 0;
    }
    if (onWall && e.stroke == 0 && (in.leftPressed || in.rightPressed)) {
        e.stroke = in.leftPressed ? 1 : 2;
        e.strokeSaved = 0;
    }
    if (onWall && e.stroke == 1 && in.leftDown) SetCell(e, column, row, EDITOR_PALETTE[e.brick]);
    if (onWall && e.stroke == 2 && in.rightDown) SetCell(e, column, row, 0);

    // Keys and pad.
    if (in.shift && (in.up || in.down)) {
        ShiftLevel(e, in.up ? -1 : 1);
    } else {
        e.cursorColumn = Wrap(e.cursorColumn + in.right - in.left, EDITOR_COLUMNS);
        e.cursorRow = Wrap(e.cursorRow + in.down - in.up, EDITOR_ROWS);
    }
    if (in.brickPrev) e.brick = Wrap(e.brick - 1, EDITOR_PALETTE_SIZE);
    if (in.brickNext) e.brick = Wrap(e.brick + 1, EDITOR_PALETTE_SIZE);
    if (in.paint) SetCell(e, e.cursorColumn, e.cursorRow, EDITOR_PALETTE[e.brick]);
    if (in.erase) SetCell(e, e.cursorColumn, e.cursorRow, 0);
    if (in.undo) Undo(e);
    if (in.redo) Redo(e);
    if (in.clear) ClearLevel(e);
    if (in.mirror) MirrorLevel(e);
    if (in.levelPrev || in.levelNext) {
        const int32_t by = in.levelNext - in.levelPrev;
        if (in.shift) {
            MoveLevel(e, by);
        } else {
            e.level = e.level + by < 1
                          ? 1
                          : (e.level + by > e.world.levelCount ? e.world.levelCount : e.level + by);
        }
    }
    if (in.newLevel) InsertLevel(e, 0);
    if (in.duplicate) InsertLevel(e, 1);
    if (in.deleteLevel) AskOrDeleteLevel(e);
    if (in.picture) {
        BeforeChange(e);
        CustomLevelLook& look = e.world.looks[e.level - 1];
        look.picture = Wrap(look.picture - 1 + (in.shift ? -1 : 1), CUSTOM_PICTURES) + 1;
    }
    if (in.sheet) {
        BeforeChange(e);
        CustomLevelLook& look = e.world.looks[e.level - 1];
        look.sheet = 1 - (look.sheet == 1 ? 1 : 0);
    }
    if (in.title) {
        BeforeChange(e);
        e.titleEntry = 1;
    }
    if (in.test)
        out.action = EDITOR_ACTION_TEST;
    else if (in.save)
        out.action = EDITOR_ACTION_SAVE;
    else if (in.exportText)
        OpenPanel(e, EDITOR_PANEL_EXPORT);
    else if (in.importText)
        OpenPanel(e, EDITOR_PANEL_IMPORT);
    RefreshEditor(e);
    return out;
}

void EditorSaved(Editor& e)
{
    e.saved = e.world;
    e.dirty = 0;
}

void EditorImported(Editor& e, const CustomWorld& world)
{
    TakeUndoStep(e);
    e.world = world;
    if (e.world.levelCount < 1) {
        e.world.levelCount = 1;
        memset(e.world.pack.records[0], 0, LEVEL_RECORD_SIZE);
        e.world.looks[0] = NewLevelLook(1);
    }
    e.level = 1;
    RefreshEditor(e);
}

//----------------------------------------------------------------------------------
// Edge: devices, files, drawing
//----------------------------------------------------------------------------------

static EditorInput ReadEditorInput(const ScreenDevices& devices, int32_t click)
{
    const int32_t shift = InputKeyDown(KEY_LEFT_SHIFT) || InputKeyDown(KEY_RIGHT_SHIFT);
    const int32_t ctrl = InputKeyDown(KEY_LEFT_CONTROL) || InputKeyDown(KEY_RIGHT_CONTROL);
    EditorInput in = EditorKeysFromDevices(devices, shift, ctrl);
    const Vector2 p = GetMousePosition();
    const Vector2 delta = GetMouseDelta();
    in.pointerMoved = (delta.x != 0.0f || delta.y != 0.0f) ? 1 : 0;
    float cx = 0.0f, cy = 0.0f;
    in.pointerInside = MenuPointerToCanvas(p.x, p.y, GetScreenWidth(), GetScreenHeight(), cx, cy,
                                           PointerWholePixels());
    in.pointerX = static_cast<int32_t>(cx);
    in.pointerY = static_cast<int32_t>(cy);
    in.leftDown = InputMouseDown(MOUSE_BUTTON_LEFT);
    in.rightDown = InputMouseDown(MOUSE_BUTTON_RIGHT);
    in.leftPressed = click || InputMousePressed(MOUSE_BUTTON_LEFT);
    in.rightPressed = InputMousePressed(MOUSE_BUTTON_RIGHT);
    return in;
}

void EnterEditor(Editor& e)
{
    if (e.open) return;
    // The file field names its files by their whole path: the folder of the pack
    // (relative to the run folder) as the system resolves it.
    e.dataFolder[0] = '\0';
    char folder[sizeof e.dataFolder];
    DataFolder(e, folder, sizeof folder);
    char resolved[PATH_MAX];
    if (realpath(folder, resolved) != nullptr && strlen(resolved) < sizeof e.dataFolder)
        memcpy(e.dataFolder, resolved, strlen(resolved) + 1);
    static CustomWorld saved;  // 34 kB: kept off the stack
    char message[LEVEL_FILE_MESSAGE_CHARS] = {};
    const int32_t read = LoadCustomWorld(e.packPath, e.looksPath, saved, message, sizeof message);
    OpenEditor(e, saved);
    if (!read) {
        SetEditorMessage(e, TEXT_EDITOR_NOT_IMPORTED, message);
        TraceLog(LOG_WARNING, "EDITOR: %s", message);
    }
}

ScreenTransition EditorTransition(Editor& e, int32_t action, const MenuChoices& choices)
{
    ScreenTransition t;
    if (action == EDITOR_ACTION_LEAVE) {
        e.open = 0;
        ChangeChoices(t, choices).page = MENU_PAGE_CUSTOM;
        t.next = STATE_MENU;
        t.draw = 0;
    } else if (action == EDITOR_ACTION_TEST) {
        t.testPlay = 1;
        t.draw = 0;
    } else if (action == EDITOR_ACTION_QUIT) {
        t.quit = 1;
        t.draw = 0;
    }
    return t;
}

int32_t UpdateEditor(Editor& e, TextureSet& textures, const ScreenDevices& devices, int32_t click)
{
    const EditorOutcome out = StepEditor(e, ReadEditorInput(devices, click));
    int32_t left = (out.action == EDITOR_ACTION_LEAVE || out.action == EDITOR_ACTION_TEST ||
                    out.action == EDITOR_ACTION_QUIT)
                       ? out.action
                       : EDITOR_ACTION_NONE;
    char message[LEVEL_FILE_MESSAGE_CHARS] = {};
    switch (out.action) {
    case EDITOR_ACTION_SAVE:
        if (SaveCustomWorld(e.packPath, e.looksPath, e.world, message, sizeof message)) {
            EditorSaved(e);
            left = out.then;                 // the save question's answer: leave or quit now
            ForgetLevelCount(CUSTOM_WORLD);  // the menu and the game count the new pack
            int32_t unfinishable = 0;
            for (int32_t n = 0; n < e.world.levelCount; n++)
                unfinishable += e.checks[n].finishable ? 0 : 1;
            char detail[LEVEL_FILE_MESSAGE_CHARS] = {};
            if (unfinishable > 0)
                snprintf(detail, sizeof detail, "%s %d", LocalText(TEXT_EDITOR_UNFINISHED_COUNT),
                         unfinishable);
            SetEditorMessage(e, TEXT_EDITOR_SAVED, detail);
            TraceLog(LOG_INFO, "EDITOR: saved %d levels to %s", e.world.levelCount, e.packPath);
        } else {
            SetEditorMessage(e, TEXT_EDITOR_NOT_SAVED, message);
            TraceLog(LOG_WARNING, "EDITOR: %s", message);
        }
        break;
    case EDITOR_ACTION_EXPORT:
        if (ExportCustomWorld(e.exportPath, e.world, message, sizeof message)) {
            SetEditorMessage(e, TEXT_EDITOR_EXPORTED, e.exportPath);
        } else {
            SetEditorMessage(e, TEXT_EDITOR_NOT_SAVED, message);
            TraceLog(LOG_WARNING, "EDITOR: %s", message);
        }
        break;
    case EDITOR_ACTION_IMPORT: {
        static CustomWorld imported;  // 34 kB: kept off the stack
        if (ImportCustomWorld(e.exportPath, imported, message, sizeof message)) {
            EditorImported(e, imported);
            SetEditorMessage(e, TEXT_EDITOR_IMPORTED, e.exportPath);
        } else {
            // On the canvas in the player's language: the line it stopped at, and the
            // file; the reason in the log's words.
            const int32_t line = ImportMessageLine(e.exportPath, message);
            SetEditorMessage(e, line > 0 ? TEXT_EDITOR_NOT_IMPORTED_AT : TEXT_EDITOR_NOT_IMPORTED,
                             e.exportPath);
            if (line > 0) e.messageNumber = line;
            TraceLog(LOG_WARNING, "EDITOR: %s", message);
        }
        break;
    }
    default: break;
    }
    const int32_t sheet = e.world.looks[e.level - 1].sheet;
    if (textures.currentWorld != sheet) SelectWorldSheet(textures, sheet);
    return left;
}

namespace {

constexpr Color BACKING = {0, 0, 0, 170};
// Under the palette and the help panel: nearly opaque, so that the wall's art and the
// editor's marks beneath do not show through the bricks and the lines of text.
constexpr Color PANEL_BACKING = {10, 10, 22, 240};
constexpr Color WARN = {255, 90, 80, 255};
constexpr Color DIM = {190, 190, 210, 255};

void Backing(int x, int y, int w, int h, Color colour = BACKING)
{
    DrawRectangleRounded(Rectangle{(float)x, (float)y, (float)w, (float)h}, 0.3f, 6, colour);
}

// A line of bitmap text centred on the canvas, on a backing (widened by extra pixels
// on the right for a mark after the text). Returns the x after the text.
int CentredLine(const BitmapFont& font, const char* text, int y, Color colour, int extra = 0)
{
    const int w = MeasureBitmapText(font, text);
    const int x = 320 - (w + extra) / 2;
    Backing(x - 6, y - 3, w + extra + 12, FONT_GLYPH_HEIGHT + 6);
    DrawBitmapText(font, text, x, y, colour);
    return x + w;
}

// The mark of changes not saved: an asterisk of three strokes, MARK_SIZE pixels across,
// drawn in the MARK_ROOM after a line of text at y.
constexpr int MARK_ROOM = EDITOR_MARK_ROOM;
constexpr float MARK_SIZE = 12.0f;
void UnsavedMark(int x, int y, Color colour)
{
    const float cx = (float)x + MARK_ROOM / 2.0f, cy = (float)y + FONT_GLYPH_HEIGHT / 2.0f;
    const float r = MARK_SIZE / 2.0f, d = r * 0.866f;  // cos 30
    DrawLineEx(Vector2{cx, cy - r}, Vector2{cx, cy + r}, 3.0f, colour);
    DrawLineEx(Vector2{cx - d, cy - r / 2}, Vector2{cx + d, cy + r / 2}, 3.0f, colour);
    DrawLineEx(Vector2{cx - d, cy + r / 2}, Vector2{cx + d, cy - r / 2}, 3.0f, colour);
}

// A line of small print (the default font, ASCII) centred on the canvas, on a backing;
// a text too wide for max pixels shows its end, after "...".
void SmallPrint(const char* text, int y, int max, Color colour)
{
    const char* shown = text;
    char cut[EDITOR_FILE_NAME_CHARS + 1100];
    while (MeasureText(shown, 10) > max && shown[0] != '\0') {
        shown++;
        snprintf(cut, sizeof cut, "...%s", shown);
        if (MeasureText(cut, 10) <= max) {
            shown = cut;
            break;
        }
    }
    const int w = MeasureText(shown, 10);
    Backing(320 - w / 2 - 6, y - 3, w + 12, 16);
    DrawText(shown, 320 - w / 2, y, 10, colour);
}

// The save question: its heading, the three answers, the highlighted one framed.
void DrawSaveQuestion(const Editor& e, const BitmapFont& font)
{
    const int top = EDITOR_PANEL_TOP;
    const int bottom = EDITOR_ANSWER_Y + EDITOR_ANSWER_COUNT * EDITOR_ANSWER_STEP + 6;
    Backing(EDITOR_PANEL_LEFT, top, EDITOR_PANEL_RIGHT - EDITOR_PANEL_LEFT, bottom - top,
            PANEL_BACKING);
    const char* ask = LocalText(TEXT_EDITOR_SAVE_ASK);
    DrawBitmapText(font, ask, 320 - MeasureBitmapText(font, ask) / 2, top + 14, WARN);
    constexpr TextId ANSWERS[EDITOR_ANSWER_COUNT] = {
        TEXT_EDITOR_ANSWER_SAVE, TEXT_EDITOR_ANSWER_DISCARD, TEXT_EDITOR_ANSWER_CANCEL};
    for (int32_t k = 0; k < EDITOR_ANSWER_COUNT; k++) {
        const char* text = LocalText(ANSWERS[k]);
        const int w = MeasureBitmapText(font, text), y = EDITOR_ANSWER_Y + k * EDITOR_ANSWER_STEP;
        const int chosen = k == e.answer;
        DrawBitmapText(font, text, 320 - w / 2, y, chosen ? Color{255, 255, 120, 255} : DIM);
        if (chosen)
            DrawRectangleLinesEx(Rectangle{(float)(320 - w / 2 - 8), (float)(y - 4),
                                           (float)(w + 16), (float)(FONT_GLYPH_HEIGHT + 8)},
                                 2.0f, Color{255, 255, 120, 255});
    }
}

// The file field of the export or the import: its heading, the name with its cursor,
// under it the whole path it stands for (or why the name is refused), for the import
// the way back, and the keys.
void DrawFileField(const Editor& e, const BitmapFont& font, const char* folder)
{
    const int import = e.panel == EDITOR_PANEL_IMPORT;
    const int top = EDITOR_PANEL_TOP, left = EDITOR_PANEL_LEFT, right = EDITOR_PANEL_RIGHT;
    Backing(left, top, right - left, import ? 176 : 148, PANEL_BACKING);
    const char* heading = LocalText(import ? TEXT_EDITOR_IMPORT_ASK : TEXT_EDITOR_EXPORT_TO);
    DrawBitmapText(font, heading, 320 - MeasureBitmapText(font, heading) / 2, top + 12,
                   import ? WARN : WHITE);
    // The name in the default font (paths hold capitals and signs the bitmap font lacks),
    // its end shown when it is longer than the field.
    const int fieldLeft = left + 16, fieldRight = right - 16, fieldY = top + 44;
    DrawRectangle(fieldLeft, fieldY, fieldRight - fieldLeft, 28, Color{0, 0, 0, 255});
    DrawRectangleLines(fieldLeft, fieldY, fieldRight - fieldLeft, 28, WHITE);
    char typed[EDITOR_FILE_NAME_CHARS + 2];
    snprintf(typed, sizeof typed, "%s_", e.fileName);
    const char* shown = typed;
    while (shown[1] != '\0' && MeasureText(shown, 20) > fieldRight - fieldLeft - 16) shown++;
    DrawText(shown, fieldLeft + 8, fieldY + 4, 20, Color{255, 255, 120, 255});
    char path[sizeof e.exportPath];
    if (EditorFilePath(folder, e.fileName, path, sizeof path)) {
        SmallPrint(path, top + 80, right - left - 24, DIM);
    } else {
        const char* refused = LocalText(TEXT_EDITOR_NAME_REFUSED);
        DrawBitmapText(font, refused, 320 - MeasureBitmapText(font, refused) / 2, top + 76, WARN);
    }
    int y = top + 108;
    if (import) {
        const char* undo = LocalText(TEXT_EDITOR_IMPORT_UNDO);
        DrawBitmapText(font, undo, 320 - MeasureBitmapText(font, undo) / 2, y, WHITE);
        y += 28;
    }
    const char* keys = LocalText(import ? TEXT_EDITOR_IMPORT_KEYS : TEXT_EDITOR_EXPORT_KEYS);
    DrawBitmapText(font, keys, 320 - MeasureBitmapText(font, keys) / 2, y, DIM);
}

void DrawPalette(const Editor& e, const TextureSet& textures)
{
    Backing(EDITOR_PALETTE_X - 8, EDITOR_PALETTE_Y - 8, CELL_WIDTH + 16,
            EDITOR_PALETTE_SIZE * EDITOR_PALETTE_STEP + 6, PANEL_BACKING);
    for (int32_t k = 0; k < EDITOR_PALETTE_SIZE; k++) {
        const int x = EDITOR_PALETTE_X, y = EDITOR_PALETTE_Y + k * EDITOR_PALETTE_STEP;
        const uint8_t code = EDITOR_PALETTE[k];
        if (code == 0) {
            DrawRectangleLines(x, y, CELL_WIDTH, CELL_HEIGHT, DIM);
            DrawLine(x + 3, y + 3, x + CELL_WIDTH - 3, y + CELL_HEIGHT - 3, DIM);
            DrawLine(x + CELL_WIDTH - 3, y + 3, x + 3, y + CELL_HEIGHT - 3, DIM);
        } else if (textures.currentLoaded) {
            BrickCell cell;
            SetUpCell(cell, code, 0);
            const SpriteRect r = BrickSourceRect(cell);
            DrawTextureRec(textures.current,
                           Rectangle{(float)r.x, (float)r.y, (float)r.w, (float)r.h},
                           Vector2{(float)x, (float)y}, WHITE);
        }
        if (k == e.brick) {
            DrawRectangleLinesEx(Rectangle{(float)(x - 3), (float)(y - 3), (float)(CELL_WIDTH + 6),
                                           (float)(CELL_HEIGHT + 6)},
                                 2.0f, WHITE);
        }
    }
}

// The level list: the numbers around the current level, one that cannot be finished
// in red, the current one framed.
void DrawLevelList(const Editor& e, const BitmapFont& font)
{
    const int32_t shown = 7;
    int32_t first = e.level - shown / 2;
    if (first > e.world.levelCount - shown + 1) first = e.world.levelCount - shown + 1;
    if (first < 1) first = 1;
    const int y = 358;
    Backing(PLAYFIELD_LEFT + 4, y - 4, PLAYFIELD_WIDTH - 8, FONT_GLYPH_HEIGHT + 8);
    char count[16];
    snprintf(count, sizeof count, "%02d", static_cast<int>(e.world.levelCount));
    DrawBitmapText(font, count, PLAYFIELD_RIGHT - 40, y, DIM);
    for (int32_t i = 0; i < shown && first + i <= e.world.levelCount; i++) {
        const int32_t n = first + i;
        char text[16];
        snprintf(text, sizeof text, "%02d", static_cast<int>(n));
        const int x = PLAYFIELD_LEFT + 14 + i * 50;
        const Color c = e.checks[n - 1].finishable ? WHITE : WARN;
        DrawBitmapText(font, text, x, y, c);
        if (n == e.level)
            DrawRectangleLinesEx(Rectangle{(float)(x - 5), (float)(y - 3), 40.0f, 28.0f}, 2.0f,
                                 WHITE);
    }
}

}  // namespace

void DrawEditor(const Editor& e, const BitmapFont& font, const TextureSet& textures)
{
    // The wall's frame, the bricks out of reach and the cursor.
    DrawRectangleLines(EDITOR_GRID_X, EDITOR_GRID_Y, EDITOR_COLUMNS * CELL_WIDTH,
                       EDITOR_ROWS * CELL_HEIGHT, Color{255, 255, 255, 70});
    const LevelCheck& check = e.checks[e.level - 1];
    for (int32_t i = 0; i < CELL_COUNT; i++) {
        if (!check.unreachable[i]) continue;
        const int x = PLAYFIELD_LEFT + (i % GRID_COLUMNS) * CELL_WIDTH,
                  y = (i / GRID_COLUMNS) * CELL_HEIGHT;
        DrawRectangleLinesEx(
            Rectangle{(float)x + 1, (float)y + 1, CELL_WIDTH - 2.0f, CELL_HEIGHT - 2.0f}, 2.0f,
            WARN);
        DrawLine(x + 4, y + 4, x + CELL_WIDTH - 4, y + CELL_HEIGHT - 4, WARN);
    }
    const int cx = EDITOR_GRID_X + e.cursorColumn * CELL_WIDTH,
              cy = EDITOR_GRID_Y + e.cursorRow * CELL_HEIGHT;
    const unsigned char pulse = (unsigned char)(170 + (int)(GetTime() * 6.0) % 2 * 85);
    DrawRectangleLinesEx(
        Rectangle{(float)cx - 1, (float)cy - 1, CELL_WIDTH + 2.0f, CELL_HEIGHT + 2.0f}, 2.0f,
        Color{255, 255, 120, pulse});

    DrawPalette(e, textures);
    DrawLevelList(e, font);

    // The title (with its cursor while typed), or the message, and the hint line.
    const CustomLevelLook& look = e.world.looks[e.level - 1];
    // Changes not saved: an asterisk after that line.
    char title[CUSTOM_TITLE_CHARS + 2];
    snprintf(title, sizeof title, "%s%s", look.title, e.titleEntry ? "-" : "");
    const int mark = e.dirty ? MARK_ROOM : 0;
    int after = 0;
    if (e.messageText >= 0) {
        const int32_t warn =
            e.messageText == TEXT_EDITOR_NOT_SAVED || e.messageText == TEXT_EDITOR_NOT_IMPORTED ||
            e.messageText == TEXT_EDITOR_NOT_IMPORTED_AT || e.messageText == TEXT_EDITOR_FULL ||
            e.messageText == TEXT_EDITOR_DELETE_ASK;
        char line[128];
        if (e.messageNumber >= 0)
            snprintf(line, sizeof line, "%s %d", LocalText(e.messageText), (int)e.messageNumber);
        else
            snprintf(line, sizeof line, "%s", LocalText(e.messageText));
        after = CentredLine(font, line, 388, warn ? WARN : WHITE, mark);
        if (e.messageDetail[0] != '\0') SmallPrint(e.messageDetail, 335, 624, warn ? WARN : WHITE);
    } else {
        after =
            CentredLine(font, title, 388, e.titleEntry ? Color{255, 255, 120, 255} : WHITE, mark);
    }
    if (e.dirty) UnsavedMark(after, 388, Color{255, 200, 90, 255});
    if (!check.finishable) {
        const char* text = LocalText(TEXT_EDITOR_UNFINISHABLE);
        const int w = MeasureBitmapText(font, text);
        Backing(320 - w / 2 - 6, 306, w + 12, FONT_GLYPH_HEIGHT + 6);
        DrawBitmapText(font, text, 320 - w / 2, 309, WARN);
    }
    CentredLine(font, LocalText(TEXT_EDITOR_HINT), 446, DIM);

    // The picture and sheet of the level, in the band right of the right wall.
    char look2[16];
    snprintf(look2, sizeof look2, "b%d", static_cast<int>(look.picture));
    Backing(574, 40, 62, 56);
    DrawBitmapText(font, look2, 582, 44, WHITE);
    snprintf(look2, sizeof look2, "g%d", static_cast<int>(look.sheet + 1));
    DrawBitmapText(font, look2, 582, 68, WHITE);

    if (e.panel == EDITOR_PANEL_SAVE_LEAVE || e.panel == EDITOR_PANEL_SAVE_QUIT) {
        DrawSaveQuestion(e, font);
    } else if (e.panel == EDITOR_PANEL_EXPORT || e.panel == EDITOR_PANEL_IMPORT) {
        char folder[sizeof e.packPath];
        DataFolder(e, folder, sizeof folder);
        DrawFileField(e, font, folder);
    } else if (e.help) {
        const int lines = EDITOR_HELP_LINE_COUNT;
        Backing(EDITOR_HELP_X - 10, EDITOR_HELP_Y - 8, EDITOR_HELP_WIDTH,
                lines * EDITOR_HELP_STEP + 16, PANEL_BACKING);
        for (int i = 0; i < lines; i++) {
            const int y = EDITOR_HELP_Y + EDITOR_HELP_STEP * i;
            DrawBitmapText(font, LocalText(TEXT_EDITOR_HELP_LINES[i]), EDITOR_HELP_X, y, WHITE);
        }
    }
}
