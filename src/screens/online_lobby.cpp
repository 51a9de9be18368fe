// online_lobby.cpp — the online page's rules on a snapshot, its edge and its drawing
// (online_lobby.h).
#include "screens/online_lobby.h"

#include <cstring>  // memchr

#include "audio/sfx_bank.h"        // SFX_OPTIONON
#include "input/key_bindings.h"    // ActionButtonPressed, ACTION_*
#include "input/screen_devices.h"  // ScreenDevices, ScreenKeyPressed, ScreenPadPressed
#include "render/texts.h"          // LocalText
#include "render/texture_set.h"    // TextureSet

//----------------------------------------------------------------------------------
// Rules
//----------------------------------------------------------------------------------
namespace {

// The skill values in the order the host page cycles through them. They are the values of
// MenuChoices.skill (1 easy, 2 medium, 4 hard), so a position in this array is not itself a skill.
constexpr int32_t SKILLS[3] = {1, 2, 4};

// The inverse of SKILLS: 1 gives 0, 4 gives 2, and 2 or an unexpected value gives 1, so the result
// can index SKILLS whatever it is given.
int32_t SkillIndex(int32_t skill)
{
    return skill == 1 ? 0 : (skill == 4 ? 2 : 1);
}

// The symbol of the alphabet a typed character stands for (lower case as upper), or 0.
char CodeSymbol(int32_t typed)
{
    if (typed >= 'a' && typed <= 'z') typed = typed - 'a' + 'A';
    // Must come before the cast to char, which could fold a large code point onto a letter: 321
    // would become 65, 'A', where char has 8 bits. It also drops the space character, so the space
    // bar can confirm without typing anything.
    if (typed <= ' ' || typed > 'Z') return 0;
    const char c = static_cast<char>(typed);
    return std::memchr(RELAY_CODE_ALPHABET, c, RELAY_CODE_SYMBOLS) != nullptr ? c : 0;
}

// Symbols beyond the code length are dropped. The terminator is rewritten after each symbol
// because typed is read as text when the code is handed over, so the array needs room for
// RELAY_CODE_LENGTH + 1 characters.
void AddSymbol(OnlineLobby& lobby, char c)
{
    if (lobby.typedCount >= RELAY_CODE_LENGTH) return;
    lobby.typed[lobby.typedCount++] = c;
    lobby.typed[lobby.typedCount] = 0;
}

// Cuts the text by moving the terminator back one place; with nothing typed it leaves the lobby as
// it is.
void EraseSymbol(OnlineLobby& lobby)
{
    if (lobby.typedCount == 0) return;
    lobby.typed[--lobby.typedCount] = 0;
}

// The modulus for moving the selection with wrap-around. Pages without rows give 1 rather than 0,
// so a modulo by the result stays defined.
int32_t RowCount(int32_t page)
{
    switch (page) {
    case ONLINE_PAGE_CHOICE: return ONLINE_CHOICE_ROWS;
    case ONLINE_PAGE_HOST: return HOST_ROWS;
    default: return 1;
    }
}

// Sets page and selection together, because a selection is a row number within its own page and a
// leftover one would point at an unrelated row. The message, the typed code and the room code are
// untouched; callers clear those where needed.
void GoTo(OnlineLobby& lobby, int32_t page, int32_t selection)
{
    lobby.page = page;
    lobby.selection = selection;
}

// Mode and world have two values, so either direction flips them and only the skill uses direction
// (-1 or +1). On the start and back rows nothing changes.
void StepHostValue(OnlineLobby& lobby, int32_t direction)
{
    switch (lobby.selection) {
    case HOST_ROW_MODE: lobby.duel = 1 - lobby.duel; break;
    case HOST_ROW_WORLD: lobby.world = 1 - lobby.world; break;
    // The + 3 keeps the sum from going negative when stepping left. From easy, index 0, direction
    // -1 gives (0 + 3 - 1) % 3 = 2, which is hard (4).
    case HOST_ROW_SKILL: lobby.skill = SKILLS[(SkillIndex(lobby.skill) + 3 + direction) % 3]; break;
    default: break;
    }
}

// The feedback for a confirmed row or code: the option sound, and a wait for release so that the
// same press is not taken again by what follows.
void Chosen(OnlineLobbyOutcome& o)
{
    o.transition.sound = SFX_OPTIONON;
    o.transition.waitForRelease = 1;
}

// The order matters: typed characters, then erasing, then the wheel, then adding a wheel symbol or
// joining. A last character typed in the same frame as Enter is therefore counted before the code
// is tested for completeness.
void StepJoinPage(OnlineLobby& lobby, const OnlineLobbyInput& in, OnlineLobbyOutcome& o)
{
    // Typed characters first; a letter key's own action (A, D, W, S move on the other
    // pages) means nothing here.
    for (int32_t i = 0; i < in.typedCount; i++) {
        const char c = CodeSymbol(in.typed[i]);
        if (c != 0) AddSymbol(lobby, c);
    }
    if (in.erase || in.padErase || in.padLeft) {
        // With nothing left to erase, the pad's erase button leaves the page instead. Backspace
        // and d-pad left have no such second meaning and simply do nothing on an empty code.
        if (in.padErase && lobby.typedCount == 0) {
            GoTo(lobby, ONLINE_PAGE_CHOICE, ONLINE_ROW_JOIN);
            return;
        }
        EraseSymbol(lobby);
    }
    // Adding RELAY_CODE_SYMBOLS - 1 steps back by one without going negative, so up from symbol 0
    // reaches the last one. The wheel keeps its place after a symbol is added.
    if (in.padUp) lobby.wheel = (lobby.wheel + RELAY_CODE_SYMBOLS - 1) % RELAY_CODE_SYMBOLS;
    if (in.padDown) lobby.wheel = (lobby.wheel + 1) % RELAY_CODE_SYMBOLS;
    const int32_t complete = lobby.typedCount == RELAY_CODE_LENGTH;
    // On an incomplete code the pad's accept adds the wheel's symbol and ends the step, so the
    // press that fills the last place does not also join; that takes another press. Keyboard
    // confirm does nothing until the code is complete.
    if ((in.padAccept || in.padRight) && !complete) {
        AddSymbol(lobby, RELAY_CODE_ALPHABET[lobby.wheel]);
        return;
    }
    if ((in.menu.confirm || in.padAccept) && complete) {
        Chosen(o);
        o.request = ONLINE_REQUEST_JOIN;
        // The typed text is converted but not cleared, so after a failure or a cancel the join
        // page shows it again and the player can correct one symbol.
        o.code = RelayCodeFromText(lobby.typed);
        lobby.message = -1;
        GoTo(lobby, ONLINE_PAGE_JOINING, 0);
    }
}

}  // namespace

