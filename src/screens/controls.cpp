// controls.cpp — the controls page: what leaves it, its lines (built from the players'
// keys), their layout in every language, and the drawing of the page and of the line
// on the menu's pages that opens it.
#include "screens/controls.h"

#include <initializer_list>  // the steering actions walked in a loop

#include "input/key_bindings.h"  // ScreenAnyKeyPressed, ScreenAnyPadPressed, ScreenKeyPressed
#include "render/overlays.h"     // DrawPauseButton
#include "render/texts.h"        // LocalTextIn, CurrentLanguage, Utf8GlyphCount, TEXT_*

namespace {

// An alpha of 232 out of 255 leaves about a tenth of the menu picture or frozen playfield showing
// through behind the words.
constexpr Color SHADE = {4, 6, 20, 232};
constexpr Color HEADING = {120, 190, 255, 255};
constexpr Color WORD = {220, 224, 240, 255};
constexpr Color ENTRY = {190, 196, 220, 255};
constexpr Color CAP_FILL = {40, 46, 80, 255};
constexpr Color CAP_EDGE = {170, 180, 220, 255};

constexpr int32_t CAP_MIN = 24;      // a cap of one letter or an arrow
constexpr int32_t CAP_SPACE = 64;    // the space bar
constexpr int32_t CAP_GAP = 4;       // between the caps of one group
constexpr int32_t CAP_WORD_GAP = 8;  // from a group's last cap to its word
constexpr int32_t GROUP_GAP = 22;    // between groups
constexpr int32_t SENTENCE_CAP_GAP = 10;

// Indexed by key code minus KEY_A, which works because raylib numbers the letter keys
// consecutively: KEY_C is 67, KEY_A is 65, so index 2 gives "c".
constexpr const char* LETTER_CAPS[26] = {"a", "b", "c", "d", "e", "f", "g", "h", "i",
                                         "j", "k", "l", "m", "n", "o", "p", "q", "r",
                                         "s", "t", "u", "v", "w", "x", "y", "z"};
constexpr const char* DIGIT_CAPS[10] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};

// The text of a cap; "" for the caps drawn as pictures (arrows, space, d-pad, button)
// and for a key the font cannot name (its cap is drawn blank).
const char* CapLabel(int32_t cap)
{
    if (cap >= KEY_A && cap <= KEY_Z) return LETTER_CAPS[cap - KEY_A];
    if (cap >= KEY_ZERO && cap <= KEY_NINE) return DIGIT_CAPS[cap - KEY_ZERO];
    // A keypad digit gets the same label as the digit in the top row, so the two caps look alike
    // on the page.
    if (cap >= KEY_KP_0 && cap <= KEY_KP_9) return DIGIT_CAPS[cap - KEY_KP_0];
    switch (cap) {
    case KEY_ESCAPE: return "esc";
    case KEY_ENTER:
    case KEY_KP_ENTER: return "enter";
    case KEY_TAB: return "tab";
    case KEY_LEFT_SHIFT:
    case KEY_RIGHT_SHIFT: return "shift";
    case KEY_LEFT_CONTROL:
    case KEY_RIGHT_CONTROL: return "ctrl";
    case KEY_LEFT_ALT:
    case KEY_RIGHT_ALT: return "alt";
    case KEY_F1: return "f1";
    case KEY_F11: return "f11";
    case KEY_F12: return "f12";
    case KEY_MINUS: return "-";
    case KEY_EQUAL: return "+";
    case CAP_PAD_STICK: return "stick";
    case CAP_PAD_A: return "a";
    case CAP_PAD_B: return "b";
    case CAP_PAD_START: return "start";
    default: return "";
    }
}

// Caps left out default to 0, the value that ends a group's list, so callers name only the keys
// they need. Real caps must come first, without a 0 between them.
ControlsGroup Group(int32_t textId, int32_t a, int32_t b = 0, int32_t c = 0, int32_t d = 0)
{
    return ControlsGroup{{a, b, c, d}, textId};
}

