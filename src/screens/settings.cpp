// settings.cpp — the settings page: its rules on a key snapshot (StepSettings), the
// layout queries, and the thin edge that reads the devices, applies the language,
// plays the click and draws the page.
#include "screens/settings.h"

#include <cmath>  // cosf

#include "audio/sfx_bank.h"         // SFX_OPTIONON
#include "content/settings_file.h"  // SETTINGS_LANGUAGE_AUTOMATIC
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

// The value row steps by dir (-1 or +1): volumes by SETTINGS_VOLUME_STEP and the
// steering speed within their ranges, the language round its seven settings, the
// fullscreen switch either way. Returns 1 when something changed.
int32_t StepRow(PlayerSettings& app, int32_t row, int32_t dir, ScreenTransition& out)
{
    switch (row) {
    case SETTINGS_ROW_FULLSCREEN: out.toggleFullscreen = 1; return 1;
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
// and the language go round to their next value, back leaves; a volume does nothing.
int32_t ActOnRow(PlayerSettings& app, int32_t row, ScreenTransition& out)
{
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

int32_t SettingsValueText(const PlayerSettings& app, int32_t row)
{
    switch (row) {
    case SETTINGS_ROW_FULLSCREEN: return app.fullscreen ? TEXT_ON : TEXT_OFF;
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
    int32_t moved = 0;
    if (input.up) {
        screen.selection = (screen.selection + SETTINGS_ROW_COUNT - 1) % SETTINGS_ROW_COUNT;
        moved = 1;
    }
    if (input.down) {
        screen.selection = (screen.selection + 1) % SETTINGS_ROW_COUNT;
        moved = 1;
    }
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
        if (hovered != SETTINGS_ROW_BACK && screen.cursorX >= SETTINGS_VALUE_LEFT) {
            acted = StepRow(app, hovered, screen.cursorX < SETTINGS_VALUE_CENTRE ? -1 : +1, out);
        } else {
            acted = ActOnRow(app, hovered, out);
        }
        if (acted) out.sound = SFX_OPTIONON;
        return;
    }
    if (input.confirm && ActOnRow(app, screen.selection, out)) out.sound = SFX_OPTIONON;
    return;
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
    return StepSettings(screen, settings, choices, ReadMenuInput(devices, input));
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

// [Q][A] left  [D] right  [F] fire, centred on the canvas.
void DrawPlayerTwoKeys(const BitmapFont& font)
{
    const char* words[3] = {LocalText(TEXT_SETTINGS_LEFT), LocalText(TEXT_SETTINGS_RIGHT),
                            LocalText(TEXT_FIRE)};
    const char* caps[3] = {"qa", "d", "f"};
    int32_t x = 320 - SettingsKeysLineWidth(words[0], words[1], words[2]) / 2;
    const int32_t y = SETTINGS_KEYS_Y;
    for (int32_t g = 0; g < 3; g++) {
        for (const char* k = caps[g]; *k != '\0'; k++) {
            const Rectangle cap = {(float)x, (float)(y - 3), (float)SETTINGS_KEY_CAP, 28.0f};
            DrawRectangleRounded(cap, 0.3f, 4, KEY_CAP_FILL);
            DrawRectangleRoundedLinesEx(cap, 0.3f, 4, 1.0f, KEY_CAP_EDGE);
            DrawBitmapGlyph(font, *k, x + (SETTINGS_KEY_CAP - FONT_ADVANCE) / 2 + 1, y, WHITE);
            x += SETTINGS_KEY_CAP + (k[1] != '\0' ? 4 : 0);
        }
        x += SETTINGS_KEY_WORD_GAP;
        DrawBitmapText(font, words[g], x, y, LABEL_DIM);
        x += MeasureBitmapText(font, words[g]) + SETTINGS_KEY_GROUP_GAP;
    }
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
            DrawBitmapText(font, label, SETTINGS_LABEL_X, y, c);
            if (IsVolumeRow(row)) {
                DrawVolumeBar(screen, row == SETTINGS_ROW_MUSIC ? app.musicVolume : app.sfxVolume,
                              y);
            } else {
                DrawCentred(font, LocalText(SettingsValueText(app, row)), SETTINGS_VALUE_CENTRE, y,
                            WHITE);
            }
            if (row == sel) {
                DrawArrow(SETTINGS_VALUE_LEFT + SETTINGS_ARROW_HALF, y + 11, -1, WHITE);
                DrawArrow(SETTINGS_VALUE_RIGHT - SETTINGS_ARROW_HALF, y + 11, +1, WHITE);
            }
        }
        DrawCentred(font, LocalText(TEXT_SETTINGS_PLAYER2_KEYS), 320, SETTINGS_KEYS_TITLE_Y,
                    LABEL_DIM);
        DrawPlayerTwoKeys(font);
        DrawCentred(font, LocalText(TEXT_SETTINGS), 320, SETTINGS_TITLE_Y, WHITE);
    }
    if (menuLoaded && screen.cursorShown) {
        DrawSheetPart(screen.sheets->menu, MENU_CURSOR_SOURCE, (float)(screen.cursorX - 7),
                      (float)(screen.cursorY - 9), (float)MENU_CURSOR_SOURCE.width,
                      (float)MENU_CURSOR_SOURCE.height);
    }
}