// Returns to the first page with no codes and no message. The mode, world, skill and wheel
// position are left alone, so the host's last settings survive a reset.
void ResetOnlineLobby(OnlineLobby& lobby)
{
    GoTo(lobby, ONLINE_PAGE_CHOICE, ONLINE_ROW_HOST);
    lobby.typedCount = 0;
    lobby.typed[0] = 0;
    lobby.roomCode[0] = 0;
    lobby.message = -1;
}

// The answer to a host request. The letters are copied one by one and terminated here; a non-empty
// roomCode is what makes the waiting page show the code instead of the connecting text.
void OnlineLobbyShowCode(OnlineLobby& lobby, const RelayCode& code)
{
    for (int32_t i = 0; i < RELAY_CODE_LENGTH; i++) lobby.roomCode[i] = code.letters[i];
    lobby.roomCode[RELAY_CODE_LENGTH] = 0;
    GoTo(lobby, ONLINE_PAGE_WAITING, 0);
}

// Steps back from a waiting page to the page that made the request, so the player can try again at
// once. On other pages the page stays and just the message appears.
void OnlineLobbyFail(OnlineLobby& lobby, int32_t textId)
{
    lobby.message = textId;
    if (lobby.page == ONLINE_PAGE_JOINING) {
        GoTo(lobby, ONLINE_PAGE_JOIN, 0);
    } else if (lobby.page == ONLINE_PAGE_WAITING) {
        GoTo(lobby, ONLINE_PAGE_HOST, HOST_ROW_START);
    }
    lobby.roomCode[0] = 0;
}