// Zeroing the record gives groupCount 0 and empty cap lists, so a heading or a plain sentence is
// complete as returned; other lines get their groups through Add.
ControlsLine Line(int32_t kind, int32_t y, int32_t textId)
{
    ControlsLine l = {};
    l.kind = kind;
    l.y = y;
    l.textId = textId;
    return l;
}

void Add(ControlsLine& l, const ControlsGroup& g)
{
    // A group beyond CONTROLS_GROUPS_MAX is dropped without a sign. The menus line already uses
    // all three places, so a fourth group there would not appear until the constant is raised.
    if (l.groupCount < CONTROLS_GROUPS_MAX) l.groups[l.groupCount++] = g;
}

// A player's line: the steering keys with one word, then fire.
ControlsLine PlayerLine(const GameKeys& keys, int32_t player, int32_t y, int32_t label)
{
    ControlsLine l = Line(CONTROLS_KEYS, y, label);
    ControlsGroup move = {{0, 0, 0, 0}, TEXT_CONTROLS_MOVE};
    int32_t n = 0;
    // Left is walked before right, so the caps read in steering order: left bound to A alone and
    // right to D alone give {KEY_A, KEY_D, 0, 0}.
    for (int32_t action : {GAME_KEY_LEFT, GAME_KEY_RIGHT}) {
        for (int32_t k = 0; k < GAME_KEYS_PER_ACTION; k++) {
            const int32_t key = keys.players[player].keys[action][k];
            // An unbound place holds 0 and must be skipped, not copied: a 0 inside the list would
            // end it and hide the keys after it.
            if (key != 0 && n < CONTROLS_CAPS_MAX) move.caps[n++] = key;
        }
    }
    Add(l, move);
    ControlsGroup fire = {{0, 0, 0, 0}, TEXT_CONTROLS_FIRE};
    n = 0;
    for (int32_t k = 0; k < GAME_KEYS_PER_ACTION; k++) {
        const int32_t key = keys.players[player].keys[GAME_KEY_FIRE][k];
        if (key != 0) fire.caps[n++] = key;
    }
    Add(l, fire);
    return l;
}

// Walks a line left to right: its width, and with a font its drawing.
int32_t WalkLine(const ControlsLine& line, int32_t language, const BitmapFont* font);

// Counts glyphs, not bytes, so an accented letter of two UTF-8 bytes takes one advance. It needs
// no font, which lets a line be measured before or without loading one.
int32_t TextWidth(const char* s)
{
    return Utf8GlyphCount(s) * FONT_ADVANCE;
}

void DrawArrowIn(int32_t x, int32_t y, int32_t w, int32_t dir)
{
    // dir: 0 left, 1 right, 2 up, 3 down; a small triangle in the cap's middle.
    const float cx = (float)x + (float)w * 0.5f, cy = (float)y + 11.0f;
    const float s = 6.0f;
    // The tip, then the two back corners counter-clockwise, as DrawTriangle wants them.
    const Vector2 tips[4] = {{cx - s, cy}, {cx + s, cy}, {cx, cy - s}, {cx, cy + s}};
    // In a 24-wide cap at x 100, y 40 the middle is (112, 51), so the left arrow has its tip at
    // (106, 51) and its back corners at (115.6, 57) and (115.6, 45). Swapping a pair of corners
    // turns the triangle clockwise, and raylib's face culling then drops it.
    const Vector2 backs[4][2] = {
        {{cx + s * 0.6f, cy + s}, {cx + s * 0.6f, cy - s}},
        {{cx - s * 0.6f, cy - s}, {cx - s * 0.6f, cy + s}},
        {{cx - s, cy + s * 0.6f}, {cx + s, cy + s * 0.6f}},
        {{cx + s, cy - s * 0.6f}, {cx - s, cy - s * 0.6f}},
    };
    // Keeps the table index in range; a direction outside 0..3 is drawn as down.
    const int32_t d = (dir >= 0 && dir < 4) ? dir : 3;
    const Vector2 a = tips[d], b = backs[d][0], c = backs[d][1];
    DrawTriangle(a, b, c, WHITE);
}

