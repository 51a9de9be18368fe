// online_lobby_test.cpp — the online page's rules fed as a player's hands feed them: a
// real keyboard gives a key and its character in the same frame (so A, D, S and W type
// on the join page instead of moving), the pad turns a letter wheel; the host's choices,
// its request, the waits and their cancels; the menu's way in; and the relay's address
// read from korvane.ini's text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "screens/main_menu.h"
#include "screens/online_lobby.h"
#include "screens/online_play.h"

namespace {

// One frame of devices.
struct Frame {
    int32_t key = 0;      // a raylib key that went down, 0 none
    int32_t typed = 0;    // the character it typed, 0 none
    int32_t button = -1;  // a gamepad-0 button that went down, -1 none
};

Frame Char(char c)
{
    // The key of a letter or digit is its upper-case ASCII code in raylib.
    const int32_t key = (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
    return {key, c, -1};
}
Frame Key(int32_t key)
{
    return {key, 0, -1};
}
Frame Pad(int32_t button)
{
    return {0, 0, button};
}
std::vector<Frame> Typed(const char* text)
{
    std::vector<Frame> frames;
    for (const char* p = text; *p; p++) frames.push_back(Char(*p));
    return frames;
}

ScreenDevices Devices(const Frame& f)
{
    ScreenDevices d;
    if (f.key != 0) d.keys[d.keyCount++] = f.key;
    if (f.typed != 0) d.typed[d.typedCount++] = f.typed;
    d.padAvailable = 1;
    if (f.button >= 0) d.padPressed[f.button] = 1;
    return d;
}

struct LobbyRun {
    OnlineLobby lobby;
    MenuChoices choices;
    OnlineLobbyOutcome last;
    std::vector<OnlineLobbyOutcome> requests;  // every outcome that asked for something

    void Play(const std::vector<Frame>& frames)
    {
        for (const Frame& f : frames) {
            last = StepOnlineLobby(lobby, choices, OnlineLobbyKeys(Devices(f)));
            if (last.request != ONLINE_REQUEST_NONE) requests.push_back(last);
        }
    }
};

// The join page, reached as a player does: Down to JOIN, Enter.
LobbyRun AtJoinPage()
{
    LobbyRun r;
    ResetOnlineLobby(r.lobby);
    r.Play({Key(KEY_DOWN), Key(KEY_ENTER)});
    EXPECT_EQ(r.lobby.page, ONLINE_PAGE_JOIN);
    return r;
}

std::vector<Frame> operator+(std::vector<Frame> a, const std::vector<Frame>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(OnlineLobby, TheCodeTypedOnTheKeyboard)
{
    struct Case {
        const char* what;
        std::vector<Frame> frames;
        const char* typed;   // the code as the page holds it afterwards
        int32_t page;        // the page afterwards
        const char* joined;  // the code of the join request, or null for none
    } cases[] = {
        {"lower case typed as capitals, Enter joins",
         Typed("k7mzq") + std::vector<Frame>{Key(KEY_ENTER)}, "K7MZQ", ONLINE_PAGE_JOINING,
         "K7MZQ"},
        {"the letters that move elsewhere type here", Typed("wasdw"), "WASDW", ONLINE_PAGE_JOIN,
         nullptr},
        {"look-alikes and signs are not taken", Typed("oi01-.") + Typed("23456"), "23456",
         ONLINE_PAGE_JOIN, nullptr},
        {"Backspace erases the last",
         Typed("ab") + std::vector<Frame>{Key(KEY_BACKSPACE)} + Typed("c"), "AC", ONLINE_PAGE_JOIN,
         nullptr},
        {"a sixth symbol is not taken", Typed("abcdef"), "ABCDE", ONLINE_PAGE_JOIN, nullptr},
        {"Enter before the fifth does nothing", Typed("abcd") + std::vector<Frame>{Key(KEY_ENTER)},
         "ABCD", ONLINE_PAGE_JOIN, nullptr},
        {"Space typed is no symbol, and joins a full code",
         Typed("hjk89") + std::vector<Frame>{Char(' ')}, "HJK89", ONLINE_PAGE_JOINING, "HJK89"},
        {"Escape goes back to the first page", Typed("ab") + std::vector<Frame>{Key(KEY_ESCAPE)},
         "AB", ONLINE_PAGE_CHOICE, nullptr},
    };
    for (const Case& c : cases) {
        LobbyRun r = AtJoinPage();
        r.Play(c.frames);
        EXPECT_STREQ(r.lobby.typed, c.typed) << c.what;
        EXPECT_EQ(r.lobby.page, c.page) << c.what;
        if (c.joined == nullptr) {
            EXPECT_TRUE(r.requests.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(r.requests.size(), 1u) << c.what;
        EXPECT_EQ(r.requests[0].request, ONLINE_REQUEST_JOIN) << c.what;
        EXPECT_EQ(std::string(r.requests[0].code.letters, RELAY_CODE_LENGTH), c.joined) << c.what;
    }
}

TEST(OnlineLobby, TheCodeTurnedOnThePadsWheel)
{
    const Frame up = Pad(GAMEPAD_BUTTON_LEFT_FACE_UP), down = Pad(GAMEPAD_BUTTON_LEFT_FACE_DOWN);
    const Frame a = Pad(GAMEPAD_BUTTON_RIGHT_FACE_DOWN), b = Pad(GAMEPAD_BUTTON_RIGHT_FACE_RIGHT);
    const Frame right = Pad(GAMEPAD_BUTTON_LEFT_FACE_RIGHT);
    struct Case {
        const char* what;
        std::vector<Frame> frames;
        const char* typed;
        int32_t page;
        int32_t joins;
    } cases[] = {
        {"down twice and A take the third symbol", {down, down, a}, "C", ONLINE_PAGE_JOIN, 0},
        {"up from the first wraps to the last", {up, a}, "9", ONLINE_PAGE_JOIN, 0},
        {"right takes the symbol too", {down, right, right}, "BB", ONLINE_PAGE_JOIN, 0},
        {"B erases", {a, a, b}, "A", ONLINE_PAGE_JOIN, 0},
        {"B with nothing typed goes back", {b}, "", ONLINE_PAGE_CHOICE, 0},
        {"A on a full code joins", {a, a, a, a, a, a}, "AAAAA", ONLINE_PAGE_JOINING, 1},
    };
    for (const Case& c : cases) {
        LobbyRun r = AtJoinPage();
        r.Play(c.frames);
        EXPECT_STREQ(r.lobby.typed, c.typed) << c.what;
        EXPECT_EQ(r.lobby.page, c.page) << c.what;
        EXPECT_EQ(static_cast<int32_t>(r.requests.size()), c.joins) << c.what;
    }
}

TEST(OnlineLobby, TheHostsChoicesAndItsRequest)
{
    LobbyRun r;
    ResetOnlineLobby(r.lobby);
    r.Play({Key(KEY_ENTER)});  // HOST
    ASSERT_EQ(r.lobby.page, ONLINE_PAGE_HOST);
    EXPECT_EQ(r.lobby.selection, HOST_ROW_START);
    struct Case {
        const char* what;
        std::vector<Frame> frames;
        int32_t duel, world, skill;
    } cases[] = {
        {"up three rows to the game: right makes it a duel",
         {Key(KEY_UP), Key(KEY_UP), Key(KEY_UP), Key(KEY_RIGHT)},
         1,
         0,
         2},
        {"down to the world: Enter steps it", {Key(KEY_DOWN), Key(KEY_ENTER)}, 1, 1, 2},
        {"down to the skill: right to hard", {Key(KEY_DOWN), Key(KEY_RIGHT)}, 1, 1, 4},
        {"right again wraps to easy", {Key(KEY_RIGHT)}, 1, 1, 1},
        {"left wraps back to hard", {Key(KEY_LEFT)}, 1, 1, 4},
        {"left twice steps down through medium to easy", {Key(KEY_LEFT), Key(KEY_LEFT)}, 1, 1, 1},
    };
    for (const Case& c : cases) {
        r.Play(c.frames);
        EXPECT_EQ(r.lobby.duel, c.duel) << c.what;
        EXPECT_EQ(r.lobby.world, c.world) << c.what;
        EXPECT_EQ(r.lobby.skill, c.skill) << c.what;
    }
    EXPECT_TRUE(r.requests.empty());
    r.Play({Key(KEY_DOWN), Key(KEY_ENTER)});  // START
    ASSERT_EQ(r.requests.size(), 1u);
    EXPECT_EQ(r.requests[0].request, ONLINE_REQUEST_HOST);
    EXPECT_EQ(r.lobby.page, ONLINE_PAGE_WAITING);
    EXPECT_EQ(r.lobby.roomCode[0], 0);  // "connecting" until the relay answers
    OnlineLobbyShowCode(r.lobby, RelayCodeFromText("QR7ZX"));
    EXPECT_STREQ(r.lobby.roomCode, "QR7ZX");
    // Escape while waiting cancels the room and goes back to the choices.
    r.Play({Key(KEY_ESCAPE)});
    ASSERT_EQ(r.requests.size(), 2u);
    EXPECT_EQ(r.requests[1].request, ONLINE_REQUEST_CANCEL);
    EXPECT_EQ(r.lobby.page, ONLINE_PAGE_HOST);
    EXPECT_EQ(r.lobby.roomCode[0], 0);
}

// A click at a canvas point (as the edge fills the pointer fields).
OnlineLobbyInput Click(int32_t x, int32_t y)
{
    OnlineLobbyInput in;
    in.menu.pointerInside = 1;
    in.menu.pointerMoved = 1;
    in.menu.click = 1;
    in.menu.pointerX = x;
    in.menu.pointerY = y;
    return in;
}

int32_t RowY(int32_t row)
{
    return ONLINE_FIRST_ROW_Y + row * ONLINE_ROW_STEP + 4;
}

TEST(OnlineLobby, ThePointerOnTheRows)
{
    OnlineLobby lobby;
    ResetOnlineLobby(lobby);
    const MenuChoices choices;
    // Between two rows nothing is hit; on JOIN a click opens the join page.
    EXPECT_EQ(OnlineRowAt(320, RowY(0) + ONLINE_ROW_HEIGHT, ONLINE_CHOICE_ROWS), -1);
    EXPECT_EQ(OnlineRowAt(ONLINE_ROW_LEFT - 1, RowY(1), ONLINE_CHOICE_ROWS), -1);
    StepOnlineLobby(lobby, choices, Click(320, RowY(ONLINE_ROW_JOIN)));
    EXPECT_EQ(lobby.page, ONLINE_PAGE_JOIN);
    ResetOnlineLobby(lobby);
    StepOnlineLobby(lobby, choices, Click(320, RowY(ONLINE_ROW_HOST)));
    ASSERT_EQ(lobby.page, ONLINE_PAGE_HOST);
    struct Case {
        const char* what;
        int32_t x, row;
        int32_t duel, world, skill;
    } cases[] = {
        {"the game's value, right half: a duel", ONLINE_VALUE_CENTRE + 20, HOST_ROW_MODE, 1, 0, 2},
        {"the world's label: a step on", ONLINE_LABEL_X + 5, HOST_ROW_WORLD, 1, 1, 2},
        {"the skill's value, left half: a step back", ONLINE_VALUE_CENTRE - 20, HOST_ROW_SKILL, 1,
         1, 1},
    };
    for (const Case& c : cases) {
        const OnlineLobbyOutcome o = StepOnlineLobby(lobby, choices, Click(c.x, RowY(c.row)));
        EXPECT_EQ(o.request, ONLINE_REQUEST_NONE) << c.what;
        EXPECT_EQ(lobby.selection, c.row) << c.what;
        EXPECT_EQ(lobby.duel, c.duel) << c.what;
        EXPECT_EQ(lobby.world, c.world) << c.what;
        EXPECT_EQ(lobby.skill, c.skill) << c.what;
    }
    // A pointer that only rests does not take the row a key chose.
    OnlineLobbyInput resting = Click(320, RowY(HOST_ROW_BACK));
    resting.menu.click = 0;
    resting.menu.pointerMoved = 0;
    StepOnlineLobby(lobby, choices, resting);
    EXPECT_EQ(lobby.selection, HOST_ROW_SKILL);
    const OnlineLobbyOutcome start =
        StepOnlineLobby(lobby, choices, Click(320, RowY(HOST_ROW_START)));
    EXPECT_EQ(start.request, ONLINE_REQUEST_HOST);
}

TEST(OnlineLobby, FailuresAndTheWayOut)
{
    // A join the relay refuses: back on the join page, the code kept, the reason shown.
    LobbyRun r = AtJoinPage();
    r.Play(Typed("abcde") + std::vector<Frame>{Key(KEY_ENTER)});
    ASSERT_EQ(r.lobby.page, ONLINE_PAGE_JOINING);
    OnlineLobbyFail(r.lobby, TEXT_ONLINE_NO_ROOM);
    EXPECT_EQ(r.lobby.page, ONLINE_PAGE_JOIN);
    EXPECT_EQ(r.lobby.message, TEXT_ONLINE_NO_ROOM);
    EXPECT_STREQ(r.lobby.typed, "ABCDE");
    // A host whose relay cannot be reached: back to its choices.
    LobbyRun h;
    ResetOnlineLobby(h.lobby);
    h.Play({Key(KEY_ENTER), Key(KEY_ENTER)});
    ASSERT_EQ(h.lobby.page, ONLINE_PAGE_WAITING);
    OnlineLobbyFail(h.lobby, TEXT_ONLINE_NO_SERVER);
    EXPECT_EQ(h.lobby.page, ONLINE_PAGE_HOST);
    EXPECT_EQ(h.lobby.message, TEXT_ONLINE_NO_SERVER);
    // Escape on the first page, and BACK, lead to the menu's first page.
    for (const std::vector<Frame>& way :
         {std::vector<Frame>{Key(KEY_ESCAPE)},
          std::vector<Frame>{Key(KEY_DOWN), Key(KEY_DOWN), Key(KEY_ENTER)}}) {
        LobbyRun m;
        ResetOnlineLobby(m.lobby);
        m.choices.page = MENU_PAGE_SKILL;
        m.Play(way);
        EXPECT_EQ(m.last.transition.next, STATE_MENU);
        EXPECT_EQ(ChoicesAfter(m.choices, m.last.transition).page, MENU_PAGE_MAIN);
        EXPECT_TRUE(m.requests.empty());
    }
}

TEST(OnlineLobby, TheMenusFirstPageLeadsThere)
{
    struct Case {
        const char* what;
        int32_t page;
        int32_t online;  // O or SELECT
        int32_t clickY;  // a click at (320, y), 0 none
        int32_t opens;
    } cases[] = {
        {"O on the first page", MENU_PAGE_MAIN, 1, 0, 1},
        {"a click on its line", MENU_PAGE_MAIN, 0, MENU_ONLINE_Y + 8, 1},
        {"a click above the line is not on it", MENU_PAGE_MAIN, 0, MENU_ONLINE_BAND_TOP - 1, 0},
        {"O on another page", MENU_PAGE_PLAYERS, 1, 0, 0},
    };
    for (const Case& c : cases) {
        MainMenu menu;
        MenuChoices choices;
        choices.page = c.page;
        PlayerSettings settings;
        RandomState random;
        MenuInput in;
        in.online = c.online;
        if (c.clickY) {
            in.click = 1;
            in.pointerInside = 1;
            in.pointerX = 320;
            in.pointerY = c.clickY;
        }
        const ScreenTransition t = StepMainMenu(menu, choices, settings, random, in);
        EXPECT_EQ(t.next == STATE_ONLINE ? 1 : 0, c.opens) << c.what;
    }
    // The key table reads O and the pad's SELECT as that press.
    ScreenDevices d;
    d.keys[d.keyCount++] = KEY_O;
    EXPECT_EQ(MenuKeysFromDevices(d).online, 1);
    ScreenDevices p;
    p.padAvailable = 1;
    p.padPressed[GAMEPAD_BUTTON_MIDDLE_LEFT] = 1;
    EXPECT_EQ(MenuKeysFromDevices(p).online, 1);
}

TEST(OnlineLobby, TheRelaysAddressFromTheSettingsText)
{
    struct Case {
        const char* what;
        const char* text;
        const char* server;
    } cases[] = {
        {"no line", "fullscreen = off\n", ONLINE_DEFAULT_SERVER},
        {"a line", "server = ws://10.0.0.5:9000/relay\n", "ws://10.0.0.5:9000/relay"},
        {"any case, blanks, a comment", "  Server\t=  ws://h:1/r   # mine\r\n", "ws://h:1/r"},
        {"the last line wins", "server = ws://a:1/x\nserver = ws://b:2/y\n", "ws://b:2/y"},
        {"a value that is no relay address is passed over", "server = http://a/x\n",
         ONLINE_DEFAULT_SERVER},
        {"a commented line", "# server = ws://a:1/x\n", ONLINE_DEFAULT_SERVER},
        {"another key", "servers = ws://a:1/x\n", ONLINE_DEFAULT_SERVER},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OnlineServerFromSettings(c.text, std::strlen(c.text)), c.server) << c.what;
    }
}

}  // namespace