// One frame of rules: lobby is changed in place, while anything outside it (state, menu choices,
// sound, network request) is returned in the outcome for the caller to carry out. Back is handled
// first and ends the frame, so a confirm pressed together with it is ignored.
OnlineLobbyOutcome StepOnlineLobby(OnlineLobby& lobby, const MenuChoices& choices,
                                   const OnlineLobbyInput& in)
{
    OnlineLobbyOutcome o;
    const MenuInput& m = in.menu;

    // Escape (or B, but on the join page B erases first) goes one page back; from the
    // first page to the menu, from a wait it cancels the request.
    const int32_t back = m.back && !(lobby.page == ONLINE_PAGE_JOIN && in.padErase);
    if (back) {
        lobby.message = -1;
        switch (lobby.page) {
        case ONLINE_PAGE_CHOICE: {
            // choices is read-only here, so the page the menu opens on is changed through the
            // transition.
            MenuChoices& c = ChangeChoices(o.transition, choices);
            c.page = MENU_PAGE_MAIN;
            o.transition.next = STATE_MENU;
            o.transition.waitForRelease = 1;
            break;
        }
        case ONLINE_PAGE_HOST: GoTo(lobby, ONLINE_PAGE_CHOICE, ONLINE_ROW_HOST); break;
        case ONLINE_PAGE_JOIN: GoTo(lobby, ONLINE_PAGE_CHOICE, ONLINE_ROW_JOIN); break;
        case ONLINE_PAGE_WAITING:
            o.request = ONLINE_REQUEST_CANCEL;
            lobby.roomCode[0] = 0;
            GoTo(lobby, ONLINE_PAGE_HOST, HOST_ROW_START);
            break;
        case ONLINE_PAGE_JOINING:
            o.request = ONLINE_REQUEST_CANCEL;
            GoTo(lobby, ONLINE_PAGE_JOIN, 0);
            break;
        default: break;
        }
        return o;
    }

    if (lobby.page == ONLINE_PAGE_JOIN) {
        StepJoinPage(lobby, in, o);
        return o;
    }
    // While a request is pending, back is the one input that counts. Otherwise OnlineLobbyShowCode
    // or OnlineLobbyFail moves the lobby on.
    if (lobby.page != ONLINE_PAGE_CHOICE && lobby.page != ONLINE_PAGE_HOST) return o;

    const int32_t rows = RowCount(lobby.page);
    if (m.up) lobby.selection = (lobby.selection + rows - 1) % rows;
    if (m.down) lobby.selection = (lobby.selection + 1) % rows;
    if (lobby.page == ONLINE_PAGE_HOST && (m.left || m.right)) {
        // Right gives +1 and left -1.
        StepHostValue(lobby, m.right - m.left);
    }
    if (!m.confirm) return o;

    if (lobby.page == ONLINE_PAGE_CHOICE) {
        Chosen(o);
        lobby.message = -1;
        switch (lobby.selection) {
        // The selection starts on the start row, so a host who is happy with the current settings
        // needs just one more confirm.
        case ONLINE_ROW_HOST: GoTo(lobby, ONLINE_PAGE_HOST, HOST_ROW_START); break;
        case ONLINE_ROW_JOIN:
            // Choosing to join starts with an empty code, unlike coming back from a failed or
            // cancelled attempt, which keeps it.
            lobby.typedCount = 0;
            lobby.typed[0] = 0;
            GoTo(lobby, ONLINE_PAGE_JOIN, 0);
            break;
        default: {
            MenuChoices& c = ChangeChoices(o.transition, choices);
            c.page = MENU_PAGE_MAIN;
            o.transition.next = STATE_MENU;
            break;
        }
        }
        return o;
    }
    // The host's page: a value row steps its value, START asks for the room.
    Chosen(o);
    switch (lobby.selection) {
    case HOST_ROW_START:
        lobby.message = -1;
        o.request = ONLINE_REQUEST_HOST;
        // Emptied before waiting, or a code from an earlier room would be shown until the new one
        // arrives.
        lobby.roomCode[0] = 0;
        GoTo(lobby, ONLINE_PAGE_WAITING, 0);
        break;
    case HOST_ROW_BACK: GoTo(lobby, ONLINE_PAGE_CHOICE, ONLINE_ROW_HOST); break;
    // Confirm on a value row works like right, so hard wraps round to easy.
    default: StepHostValue(lobby, 1); break;
    }
    return o;
}