// y is the top of the label's text, not of the box. The box runs from y - 3 to y + 25, so its
// middle is y + 11, the height on which the arrows and the cross are centred. The width comes from
// ControlsCapWidth, the same value WalkLine steps by, so a cap cannot drift from its place in the
// line.
void DrawCap(const BitmapFont& font, int32_t cap, int32_t x, int32_t y)
{
    const int32_t w = ControlsCapWidth(cap);
    // The pause button brings its own picture, so it returns before the box of a key is drawn.
    if (cap == CAP_PAUSE_BUTTON) {
        DrawPauseButton(x, y - 1, w);
        return;
    }
    const int32_t round = (cap == CAP_PAD_A || cap == CAP_PAD_B) ? 1 : 0;
    const Rectangle r = {(float)x, (float)(y - 3), (float)w, 28.0f};
    DrawRectangleRounded(r, round ? 1.0f : 0.3f, 6, CAP_FILL);
    DrawRectangleRoundedLinesEx(r, round ? 1.0f : 0.3f, 6, 1.0f, CAP_EDGE);
    switch (cap) {
    case KEY_LEFT: DrawArrowIn(x, y, w, 0); return;
    case KEY_RIGHT: DrawArrowIn(x, y, w, 1); return;
    case KEY_UP: DrawArrowIn(x, y, w, 2); return;
    case KEY_DOWN: DrawArrowIn(x, y, w, 3); return;
    case CAP_PAD_DPAD: {
        // A cross.
        const float cx = (float)x + (float)w * 0.5f, cy = (float)y + 11.0f;
        DrawRectangleRec(Rectangle{cx - 9.0f, cy - 3.0f, 18.0f, 6.0f}, WHITE);
        DrawRectangleRec(Rectangle{cx - 3.0f, cy - 9.0f, 6.0f, 18.0f}, WHITE);
        return;
    }
    default: break;
    }
    const char* label = CapLabel(cap);
    DrawBitmapText(font, label, x + (w - MeasureBitmapText(font, label)) / 2 + 1, y, WHITE);
}

// Measuring and drawing share this one walk: a null font only skips the draw calls while x moves
// the same way, so the end that ControlsLineEnd reports is the end of what is drawn. Any new
// spacing must move x outside the font test.
int32_t WalkLine(const ControlsLine& line, int32_t language, const BitmapFont* font)
{
    int32_t x = CONTROLS_LEFT;
    // Only a line of keys may have a textId of -1; the heading and sentence branches use the text
    // without a null test.
    const char* text = line.textId >= 0 ? LocalTextIn(language, line.textId) : nullptr;
    if (line.kind == CONTROLS_HEADING) {
        if (font != nullptr) DrawBitmapText(*font, text, x, line.y, HEADING);
        return x + TextWidth(text);
    }
    if (line.kind == CONTROLS_SENTENCE) {
        // A sentence reads only the caps of its groups, never their textId. One 24-wide cap moves
        // the text from x 24 to 24 + 24 + 10 = 58.
        for (int32_t g = 0; g < line.groupCount; g++) {
            for (int32_t cap : line.groups[g].caps) {
                if (cap == 0) break;
                if (font != nullptr) DrawCap(*font, cap, x, line.y);
                x += ControlsCapWidth(cap) + SENTENCE_CAP_GAP;
            }
        }
        if (font != nullptr) DrawBitmapText(*font, text, x, line.y, WORD);
        return x + TextWidth(text);
    }
    // The caps start at a fixed column, so both players' keys line up whatever the label's length
    // in a language. A label therefore has 200 - 24 = 176 pixels before it runs under the caps.
    if (text != nullptr) {
        if (font != nullptr) DrawBitmapText(*font, text, x, line.y, WORD);
        x = CONTROLS_CAPS_X;
    }
    // With a label and a first group of two arrows, the caps stand at 200 and 228, the second ends
    // at 252 and the word starts at 260. The next group follows 22 pixels after that word.
    for (int32_t g = 0; g < line.groupCount; g++) {
        const ControlsGroup& group = line.groups[g];
        if (g > 0) x += GROUP_GAP;
        // The bound is tested before the cap is read, because a full group, such as the four
        // arrows of the menus line, has no closing 0.
        for (int32_t i = 0; i < CONTROLS_CAPS_MAX && group.caps[i] != 0; i++) {
            if (i > 0) x += CAP_GAP;
            if (font != nullptr) DrawCap(*font, group.caps[i], x, line.y);
            x += ControlsCapWidth(group.caps[i]);
        }
        x += CAP_WORD_GAP;
        const char* word = LocalTextIn(language, group.textId);
        if (font != nullptr) DrawBitmapText(*font, word, x, line.y, WORD);
        x += TextWidth(word);
    }
    return x;
}

}  // namespace

