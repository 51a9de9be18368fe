// online_lobby.h — the online page of the menu (STATE_ONLINE), reached with "online" on
// the menu's first page (the line under its buttons, the O key or the pad's SELECT):
// HOST or JOIN. Host: the choices of a two-player game (co-op or duel, world 0 or 1,
// skill), then START asks the relay for a room, and the page shows the room's code and
// waits for player 2. Join: the five symbols of a code typed on the keyboard (letters as
// characters, Backspace erases) or with the pad's letter wheel (up and down turn it, A
// or right takes the symbol, B or left erases), then Enter or A asks to join.
//
// The rules run on a snapshot (StepOnlineLobby, no window); what needs the network comes
// back as a request, which the dispatcher hands to the online game (online_play.h), and
// what the network answers comes back through OnlineLobbyShowCode / OnlineLobbyFail.
#pragma once

#include <cstdint>  // int32_t

#include "net/relay_envelope.h"         // RelayCode, RELAY_CODE_LENGTH, RELAY_CODE_ALPHABET
#include "render/bitmap_font.h"         // BitmapFont
#include "screens/main_menu.h"          // MenuInput
#include "screens/screen_transition.h"  // ScreenTransition

struct TextureSet;
struct ScreenDevices;
struct InputFrame;

enum OnlineLobbyPage : int32_t {
    ONLINE_PAGE_CHOICE = 0,  // HOST, JOIN, BACK
    ONLINE_PAGE_HOST,        // game, world, skill, START, BACK
    ONLINE_PAGE_WAITING,     // the host's room code, waiting for player 2
    ONLINE_PAGE_JOIN,        // the code typed
    ONLINE_PAGE_JOINING,     // the guest asked, waiting for the relay
};

enum OnlineChoiceRow : int32_t {
    ONLINE_ROW_HOST = 0,
    ONLINE_ROW_JOIN,
    ONLINE_ROW_BACK,
    ONLINE_CHOICE_ROWS
};
enum OnlineHostRow : int32_t {
    HOST_ROW_MODE = 0,
    HOST_ROW_WORLD,
    HOST_ROW_SKILL,
    HOST_ROW_START,
    HOST_ROW_BACK,
    HOST_ROWS,
};

// One process-wide instance; its choices persist across visits like the menu's.
struct OnlineLobby {
    BitmapFont font = {};
    int32_t textsEnabled = 0;
    const Texture2D* background = nullptr;  // the menu's picture, not owned
    int32_t page = ONLINE_PAGE_CHOICE;
    int32_t selection = 0;                   // the row of the page
    int32_t duel = 0;                        // 0 co-op, 1 duel
    int32_t world = 0;                       // 0 or 1
    int32_t skill = 2;                       // 1, 2 or 4
    char typed[RELAY_CODE_LENGTH + 1] = {};  // the join page's symbols so far
    int32_t typedCount = 0;
    int32_t wheel = 0;  // the pad's symbol, an index into RELAY_CODE_ALPHABET
    char roomCode[RELAY_CODE_LENGTH + 1] = {};  // the host's room, once the relay gave it
    int32_t message = -1;  // a text id shown under the page (why it came back), -1 none
};

// The devices of one frame as the page reads them.
struct OnlineLobbyInput {
    MenuInput menu;         // arrows, confirm, back (MenuKeysFromDevices)
    int32_t typed[8] = {};  // characters typed this frame
    int32_t typedCount = 0;
    int32_t erase = 0;      // Backspace pressed
    int32_t padAccept = 0;  // the pad's A or START (the wheel's symbol is taken)
    int32_t padErase = 0;   // the pad's B
    int32_t padLeft = 0;    // the pad's d-pad (the wheel's moves come from it alone)
    int32_t padRight = 0;
    int32_t padUp = 0;
    int32_t padDown = 0;
};

enum OnlineRequest : int32_t {
    ONLINE_REQUEST_NONE = 0,
    ONLINE_REQUEST_HOST,    // make a room for the game of lobby.duel / world / skill
    ONLINE_REQUEST_JOIN,    // join the room of code
    ONLINE_REQUEST_CANCEL,  // leave the room asked for (the link closes)
};

struct OnlineLobbyOutcome {
    ScreenTransition transition;  // to the menu, a sound, a release
    int32_t request = ONLINE_REQUEST_NONE;
    RelayCode code;  // with ONLINE_REQUEST_JOIN
};

// One frame of the page's rules.
OnlineLobbyOutcome StepOnlineLobby(OnlineLobby& lobby, const MenuChoices& choices,
                                   const OnlineLobbyInput& input);

// The relay gave the host its room: the waiting page shows the code.
void OnlineLobbyShowCode(OnlineLobby& lobby, const RelayCode& code);
// The request failed (the relay not reached, no such room, ...): back to the page it
// came from, with the text id shown under it.
void OnlineLobbyFail(OnlineLobby& lobby, int32_t textId);
// The page as a new visit finds it (the first page, the code typed so far cleared).
void ResetOnlineLobby(OnlineLobby& lobby);

// The snapshot from the frame's devices (the edge; no pointer on these pages).
OnlineLobbyInput ReadOnlineLobbyInput(const ScreenDevices& devices);

// Start-up, after the main menu (whose background it shows).
void InitOnlineLobby(OnlineLobby& lobby, const TextureSet& textures, const Texture2D& background);

// The draw, inside the canvas.
void DrawOnlineLobby(const OnlineLobby& lobby);
// Over the online game: a line (and a smaller hint under it, or null) in a box at the
// middle of the playfield, and this machine's player in the top corner.
void DrawOnlineBanner(const OnlineLobby& lobby, const char* line, const char* hint);
void DrawOnlineCorner(const OnlineLobby& lobby, const char* line);

// Layout, canvas pixels (shared with the test that checks every language fits).
constexpr int32_t ONLINE_PANEL_LEFT = 40;  // the dark panel: 40..600, lines centred on it
constexpr int32_t ONLINE_PANEL_RIGHT = 600;
constexpr int32_t ONLINE_ROW_LEFT = 60;  // a row's highlight; centred rows stay inside it
constexpr int32_t ONLINE_ROW_RIGHT = 580;
constexpr int32_t ONLINE_LABEL_X = 80;         // a value row's label ...
constexpr int32_t ONLINE_ARROW_LEFT_X = 360;   // ... ends before "<"
constexpr int32_t ONLINE_ARROW_RIGHT_X = 566;  // ">"
constexpr int32_t ONLINE_VALUE_CENTRE = 470;   // the value, centred between the arrows
constexpr int32_t ONLINE_BANNER_MARGIN = 20;   // the banner box over the game: text + 2 x 20
constexpr int32_t ONLINE_CORNER_X = 10;        // "you: player N", bottom left
constexpr int32_t ONLINE_TITLE_Y = 40;
constexpr int32_t ONLINE_FIRST_ROW_Y = 150;
constexpr int32_t ONLINE_ROW_STEP = 40;
constexpr int32_t ONLINE_MESSAGE_Y = 400;