//----------------------------------------------------------------------------------
// Edge and drawing
//----------------------------------------------------------------------------------
OnlineLobbyInput ReadOnlineLobbyInput(const ScreenDevices& d)
{
    OnlineLobbyInput in;
    in.menu = MenuKeysFromDevices(d);
    // At most eight characters are taken from one frame; later ones are dropped.
    for (int32_t i = 0; i < d.typedCount && i < 8; i++) in.typed[in.typedCount++] = d.typed[i];
    in.erase = ScreenKeyPressed(d, KEY_BACKSPACE);
    // Kept apart from menu.confirm, which the keyboard sets too: on an incomplete code the pad's
    // press must add a symbol while Enter must not.
    in.padAccept = ActionButtonPressed(d, ACTION_CONFIRM);
    in.padErase = ScreenPadPressed(d, GAMEPAD_BUTTON_RIGHT_FACE_RIGHT);
    in.padLeft = ScreenPadPressed(d, GAMEPAD_BUTTON_LEFT_FACE_LEFT);
    in.padRight = ScreenPadPressed(d, GAMEPAD_BUTTON_LEFT_FACE_RIGHT);
    in.padUp = ScreenPadPressed(d, GAMEPAD_BUTTON_LEFT_FACE_UP);
    in.padDown = ScreenPadPressed(d, GAMEPAD_BUTTON_LEFT_FACE_DOWN);
    // On the join page the letter keys type; the arrows would move nothing there.
    if (in.typedCount > 0) {
        in.menu.left = in.menu.right = in.menu.up = in.menu.down = 0;
    }
    return in;
}

// Keeps the address of background, not a copy, so the caller's texture must outlive the lobby.
// Without a font sheet textsEnabled is not set, and the drawing functions then skip their texts.
void InitOnlineLobby(OnlineLobby& lobby, const TextureSet& textures, const Texture2D& background)
{
    lobby.background = &background;
    if (textures.fontLoaded) {
        MakeBitmapFont(lobby.font, textures.font);
        lobby.textsEnabled = 1;
    }
}