int32_t ControlsPageLeaves(const ScreenDevices& d, int32_t click)
{
    return (click || ScreenAnyKeyPressed(d) || ScreenKeyPressed(d, KEY_F1) ||
            ScreenAnyPadPressed(d))
               ? 1
               : 0;
}

int32_t ControlsCapWidth(int32_t cap)
{
    // The space bar has an empty label, so without this case it would shrink to CAP_MIN.
    if (cap == KEY_SPACE) return CAP_SPACE;
    if (cap == CAP_PAD_DPAD || cap == CAP_PAUSE_BUTTON) return CAP_MIN;
    // Leaves 5 pixels on each side of the label. An arrow has no label and comes to 10, which the
    // minimum raises to 24.
    const int32_t w = TextWidth(CapLabel(cap)) + 10;
    return w > CAP_MIN ? w : CAP_MIN;
}

void ControlsLines(const GameKeys& keys, ControlsLine (&lines)[CONTROLS_LINE_COUNT])
{
    // n must end at exactly CONTROLS_LINE_COUNT: nothing checks the index, and the page walks
    // every entry, so adding or removing a line means changing the constant too. Only the two
    // player lines follow the bindings; the other keys are written out here and must be kept in
    // step with the code that reads them.
    int32_t n = 0;
    lines[n++] = Line(CONTROLS_HEADING, 40, TEXT_CONTROLS_KEYBOARD);
    // Lines of keys are 28 pixels apart, the height of a cap's box: this row's boxes cover y 63 to
    // 91 and the next row's begin at 91. A smaller step would make them overlap.
    lines[n++] = PlayerLine(keys, 0, 66, TEXT_CONTROLS_PLAYER_1);
    lines[n++] = PlayerLine(keys, 1, 94, TEXT_CONTROLS_PLAYER_2);
    // Without a label the groups start at CONTROLS_LEFT instead of the caps column, which leaves
    // room for more of them.
    ControlsLine game = Line(CONTROLS_KEYS, 122, -1);
    Add(game, Group(TEXT_CONTROLS_PAUSE, KEY_P, KEY_ESCAPE));
    Add(game, Group(TEXT_PAUSE_CONTROLS, KEY_F1));
    lines[n++] = game;
    ControlsLine menus = Line(CONTROLS_KEYS, 150, -1);
    Add(menus, Group(TEXT_CONTROLS_CHOOSE, KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN));
    Add(menus, Group(TEXT_CONTROLS_OK, KEY_ENTER));
    Add(menus, Group(TEXT_CONTROLS_BACK, KEY_ESCAPE));
    lines[n++] = menus;
    ControlsLine window = Line(CONTROLS_KEYS, 178, -1);
    Add(window, Group(TEXT_CONTROLS_FULLSCREEN, KEY_F11));
    Add(window, Group(TEXT_CONTROLS_RECORD, KEY_F12));
    lines[n++] = window;
    lines[n++] = Line(CONTROLS_HEADING, 212, TEXT_CONTROLS_PAD);
    ControlsLine pad = Line(CONTROLS_KEYS, 238, -1);
    Add(pad, Group(TEXT_CONTROLS_MOVE, CAP_PAD_DPAD, CAP_PAD_STICK));
    Add(pad, Group(TEXT_CONTROLS_FIRE, CAP_PAD_A));
    lines[n++] = pad;
    ControlsLine padMenus = Line(CONTROLS_KEYS, 266, -1);
    Add(padMenus, Group(TEXT_CONTROLS_PAUSE, CAP_PAD_START));
    Add(padMenus, Group(TEXT_CONTROLS_OK, CAP_PAD_A));
    Add(padMenus, Group(TEXT_CONTROLS_BACK, CAP_PAD_B));
    lines[n++] = padMenus;
    lines[n++] = Line(CONTROLS_HEADING, 300, TEXT_CONTROLS_MOUSE);
    lines[n++] = Line(CONTROLS_SENTENCE, 324, TEXT_CONTROLS_MOUSE_LINE);
    lines[n++] = Line(CONTROLS_HEADING, 356, TEXT_CONTROLS_TOUCH);
    lines[n++] = Line(CONTROLS_SENTENCE, 380, TEXT_CONTROLS_TOUCH_LINE);
    // The pause button, shown to mouse and touch players alike.
    ControlsLine corner = Line(CONTROLS_SENTENCE, 406, TEXT_CONTROLS_TOUCH_PAUSE_LINE);
    Add(corner, Group(-1, CAP_PAUSE_BUTTON));
    lines[n++] = corner;
}

