// settings.cpp — the settings page: its rules on a key snapshot (StepSettings), the
// layout queries, and the thin edge that reads the devices, applies the language,
// plays the click and draws the page.
#include "screens/settings.h"

#include <cmath>   // cosf
#include <cstdio>  // snprintf

#include "audio/sfx_bank.h"         // SFX_OPTIONON
#include "content/settings_file.h"  // SETTINGS_LANGUAGE_AUTOMATIC
#include "input/input.h"            // InputPadPressed: player 2's pad on the keys page
#include "input/input_frame.h"      // InputFrame
#include "render/texts.h"           // LocalText, SetLanguageSetting, TEXT_*
#include "render/texture_set.h"     // TextureSet

//----------------------------------------------------------------------------------
// Defines
//----------------------------------------------------------------------------------
namespace {

constexpr int32_t LANGUAGE_SETTINGS = LANGUAGE_COUNT + 1;  // automatic, then each language
constexpr int32_t PAD_SPEED_MIN = 1, PAD_SPEED_MAX = SPEED_SETTING_COUNT;
constexpr int32_t VOLUME_MAX = 64;
// Marks ScreenTransition.next while the page's rules run: the page is being left
// (Finished turns it into the page, the save and the release).
constexpr int32_t SETTINGS_LEAVING = -2;

// A row after up and down (round the rows; both pressed in one frame cancel out).
int32_t RowAfter(int32_t row, int32_t count, int32_t up, int32_t down)
{
    if (up) row = (row + count - 1) % count;
    if (down) row = (row + 1) % count;
    return row;
}

constexpr Color PANEL_FILL = {8, 10, 28, 235};
constexpr Color PANEL_EDGE = {110, 190, 255, 210};
constexpr Color LABEL_DIM = {190, 196, 220, 255};
constexpr Color KEY_CAP_FILL = {40, 46, 80, 255};
constexpr Color KEY_CAP_EDGE = {170, 180, 220, 255};
constexpr Color BAR_SOCKET = {0, 0, 0, 200};
constexpr Color BAR_EDGE = {90, 100, 150, 255};

int32_t Clamp(int32_t v, int32_t lo, int32_t hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// Whole pixels only: a switch either way, applied by the presentation from the next frame.
int32_t StepWholePixels(PlayerSettings& app)
{
    app.wholePixels = app.wholePixels ? 0 : 1;
    return 1;
}

// The value row steps by dir (-1 or +1): volumes by SETTINGS_VOLUME_STEP and the
// steering speed within their ranges, the language round its seven settings, the
// fullscreen switch either way. Returns 1 when something changed.
int32_t StepRow(PlayerSettings& app, int32_t row, int32_t dir, ScreenTransition& out)
{
    switch (row) {
    case SETTINGS_ROW_FULLSCREEN: out.toggleFullscreen = 1; return 1;
    case SETTINGS_ROW_WHOLE_PIXELS: return StepWholePixels(app);
    case SETTINGS_ROW_WORLD_SCORES: app.worldScores = app.worldScores ? 0 : 1; return 1;
    case SETTINGS_ROW_MUSIC: {
        const int32_t v = Clamp(app.musicVolume + dir * SETTINGS_VOLUME_STEP, 0, VOLUME_MAX);
        const int32_t changed = v != app.musicVolume;
        app.musicVolume = v;
        return changed;
    }
    case SETTINGS_ROW_SFX: {
        const int32_t v = Clamp(app.sfxVolume + dir * SETTINGS_VOLUME_STEP, 0, VOLUME_MAX);
        const int32_t changed = v != app.sfxVolume;
        app.sfxVolume = v;
        return changed;
    }
    case SETTINGS_ROW_PAD_SPEED: {
        const int32_t v = Clamp(app.padSpeed + dir, PAD_SPEED_MIN, PAD_SPEED_MAX);
        const int32_t changed = v != app.padSpeed;
        app.padSpeed = v;
        return changed;
    }
    case SETTINGS_ROW_LANGUAGE: {
        // Settings -1 (automatic) .. LANGUAGE_COUNT - 1, as 0 .. LANGUAGE_COUNT round the circle.
        const int32_t at = Clamp(app.language, SETTINGS_LANGUAGE_AUTOMATIC, LANGUAGE_COUNT - 1) + 1;
        app.language = (at + dir + LANGUAGE_SETTINGS) % LANGUAGE_SETTINGS - 1;
        out.languageChanged = 1;
        return 1;
    }
    default: return 0;  // back has no value
    }
}

// Enter, Space, A, START or a click on a row's label: the switch switches, the speed
// and the language go round to their next value, back leaves, keys opens its page; a
// volume does nothing.
int32_t ActOnRow(PlayerSettings& app, SettingsScreen& screen, int32_t row, ScreenTransition& out)
{
    if (row == SETTINGS_ROW_KEYS) {
        screen.keysOpen = 1;
        screen.keysWaiting = 0;
        screen.keysRefusal = KeyBindOutcome{};
        return 1;
    }
    if (row == SETTINGS_ROW_BACK) {
        out.next = SETTINGS_LEAVING;
        return 1;
    }
    if (row == SETTINGS_ROW_PAD_SPEED && app.padSpeed >= PAD_SPEED_MAX) {
        app.padSpeed = PAD_SPEED_MIN;
        return 1;
    }
    if (row == SETTINGS_ROW_MUSIC || row == SETTINGS_ROW_SFX) return 0;
    return StepRow(app, row, +1, out);
}

int32_t IsVolumeRow(int32_t row)
{
    return (row == SETTINGS_ROW_MUSIC || row == SETTINGS_ROW_SFX) ? 1 : 0;
}

int32_t& VolumeOf(PlayerSettings& app, int32_t row)
{
    return row == SETTINGS_ROW_MUSIC ? app.musicVolume : app.sfxVolume;
}

}  // namespace

//----------------------------------------------------------------------------------
// Layout
//----------------------------------------------------------------------------------
int32_t SettingsRowAt(int32_t x, int32_t y)
{
    if (x < SETTINGS_ROW_LEFT || x >= SETTINGS_ROW_RIGHT) return -1;
    for (int32_t row = 0; row < SETTINGS_ROW_COUNT; row++) {
        const int32_t top = SETTINGS_ROW_TEXT_Y[row] - 5;
        if (y >= top && y < top + SETTINGS_ROW_HEIGHT) return row;
    }
    return -1;
}

int32_t SettingsVolumeAt(int32_t x)
{
    return Clamp((x - SETTINGS_BAR_X + 1) / 2, 0, VOLUME_MAX);
}

int32_t SettingsRowCanStep(const PlayerSettings& app, int32_t row, int32_t dir)
{
    switch (row) {
    case SETTINGS_ROW_MUSIC:
        return dir < 0 ? (app.musicVolume > 0 ? 1 : 0) : (app.musicVolume < VOLUME_MAX ? 1 : 0);
    case SETTINGS_ROW_SFX:
        return dir < 0 ? (app.sfxVolume > 0 ? 1 : 0) : (app.sfxVolume < VOLUME_MAX ? 1 : 0);
    case SETTINGS_ROW_PAD_SPEED: {
        const int32_t v = Clamp(app.padSpeed, PAD_SPEED_MIN, PAD_SPEED_MAX);
        return dir < 0 ? (v > PAD_SPEED_MIN ? 1 : 0) : (v < PAD_SPEED_MAX ? 1 : 0);
    }
    case SETTINGS_ROW_FULLSCREEN:  // a switch, and the languages go round
    case SETTINGS_ROW_LANGUAGE: return 1;
    default: return 0;  // keys and back have no value
    }
}

int32_t SettingsValueText(const PlayerSettings& app, int32_t row)
{
    switch (row) {
    case SETTINGS_ROW_FULLSCREEN: return app.fullscreen ? TEXT_ON : TEXT_OFF;
    case SETTINGS_ROW_WHOLE_PIXELS: return app.wholePixels ? TEXT_ON : TEXT_OFF;
    case SETTINGS_ROW_WORLD_SCORES: return app.worldScores ? TEXT_ON : TEXT_OFF;
    case SETTINGS_ROW_PAD_SPEED:
        return TEXT_SPEED_NAMES[Clamp(app.padSpeed, PAD_SPEED_MIN, PAD_SPEED_MAX) - 1];
    case SETTINGS_ROW_LANGUAGE:
        if (app.language < 0 || app.language >= LANGUAGE_COUNT) return TEXT_SETTINGS_AUTOMATIC;
        return LANGUAGES[app.language].name;
    default: return -1;
    }
}

//----------------------------------------------------------------------------------
// Rules (no device, no drawing)
//----------------------------------------------------------------------------------
// A leave of the page: back to the menu's first page, with the settings saved and what
// is held let go first.
static ScreenTransition Finished(ScreenTransition t, const MenuChoices& choices)
{
    if (t.next == SETTINGS_LEAVING) {
        t.next = SCREEN_STAY;
        ChangeChoices(t, choices).page = SETTINGS_BACK_PAGE;
        t.saveSettings = 1;
        t.waitForRelease = 1;
    }
    return t;
}

static void StepPage(PlayerSettings& app, SettingsScreen& screen, const MenuInput& input,
                     ScreenTransition& out);

ScreenTransition StepSettings(SettingsScreen& screen, const PlayerSettings& settings,
                              const MenuChoices& choices, const MenuInput& input)
{
    ScreenTransition t;
    StepPage(ChangeSettings(t, settings), screen, input, t);
    return Finished(t, choices);
}

static void StepPage(PlayerSettings& app, SettingsScreen& screen, const MenuInput& input,
                     ScreenTransition& out)
{
    if (screen.selection < 0 || screen.selection >= SETTINGS_ROW_COUNT) screen.selection = 0;

    // Back: nothing else happens in this frame.
    if (input.back) {
        screen.dragRow = -1;
        out.next = SETTINGS_LEAVING;
        return;
    }

    // Pointer: moves the cursor and selects only when it moves, is pressed or touches.
    int32_t hovered = -1;
    if (input.pointerInside && (input.pointerMoved || input.click || input.mouseDown)) {
        screen.cursorX = input.pointerX;
        screen.cursorY = input.pointerY;
        screen.cursorShown = 1;
        hovered = SettingsRowAt(screen.cursorX, screen.cursorY);
        if (hovered != -1 && !input.mouseDown) screen.selection = hovered;
    }

    // A press on a volume bar drags it while the button is held; that owns the frame.
    if (!input.mouseDown) screen.dragRow = -1;
    if (input.click && IsVolumeRow(hovered) && screen.cursorX >= SETTINGS_VALUE_LEFT) {
        screen.dragRow = hovered;
        screen.selection = hovered;
    }
    if (screen.dragRow != -1) {
        if (input.pointerInside) {
            int32_t& volume = VolumeOf(app, screen.dragRow);
            const int32_t v = SettingsVolumeAt(screen.cursorX);
            if (v != volume && screen.dragRow == SETTINGS_ROW_SFX) out.sound = SFX_OPTIONON;
            volume = v;
        }
        return;
    }

    // Keys: up and down go round the rows, left and right step the selected value.
    const int32_t moved = input.up || input.down;
    screen.selection = RowAfter(screen.selection, SETTINGS_ROW_COUNT, input.up, input.down);
    if (moved) screen.cursorShown = 0;
    if (input.left && StepRow(app, screen.selection, -1, out)) out.sound = SFX_OPTIONON;
    if (input.right && StepRow(app, screen.selection, +1, out)) out.sound = SFX_OPTIONON;

    // -/+ and the shoulders set the music volume, as on every page.
    if (input.volumeDown || input.volumeUp) {
        app.musicVolume =
            Clamp(app.musicVolume + (input.volumeUp - input.volumeDown) * SETTINGS_VOLUME_STEP, 0,
                  VOLUME_MAX);
    }

    // A click acts on the row under the cursor: on a value it steps the value back or on
    // (left or right of its centre), on the label it acts as Enter does. It wins over
    // the confirm keys of the same frame.
    if (input.click) {
        if (hovered == -1) return;
        screen.selection = hovered;
        int32_t acted = 0;
        if (hovered != SETTINGS_ROW_BACK && hovered != SETTINGS_ROW_KEYS &&
            screen.cursorX >= SETTINGS_VALUE_LEFT) {
            acted = StepRow(app, hovered, screen.cursorX < SETTINGS_VALUE_CENTRE ? -1 : +1, out);
        } else {
            acted = ActOnRow(app, screen, hovered, out);
        }
        if (acted) out.sound = SFX_OPTIONON;
        return;
    }
    if (input.confirm && ActOnRow(app, screen, screen.selection, out)) out.sound = SFX_OPTIONON;
    return;
}

//----------------------------------------------------------------------------------
// The keys page: rules
//----------------------------------------------------------------------------------
int32_t SettingsKeysCellAt(int32_t x, int32_t y, int32_t& row, int32_t& player)
{
    row = -1;
    player = -1;
    if (x < SETTINGS_ROW_LEFT || x >= SETTINGS_ROW_RIGHT) return 0;
    for (int32_t r = 0; r < SETTINGS_KEYS_ROW_COUNT; r++) {
        const int32_t top = SETTINGS_KEYS_ROW_TEXT_Y[r] - 5;
        if (y < top || y >= top + SETTINGS_ROW_HEIGHT) continue;
        row = r;
        if (r == SETTINGS_KEYS_ROW_BACK) return 1;
        // The label belongs to player 1's column, as the first cell of its row.
        player = x >= SETTINGS_KEYS_COLUMN_X[1] ? 1 : 0;
        return 1;
    }
    return 0;
}

void SettingsKeyCapText(int32_t code, int32_t pad, char* out, int32_t size)
{
    if (out == nullptr || size <= 0) return;
    out[0] = '\0';
    const char* name = pad ? GameButtonName(code) : GameKeyName(code);
    if (name == nullptr) return;
    int32_t i = 0;
    for (; name[i] != '\0' && i < size - 1; i++) out[i] = name[i] == '_' ? ' ' : name[i];
    out[i] = '\0';
}

// Leaves the keys page for the settings page, the keys saved at once (a game started
// next, or a copy of the game that reads the file, has them).
static void CloseKeysPage(SettingsScreen& screen, ScreenTransition& out)
{
    screen.keysOpen = 0;
    screen.keysWaiting = 0;
    screen.keysRefusal = KeyBindOutcome{};
    screen.selection = SETTINGS_ROW_KEYS;
    out.saveSettings = 1;
    out.waitForRelease = 1;
}

// A frame of the wait for the selected cell's key or button.
static void StepKeysWait(SettingsScreen& screen, const PlayerSettings& settings,
                         const MenuInput& input, const KeyCapture& capture, ScreenTransition& out)
{
    const int32_t pad = SettingsKeysRowIsPad(screen.keysRow);
    const int32_t action = SettingsKeysRowAction(screen.keysRow);
    const int32_t player = screen.keysPlayer;
    // Escape, or a click anywhere, ends the wait; on a keyboard row the pad's B too (on
    // a pad row B is a button like any other).
    const int32_t escape = capture.key == KEY_ESCAPE || (!pad && input.back && capture.key == 0);
    if (escape || input.click) {
        screen.keysWaiting = 0;
        screen.keysRefusal = KeyBindOutcome{};
        return;
    }
    const int32_t code = pad ? capture.buttons[player] : capture.key;
    if (code == 0) return;
    GameKeys keys = settings.keys;
    const KeyBindOutcome bound =
        pad ? BindGameButton(keys, player, action, code) : BindGameKey(keys, player, action, code);
    screen.keysRefusal = bound;
    if (bound.result != KEY_BIND_DONE) return;  // said under the table; the cell waits on
    ChangeSettings(out, settings).keys = keys;
    screen.keysWaiting = 0;
    out.sound = SFX_OPTIONON;
}

ScreenTransition StepSettingsKeys(SettingsScreen& screen, const PlayerSettings& settings,
                                  const MenuInput& input, const KeyCapture& capture)
{
    ScreenTransition out;
    if (screen.keysRow < 0 || screen.keysRow >= SETTINGS_KEYS_ROW_COUNT) screen.keysRow = 0;
    if (screen.keysPlayer != 1) screen.keysPlayer = 0;
    if (screen.keysRow == SETTINGS_KEYS_ROW_BACK) screen.keysWaiting = 0;

    if (screen.keysWaiting) {
        StepKeysWait(screen, settings, input, capture, out);
        return out;
    }
    if (input.back) {
        CloseKeysPage(screen, out);
        return out;
    }

    // Pointer: selects the cell it moves over.
    int32_t row = -1, player = -1;
    int32_t onCell = 0;
    if (input.pointerInside && (input.pointerMoved || input.click || input.mouseDown)) {
        screen.cursorX = input.pointerX;
        screen.cursorY = input.pointerY;
        screen.cursorShown = 1;
        onCell = SettingsKeysCellAt(screen.cursorX, screen.cursorY, row, player);
        if (onCell) {
            screen.keysRow = row;
            if (player >= 0) screen.keysPlayer = player;
        }
    }

    // Keys: up and down go round the rows, left and right change the player.
    screen.keysRow = RowAfter(screen.keysRow, SETTINGS_KEYS_ROW_COUNT, input.up, input.down);
    if (input.left || input.right) screen.keysPlayer = 1 - screen.keysPlayer;
    if (input.up || input.down || input.left || input.right) {
        screen.cursorShown = 0;
        screen.keysRefusal = KeyBindOutcome{};
    }

    if (input.volumeDown || input.volumeUp) {
        PlayerSettings& app = ChangeSettings(out, settings);
        app.musicVolume =
            Clamp(app.musicVolume + (input.volumeUp - input.volumeDown) * SETTINGS_VOLUME_STEP, 0,
                  VOLUME_MAX);
    }

    // A click on a cell, or a confirm: back leaves, a binding's cell waits for its key.
    const int32_t act = input.click ? onCell : input.confirm;
    if (!act) return out;
    out.sound = SFX_OPTIONON;
    if (screen.keysRow == SETTINGS_KEYS_ROW_BACK) {
        CloseKeysPage(screen, out);
        return out;
    }
    screen.keysWaiting = 1;
    screen.keysRefusal = KeyBindOutcome{};
    return out;
}

//----------------------------------------------------------------------------------
// Edge: devices, sound and drawing
//----------------------------------------------------------------------------------
void InitSettingsScreen(SettingsScreen& screen, const TextureSet& textures,
                        const Texture2D& background)
{
    screen.sheets = &textures;
    screen.background = &background;
    screen.selection = SETTINGS_ROW_FULLSCREEN;
    screen.dragRow = -1;
    if (textures.fontLoaded) {
        MakeBitmapFont(screen.font, textures.font);
        screen.textsEnabled = 1;
    } else {
        screen.textsEnabled = 0;
    }
}

ScreenTransition UpdateSettingsScreen(SettingsScreen& screen, const PlayerSettings& settings,
                                      const MenuChoices& choices, const ScreenDevices& devices,
                                      const InputFrame& input)
{
    const MenuInput menuInput = ReadMenuInput(devices, input);
    if (!screen.keysOpen) return StepSettings(screen, settings, choices, menuInput);
    KeyCapture capture;
    if (devices.keyCount > 0) capture.key = devices.keys[0];
    for (int32_t b = 1; b < SCREEN_PAD_BUTTONS && capture.buttons[0] == 0; b++) {
        if (ScreenPadPressed(devices, b)) capture.buttons[0] = b;
    }
    for (int32_t b = 1; b < SCREEN_PAD_BUTTONS && capture.buttons[1] == 0; b++) {
        if (InputPadPressed(1, b)) capture.buttons[1] = b;
    }
    return StepSettingsKeys(screen, settings, menuInput, capture);
}

namespace {

void DrawSheetPart(const Texture2D& sheet, MenuRect src, float x, float y, float width,
                   float height)
{
    const Rectangle s = {(float)src.x, (float)src.y, (float)src.width, (float)src.height};
    DrawTexturePro(sheet, s, Rectangle{x, y, width, height}, Vector2{0.0f, 0.0f}, 0.0f, WHITE);
}

// A small triangle pointing left (dir -1) or right (+1) centred on (x, y).
void DrawArrow(int32_t x, int32_t y, int32_t dir, Color c)
{
    const float fx = (float)x, fy = (float)y, d = (float)(SETTINGS_ARROW_HALF * dir);
    if (dir < 0) {
        DrawTriangle(Vector2{fx + d, fy}, Vector2{fx - d, fy + 7.0f}, Vector2{fx - d, fy - 7.0f},
                     c);
    } else {
        DrawTriangle(Vector2{fx + d, fy}, Vector2{fx - d, fy - 7.0f}, Vector2{fx - d, fy + 7.0f},
                     c);
    }
}

void DrawCentred(const BitmapFont& font, const char* text, int32_t centre, int32_t y, Color c)
{
    DrawBitmapText(font, text, centre - MeasureBitmapText(font, text) / 2, y, c);
}

// A volume: the menu's meter strip at twice its size over a dark socket.
void DrawVolumeBar(const SettingsScreen& screen, int32_t volume, int32_t y)
{
    DrawRectangle(SETTINGS_BAR_X - 2, y, SETTINGS_BAR_WIDTH + 4, 22, BAR_SOCKET);
    DrawRectangleLines(SETTINGS_BAR_X - 3, y - 1, SETTINGS_BAR_WIDTH + 6, 24, BAR_EDGE);
    const int32_t v = Clamp(volume, 0, VOLUME_MAX);
    if (v > 0 && screen.sheets != nullptr && screen.sheets->menuLoaded) {
        MenuRect strip = MENU_VOLUME_SOURCE;
        strip.width = v;
        DrawSheetPart(screen.sheets->menu, strip, (float)SETTINGS_BAR_X, (float)(y + 2),
                      (float)(2 * v), 18.0f);
    }
}

// A key cap: the name in a rounded box, 5 pixels of room either side; x is its left.
// Returns its width.
int32_t DrawKeyCap(const BitmapFont& font, const char* text, int32_t x, int32_t y, Color ink)
{
    const int32_t w = MeasureBitmapText(font, text) + 2 * SETTINGS_KEY_CAP_PAD;
    const Rectangle cap = {(float)x, (float)(y - 3), (float)w, 28.0f};
    DrawRectangleRounded(cap, 0.3f, 4, KEY_CAP_FILL);
    DrawRectangleRoundedLinesEx(cap, 0.3f, 4, 1.0f, KEY_CAP_EDGE);
    DrawBitmapText(font, text, x + SETTINGS_KEY_CAP_PAD, y, ink);
    return w;
}

// The keyboard (a box of keys) or the pad (a body with a cross and two buttons), 28 x 16
// pixels, before an action's word.
void DrawDeviceSign(int32_t pad, int32_t x, int32_t y, Color c)
{
    const Rectangle body = {(float)x, (float)(y + 2), 28.0f, 16.0f};
    DrawRectangleRoundedLinesEx(body, pad ? 0.7f : 0.2f, 6, 1.0f, c);
    if (pad) {
        DrawRectangle(x + 5, y + 9, 8, 2, c);
        DrawRectangle(x + 8, y + 6, 2, 8, c);
        DrawCircle(x + 19, y + 8, 2.0f, c);
        DrawCircle(x + 23, y + 12, 2.0f, c);
        return;
    }
    for (int32_t k = 0; k < 5; k++) {
        DrawRectangle(x + 3 + 5 * k, y + 5, 3, 3, c);
        DrawRectangle(x + 3 + 5 * k, y + 10, 3, 3, c);
    }
}

// One cell: the binding's caps centred in the player's column (a second key only when
// both fit), or a blinking "?" while it waits.
void DrawKeysCell(const SettingsScreen& screen, const PlayerSettings& app, int32_t row,
                  int32_t player, int32_t y)
{
    const BitmapFont& font = screen.font;
    const int32_t centre = SETTINGS_KEYS_COLUMN_X[player] + SETTINGS_KEYS_COLUMN_WIDTH / 2;
    const int32_t waiting =
        screen.keysWaiting && screen.keysRow == row && screen.keysPlayer == player;
    if (waiting) {
        if ((int32_t)(GetTime() * 3.0) % 2 == 0) {
            const int32_t w = FONT_ADVANCE + 2 * SETTINGS_KEY_CAP_PAD;
            DrawKeyCap(font, "?", centre - w / 2, y, WHITE);
        }
        return;
    }
    const PlayerKeys& keys = app.keys.players[player];
    const int32_t action = SettingsKeysRowAction(row);
    const int32_t pad = SettingsKeysRowIsPad(row);
    char names[GAME_KEYS_PER_ACTION][24] = {};
    int32_t widths[GAME_KEYS_PER_ACTION] = {};
    int32_t count = 0;
    for (int32_t k = 0; k < (pad ? 1 : GAME_KEYS_PER_ACTION); k++) {
        SettingsKeyCapText(pad ? keys.buttons[action] : keys.keys[action][k], pad, names[count],
                           (int32_t)sizeof names[count]);
        if (names[count][0] == '\0') continue;
        widths[count] = MeasureBitmapText(font, names[count]) + 2 * SETTINGS_KEY_CAP_PAD;
        count++;
    }
    if (count == 0) {
        // An action without a key (its key was given to another in the file).
        const int32_t w = FONT_ADVANCE + 2 * SETTINGS_KEY_CAP_PAD;
        DrawKeyCap(font, "-", centre - w / 2, y, LABEL_DIM);
        return;
    }
    if (count == 2 && widths[0] + 4 + widths[1] > SETTINGS_KEYS_COLUMN_WIDTH - 8) count = 1;
    int32_t total = 0;
    for (int32_t k = 0; k < count; k++) total += widths[k] + (k > 0 ? 4 : 0);
    int32_t x = centre - total / 2;
    for (int32_t k = 0; k < count; k++) x += DrawKeyCap(font, names[k], x, y, WHITE) + 4;
}

// The line under the table: what the waiting cell wants, or why a key was refused.
void DrawKeysMessage(const SettingsScreen& screen)
{
    const BitmapFont& font = screen.font;
    const KeyBindOutcome& r = screen.keysRefusal;
    char line[160];
    line[0] = '\0';
    if (r.result == KEY_BIND_TAKEN && r.heldByPlayer >= 0 && r.heldByAction >= 0) {
        snprintf(line, sizeof line, "%s %s - %s", LocalText(TEXT_KEYS_TAKEN),
                 LocalText(SettingsKeysPlayerText(r.heldByPlayer)),
                 LocalText(SettingsKeysActionText(r.heldByAction)));
    } else if (r.result == KEY_BIND_RESERVED) {
        snprintf(line, sizeof line, "%s", LocalText(TEXT_KEYS_RESERVED));
    }
    const Color refused = {255, 150, 120, 255};
    if (line[0] != '\0') {
        DrawCentred(font, line, 320, SETTINGS_KEYS_MESSAGE_Y, refused);
        return;
    }
    if (screen.keysWaiting) {
        const int32_t pad = SettingsKeysRowIsPad(screen.keysRow);
        DrawCentred(font, LocalText(pad ? TEXT_KEYS_PRESS_BUTTON : TEXT_KEYS_PRESS_KEY), 320,
                    SETTINGS_KEYS_MESSAGE_Y, LABEL_DIM);
    }
}

// The keys page inside the settings panel: heads, six rows of both players' keys, the
// message line and back.
void DrawKeysPage(const SettingsScreen& screen, const PlayerSettings& app, Color glow)
{
    const int32_t sel = screen.keysRow;
    if (sel >= 0 && sel < SETTINGS_KEYS_ROW_COUNT) {
        // The selected row's bar, and a frame round the selected player's cell.
        const int32_t top = SETTINGS_KEYS_ROW_TEXT_Y[sel] - 5;
        const Rectangle bar = {(float)SETTINGS_ROW_LEFT, (float)top,
                               (float)(SETTINGS_ROW_RIGHT - SETTINGS_ROW_LEFT),
                               (float)SETTINGS_ROW_HEIGHT};
        DrawRectangleRounded(bar, 0.35f, 6, glow);
        if (sel != SETTINGS_KEYS_ROW_BACK) {
            const Rectangle cell = {(float)SETTINGS_KEYS_COLUMN_X[screen.keysPlayer] + 2.0f,
                                    (float)top + 1.0f, (float)SETTINGS_KEYS_COLUMN_WIDTH - 4.0f,
                                    (float)SETTINGS_ROW_HEIGHT - 2.0f};
            DrawRectangleRoundedLinesEx(cell, 0.35f, 6, 2.0f, Color{230, 245, 255, 255});
        } else {
            DrawRectangleRoundedLinesEx(bar, 0.35f, 6, 1.0f, Color{200, 230, 255, 200});
        }
    }
    if (!screen.textsEnabled) return;
    const BitmapFont& font = screen.font;
    for (int32_t p = 0; p < GAME_KEY_PLAYERS; p++) {
        DrawCentred(font, LocalText(SettingsKeysPlayerText(p)),
                    SETTINGS_KEYS_COLUMN_X[p] + SETTINGS_KEYS_COLUMN_WIDTH / 2,
                    SETTINGS_KEYS_HEAD_Y, LABEL_DIM);
    }
    for (int32_t row = 0; row < SETTINGS_KEYS_ROW_BACK; row++) {
        const int32_t y = SETTINGS_KEYS_ROW_TEXT_Y[row];
        const Color c = row == sel ? WHITE : LABEL_DIM;
        DrawDeviceSign(SettingsKeysRowIsPad(row), SETTINGS_KEYS_ICON_X, y, c);
        DrawBitmapText(font, LocalText(SettingsKeysActionText(SettingsKeysRowAction(row))),
                       SETTINGS_KEYS_LABEL_X, y, c);
        for (int32_t p = 0; p < GAME_KEY_PLAYERS; p++) DrawKeysCell(screen, app, row, p, y);
    }
    DrawKeysMessage(screen);
    DrawCentred(font, LocalText(TEXT_BACK), 320, SETTINGS_KEYS_ROW_TEXT_Y[SETTINGS_KEYS_ROW_BACK],
                sel == SETTINGS_KEYS_ROW_BACK ? WHITE : LABEL_DIM);
    DrawCentred(font, LocalText(TEXT_SETTINGS_KEYS), 320, SETTINGS_TITLE_Y, WHITE);
}

// The menu's cursor, once the pointer moved on the page.
void DrawSettingsCursor(const SettingsScreen& screen)
{
    if (screen.sheets == nullptr || !screen.sheets->menuLoaded || !screen.cursorShown) return;
    DrawSheetPart(screen.sheets->menu, MENU_CURSOR_SOURCE, (float)(screen.cursorX - 7),
                  (float)(screen.cursorY - 9), (float)MENU_CURSOR_SOURCE.width,
                  (float)MENU_CURSOR_SOURCE.height);
}

}  // namespace

void DrawSettingsScreen(const SettingsScreen& screen, const PlayerSettings& app)
{
    const int32_t menuLoaded = screen.sheets != nullptr && screen.sheets->menuLoaded;
    ClearBackground(Color{0, 0, 0, 255});
    if (screen.background != nullptr && screen.background->id != 0) {
        const Texture2D& bg = *screen.background;
        DrawSheetPart(bg, MenuRect{0, 0, bg.width, bg.height}, 0.0f, 0.0f, (float)bg.width,
                      (float)bg.height);
    }
    if (menuLoaded) {
        const MenuRect h = MENU_HEADER_SOURCE;
        DrawSheetPart(screen.sheets->menu, h, 0.0f, 0.0f, (float)h.width, (float)h.height);
    }
    const Rectangle panel = {(float)SETTINGS_PANEL_X, (float)SETTINGS_PANEL_Y,
                             (float)SETTINGS_PANEL_WIDTH, (float)SETTINGS_PANEL_HEIGHT};
    DrawRectangleRounded(panel, 0.08f, 8, PANEL_FILL);
    DrawRectangleRoundedLinesEx(panel, 0.08f, 8, 2.0f, PANEL_EDGE);

    // The selected row: a bar that pulses as the menu's ring does.
    const float t = (float)GetTime();
    const unsigned char glow = (unsigned char)(int)((cosf(t * 4.0f) * 0.5f + 0.5f) * 30.0f + 40.0f);
    if (screen.keysOpen) {
        DrawKeysPage(screen, app, Color{120, 190, 255, glow});
        DrawSettingsCursor(screen);
        return;
    }
    const int32_t sel = screen.selection;
    if (sel >= 0 && sel < SETTINGS_ROW_COUNT) {
        const Rectangle bar = {(float)SETTINGS_ROW_LEFT, (float)(SETTINGS_ROW_TEXT_Y[sel] - 5),
                               (float)(SETTINGS_ROW_RIGHT - SETTINGS_ROW_LEFT),
                               (float)SETTINGS_ROW_HEIGHT};
        DrawRectangleRounded(bar, 0.35f, 6, Color{120, 190, 255, glow});
        DrawRectangleRoundedLinesEx(bar, 0.35f, 6, 1.0f, Color{200, 230, 255, 200});
    }

    if (screen.textsEnabled) {
        const BitmapFont& font = screen.font;
        for (int32_t row = 0; row < SETTINGS_ROW_COUNT; row++) {
            const int32_t y = SETTINGS_ROW_TEXT_Y[row];
            const Color c = row == sel ? WHITE : LABEL_DIM;
            const char* label = LocalText(SettingsLabelText(row));
            if (row == SETTINGS_ROW_BACK) {
                DrawCentred(font, label, 320, y, c);
                continue;
            }
            if (row == SETTINGS_ROW_KEYS) {
                DrawBitmapText(font, label, SETTINGS_LABEL_X, y, c);
                continue;
            }
            DrawBitmapText(font, label, SETTINGS_LABEL_X, y, c);
            if (IsVolumeRow(row)) {
                DrawVolumeBar(screen, row == SETTINGS_ROW_MUSIC ? app.musicVolume : app.sfxVolume,
                              y);
            } else {
                DrawCentred(font, LocalText(SettingsValueText(app, row)), SETTINGS_VALUE_CENTRE, y,
                            WHITE);
            }
            // A value at its end has no arrow that way.
            if (row == sel && SettingsRowCanStep(app, row, -1))
                DrawArrow(SETTINGS_VALUE_LEFT + SETTINGS_ARROW_HALF, y + 11, -1, WHITE);
            if (row == sel && SettingsRowCanStep(app, row, +1))
                DrawArrow(SETTINGS_VALUE_RIGHT - SETTINGS_ARROW_HALF, y + 11, +1, WHITE);
        }
        DrawCentred(font, LocalText(TEXT_SETTINGS), 320, SETTINGS_TITLE_Y, WHITE);
    }
    DrawSettingsCursor(screen);
}