namespace {

// 320 is the middle of the 640-pixel canvas; a text 100 pixels wide starts at x 270.
void Centred(const BitmapFont& font, const char* text, int y, Color colour)
{
    DrawBitmapText(font, text, 320 - MeasureBitmapText(font, text) / 2, y, colour);
}

// One row: highlighted when selected; a value row shows "label: < value >".
void Row(const OnlineLobby& lobby, int32_t row, const char* label, const char* value)
{
    const int y = ONLINE_FIRST_ROW_Y + row * ONLINE_ROW_STEP;
    const int selected = lobby.selection == row;
    if (selected) {
        const Rectangle bar = {(float)ONLINE_ROW_LEFT, (float)(y - 6),
                               (float)(ONLINE_ROW_RIGHT - ONLINE_ROW_LEFT), 28.0f};
        DrawRectangleRounded(bar, 0.4f, 6, Color{80, 70, 160, 200});
    }
    const Color colour = selected ? WHITE : Color{190, 190, 210, 255};
    // Rows without a value are plain actions and are centred as a single text.
    if (value == nullptr) {
        Centred(lobby.font, label, y, colour);
        return;
    }
    DrawBitmapText(lobby.font, label, ONLINE_LABEL_X, y, colour);
    const int w = MeasureBitmapText(lobby.font, value);
    DrawBitmapText(lobby.font, "<", ONLINE_ARROW_LEFT_X, y, colour);
    // The value is centred between arrows at fixed places, so they do not jump when its width
    // changes.
    DrawBitmapText(lobby.font, value, ONLINE_VALUE_CENTRE - w / 2, y, colour);
    DrawBitmapText(lobby.font, ">", ONLINE_ARROW_RIGHT_X, y, colour);
}

// Treats unexpected values as medium, as SkillIndex does, so the text shown agrees with the value
// that stepping starts from.
const char* SkillText(int32_t skill)
{
    return LocalText(skill == 1 ? TEXT_MENU_EASY
                                : (skill == 4 ? TEXT_MENU_HARD : TEXT_MENU_MEDIUM));
}

// The code as five boxes: the symbols so far, the pad's wheel symbol in the next box.
void CodeBoxes(const OnlineLobby& lobby, const char* code, int32_t count, int32_t wheel, int y)
{
    const int box = 44, gap = 12;
    // Centres the row of boxes on the canvas: five boxes take 5 * 44 + 4 * 12 = 268 pixels, so the
    // first starts at 320 - 134 = 186.
    const int left = 320 - (RELAY_CODE_LENGTH * box + (RELAY_CODE_LENGTH - 1) * gap) / 2;
    for (int32_t i = 0; i < RELAY_CODE_LENGTH; i++) {
        const int x = left + i * (box + gap);
        const Rectangle r = {(float)x, (float)y, (float)box, (float)box};
        DrawRectangleRounded(r, 0.2f, 4, Color{20, 16, 50, 220});
        DrawRectangleRoundedLinesEx(r, 0.2f, 4, 1.0f, Color{200, 200, 255, 220});
        // A two-character buffer, because the text functions take a terminated string. It stays
        // empty for places after the next one, which then show just their box.
        char one[2] = {0, 0};
        Color colour = WHITE;
        if (i < count) {
            one[0] = code[i];
        } else if (i == count && wheel >= 0) {
            one[0] = RELAY_CODE_ALPHABET[wheel];
            colour = Color{140, 140, 170, 255};
        }
        if (one[0] != 0) {
            DrawBitmapText(lobby.font, one, x + box / 2 - MeasureBitmapText(lobby.font, one) / 2,
                           y + 14, colour);
        }
    }
}

}  // namespace