int32_t ControlsLineEnd(const ControlsLine& line, int32_t language)
{
    return WalkLine(line, language, nullptr);
}

void DrawControlsPage(const BitmapFont& font, int32_t fontLoaded, const Texture2D* background,
                      const GameKeys& keys, int32_t touchPlayer)
{
    if (background != nullptr) {
        ClearBackground(Color{0, 0, 0, 255});
        // A texture id of 0 means the picture did not load; the page then stays on the black just
        // cleared.
        if (background->id != 0) DrawTexture(*background, 0, 0, WHITE);
    }
    // Blended over the whole canvas, so it has to come after the background and before any words,
    // which it would otherwise dim.
    DrawRectangle(0, 0, 640, 480, SHADE);
    if (!fontLoaded) return;
    const int32_t lang = CurrentLanguage();
    const char* title = LocalText(TEXT_PAUSE_CONTROLS);
    DrawBitmapText(font, title, 320 - MeasureBitmapText(font, title) / 2, CONTROLS_TITLE_Y, WHITE);
    ControlsLine lines[CONTROLS_LINE_COUNT];
    ControlsLines(keys, lines);
    for (const ControlsLine& line : lines) WalkLine(line, lang, &font);
    const char* back =
        LocalText(touchPlayer ? TEXT_CONTROLS_RETURN_TOUCH : TEXT_CONTROLS_RETURN_KEYS);
    DrawBitmapText(font, back, 320 - MeasureBitmapText(font, back) / 2, CONTROLS_RETURN_Y, HEADING);
}

int32_t OnControlsEntry(float x, float y)
{
    // The area is sized for the longest permitted text, 12 glyphs, not for the current language's
    // word. It reaches the canvas's left and bottom edges, so a tap in the very corner counts; y
    // 440 is the first row inside.
    const float right = (float)(CONTROLS_ENTRY_X + 12 * FONT_ADVANCE + 6);
    return (x >= 0.0f && x < right && y >= (float)(CONTROLS_ENTRY_Y - 6) && y < 480.0f) ? 1 : 0;
}

void DrawControlsEntry(const BitmapFont& font, int32_t fontLoaded)
{
    if (!fontLoaded) return;
    DrawBitmapText(font, LocalText(TEXT_CONTROLS_MENU_ENTRY), CONTROLS_ENTRY_X, CONTROLS_ENTRY_Y,
                   ENTRY);
}