void DrawOnlineLobby(const OnlineLobby& lobby)
{
    ClearBackground(Color{0, 0, 0, 255});
    // An id of 0 is a raylib texture that was not loaded; the page is then drawn on plain black.
    if (lobby.background != nullptr && lobby.background->id != 0) {
        DrawTexture(*lobby.background, 0, 0, WHITE);
    }
    const Rectangle panel = {(float)ONLINE_PANEL_LEFT, 24.0f,
                             (float)(ONLINE_PANEL_RIGHT - ONLINE_PANEL_LEFT), 420.0f};
    DrawRectangleRounded(panel, 0.06f, 6, Color{0, 0, 0, 190});
    if (!lobby.textsEnabled) return;
    const BitmapFont& f = lobby.font;
    Centred(f, LocalText(TEXT_ONLINE_TITLE), ONLINE_TITLE_Y, WHITE);
    const Color dim = {190, 190, 210, 255};
    switch (lobby.page) {
    case ONLINE_PAGE_CHOICE:
        Row(lobby, ONLINE_ROW_HOST, LocalText(TEXT_ONLINE_HOST), nullptr);
        Row(lobby, ONLINE_ROW_JOIN, LocalText(TEXT_ONLINE_JOIN), nullptr);
        Row(lobby, ONLINE_ROW_BACK, LocalText(TEXT_BACK), nullptr);
        break;
    case ONLINE_PAGE_HOST:
        Row(lobby, HOST_ROW_MODE, LocalText(TEXT_ONLINE_MODE),
            LocalText(lobby.duel ? TEXT_ONLINE_DUEL : TEXT_ONLINE_COOP));
        Row(lobby, HOST_ROW_WORLD, LocalText(TEXT_ONLINE_WORLD),
            LocalText(lobby.world ? TEXT_MENU_ARCADE : TEXT_MENU_SPACE));
        Row(lobby, HOST_ROW_SKILL, LocalText(TEXT_ONLINE_SKILL), SkillText(lobby.skill));
        Row(lobby, HOST_ROW_START, LocalText(TEXT_ONLINE_START), nullptr);
        Row(lobby, HOST_ROW_BACK, LocalText(TEXT_BACK), nullptr);
        break;
    case ONLINE_PAGE_WAITING:
        if (lobby.roomCode[0] != 0) {
            Centred(f, LocalText(TEXT_ONLINE_ROOM_CODE), 130, dim);
            CodeBoxes(lobby, lobby.roomCode, RELAY_CODE_LENGTH, -1, 170);
            Centred(f, LocalText(TEXT_ONLINE_TELL_CODE), 240, dim);
            Centred(f, LocalText(TEXT_ONLINE_WAITING_P2), 300, WHITE);
        } else {
            Centred(f, LocalText(TEXT_ONLINE_CONNECTING), 200, WHITE);
        }
        break;
    case ONLINE_PAGE_JOIN:
        Centred(f, LocalText(TEXT_ONLINE_TYPE_CODE), 130, WHITE);
        // The wheel's symbol is previewed in dimmer colour while a place is free; -1 turns the
        // preview off once the code is full.
        CodeBoxes(lobby, lobby.typed, lobby.typedCount,
                  lobby.typedCount < RELAY_CODE_LENGTH ? lobby.wheel : -1, 170);
        Centred(f, LocalText(TEXT_ONLINE_PAD_HINT), 260, dim);
        break;
    case ONLINE_PAGE_JOINING: Centred(f, LocalText(TEXT_ONLINE_CONNECTING), 200, WHITE); break;
    default: break;
    }
    // -1 means no message; any other value is a text id, 0 included.
    if (lobby.message >= 0)
        Centred(f, LocalText(lobby.message), ONLINE_MESSAGE_Y, Color{255, 170, 150, 255});
}

// A box centred on (320, 220) and sized to the wider of its texts. hint may be null, which gives a
// box 48 high instead of 80. With a hint the box starts at 220 - 40 = 180, the line at 193 and the
// hint at 226.
void DrawOnlineBanner(const OnlineLobby& lobby, const char* line, const char* hint)
{
    if (!lobby.textsEnabled) return;
    const int lw = MeasureBitmapText(lobby.font, line);
    const int hw = hint != nullptr ? MeasureBitmapText(lobby.font, hint) : 0;
    const int w = (lw > hw ? lw : hw) + 2 * ONLINE_BANNER_MARGIN;
    const int h = hint != nullptr ? 80 : 48;
    const Rectangle box = {(float)(320 - w / 2), (float)(220 - h / 2), (float)w, (float)h};
    DrawRectangleRounded(box, 0.2f, 6, Color{10, 8, 30, 225});
    DrawRectangleRoundedLinesEx(box, 0.2f, 6, 1.0f, Color{220, 220, 255, 200});
    Centred(lobby.font, line, (int)box.y + 13, WHITE);
    if (hint != nullptr) Centred(lobby.font, hint, (int)box.y + 46, Color{190, 190, 210, 255});
}

// The box grows with the text, 12 pixels wider than it, and ends at y 478, just inside the
// 480-pixel canvas.
void DrawOnlineCorner(const OnlineLobby& lobby, const char* line)
{
    if (!lobby.textsEnabled) return;
    const int w = MeasureBitmapText(lobby.font, line);
    DrawRectangleRounded(Rectangle{4.0f, 452.0f, (float)(w + 12), 26.0f}, 0.4f, 6,
                         Color{0, 0, 0, 170});
    DrawBitmapText(lobby.font, line, ONLINE_CORNER_X, 454, Color{200, 230, 255, 255});
}
