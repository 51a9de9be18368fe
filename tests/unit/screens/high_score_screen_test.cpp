// The high-score screen on key snapshots made as a real keyboard makes them (a key and
// its character in the same frame): the name editor, confirm and cancel, a player with
// only a pad, the touch buttons, the ways out of the screen, and where its texts land
// in every language.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "content/high_scores.h"
#include "program_records.h"
#include "render/bitmap_font.h"
#include "render/texts.h"
#include "screens/high_score_screen.h"

namespace {

// The raylib key that types the character c on a keyboard (0 when none does it alone).
int KeyOf(char c)
{
    if (c >= 'a' && c <= 'z') return KEY_A + (c - 'a');
    if (c >= 'A' && c <= 'Z') return KEY_A + (c - 'A');
    if (c >= '0' && c <= '9') return KEY_ZERO + (c - '0');
    if (c == ' ') return KEY_SPACE;
    if (c == '-') return KEY_MINUS;
    if (c == '.') return KEY_PERIOD;
    return 0;
}

// One frame of typing c: its key went down and its character came, together.
HighScoreInput Typing(char c)
{
    ScreenDevices d;
    const int key = KeyOf(c);
    if (key != 0) d.keys[d.keyCount++] = key;
    d.typed[d.typedCount++] = (unsigned char)c;
    return HighScoreKeysFromDevices(d);
}
// One frame in which the keys went down (no character).
HighScoreInput Keys(std::initializer_list<int> keys)
{
    ScreenDevices d;
    for (int k : keys) d.keys[d.keyCount++] = k;
    return HighScoreKeysFromDevices(d);
}
// One frame in which gamepad-0 buttons went down.
HighScoreInput Pad(std::initializer_list<int> buttons)
{
    ScreenDevices d;
    d.padAvailable = 1;
    for (int b : buttons) d.padPressed[b] = 1;
    return HighScoreKeysFromDevices(d);
}

// One frame of the screen, its transition applied to the records as the dispatcher does.
HighScoreOutcome StepAndApply(ProgramRecords& app, HighScoreScreen& screen, HighScoreTables& tables,
                              const HighScoreInput& in)
{
    const HighScoreOutcome out = StepHighScoreScreen(screen, tables, app.choices, in);
    ApplyTransition(app, out.transition);
    return out;
}

struct Fixture {
    ProgramRecords app;
    HighScoreScreen screen;
    HighScoreTables tables;
    Fixture(int row, int coop)
    {
        ResetHighScores(tables);
        app.state = STATE_HIGH_SCORES;
        app.choices.coopScores = coop;
        app.choices.fromGame = 1;
        BeginNameEntry(screen, row);
    }
    HighScoreOutcome Step(const HighScoreInput& in)
    {
        return StepAndApply(app, screen, tables, in);
    }
    // Types a text key by key, as a player does.
    void TypeText(const std::string& text)
    {
        for (char c : text) Step(Typing(c));
    }
    // A character code arriving alone (as a paste or an input method can give).
    HighScoreOutcome Type(int code)
    {
        HighScoreInput in;
        in.typed[0] = code;
        in.typedCount = 1;
        return Step(in);
    }
    std::string Name() const
    {
        std::string s;
        for (int c : screen.nameChars)
            s += (c >= 0 && c < 45) ? "abcdefghijklmnopqrstuvwxyz0123456789+-#!?:.& "[c] : '~';
        return s;
    }
    std::string RowName(int table, int row) const
    {
        return std::string(tables.rows[table][row].name, 15);
    }
};

HighScoreInput Click(float x, float y)
{
    HighScoreInput in;
    in.click = 1;
    in.clickX = x;
    in.clickY = y;
    return in;
}

}  // namespace

TEST(NameEntry, TypedCharactersMapIntoTheAlphabet)
{
    struct Case {
        int code, index;
    } cases[] = {{'a', 0},  {'Z', 25}, {'0', 26}, {'9', 35}, {'+', 36}, {'&', 43},
                 {' ', 44}, {'?', 40}, {'_', 44}, {'/', 44}, {'z', 25}};
    for (const Case& c : cases) EXPECT_EQ(NameCharFromCode(c.code), c.index) << (char)c.code;
}

TEST(NameEntry, TypingPastFifteenOverwritesTheLastCharacter)
{
    Fixture f(2, 0);
    f.TypeText("AbcdefghijklmnoPQ");
    EXPECT_EQ(f.Name(), "abcdefghijklmnq");
    EXPECT_EQ(f.screen.cursor, 14);
    // Control codes and codes above 'z' the font has not ('{') type nothing.
    f.Type('{');
    f.Type(31);
    EXPECT_EQ(f.Name(), "abcdefghijklmnq");
    f.Type('_');
    EXPECT_EQ(f.Name(), "abcdefghijklmn ");
}

TEST(NameEntry, LettersTypeAndNeverSteerTheEditor)
{
    // "dad swaw": A, D, S and W are letters here, whatever they do in the menu.
    Fixture f(2, 0);
    f.TypeText("dad swaw");
    EXPECT_EQ(f.Name(), "dad swaw       ");
    EXPECT_EQ(f.screen.cursor, 8);
    f.Step(Keys({KEY_ENTER}));
    EXPECT_EQ(f.RowName(0, 2), "dad swaw       ");

    // Every letter, digit and typable sign lands at the cursor and moves it on by one.
    const std::string all = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -.";
    for (char c : all) {
        Fixture g(0, 0);
        g.TypeText("xy");
        g.Step(Typing(c));
        SCOPED_TRACE(testing::Message() << "typed '" << c << "'");
        EXPECT_EQ(g.Name().substr(0, 4),
                  std::string("xy") + (char)(c >= 'A' && c <= 'Z' ? c + 32 : c) + " ");
        EXPECT_EQ(g.screen.cursor, 3);
        EXPECT_EQ(g.screen.entering, 1);
    }

    // Two characters in one frame (a fast typist) both land.
    Fixture two(0, 0);
    HighScoreInput in;
    in.typed[0] = 'o';
    in.typed[1] = 'k';
    in.typedCount = 2;
    two.Step(in);
    EXPECT_EQ(two.Name().substr(0, 3), "ok ");
}

TEST(NameEntry, ArrowKeysAndTheDpadMoveAndChange)
{
    struct Case {
        const char* what;
        HighScoreInput in;
        int cursor;  // from 5
        int chr;     // the character at cursor 5, from "k" (10)
    } cases[] = {
        {"Up", Keys({KEY_UP}), 5, 11},
        {"Down", Keys({KEY_DOWN}), 5, 9},
        {"Right", Keys({KEY_RIGHT}), 6, 10},
        {"Left", Keys({KEY_LEFT}), 4, 10},
        {"d-pad up", Pad({GAMEPAD_BUTTON_LEFT_FACE_UP}), 5, 11},
        {"d-pad down", Pad({GAMEPAD_BUTTON_LEFT_FACE_DOWN}), 5, 9},
        {"d-pad right", Pad({GAMEPAD_BUTTON_LEFT_FACE_RIGHT}), 6, 10},
        {"d-pad left", Pad({GAMEPAD_BUTTON_LEFT_FACE_LEFT}), 4, 10},
        {"W without its character", Keys({KEY_W}), 5, 10},
        {"S without its character", Keys({KEY_S}), 5, 10},
        {"D without its character", Keys({KEY_D}), 5, 10},
        {"A without its character", Keys({KEY_A}), 5, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f(0, 0);
        f.screen.cursor = 5;
        f.screen.nameChars[5] = 10;
        f.Step(c.in);
        EXPECT_EQ(f.screen.cursor, c.cursor);
        EXPECT_EQ(f.screen.nameChars[5], c.chr);
        EXPECT_EQ(f.screen.entering, 1);
    }
}

TEST(NameEntry, APadAloneEntersANameErasesAndCancels)
{
    // d-pad up three times gives "c", right, up once "a".
    Fixture f(1, 1);
    for (int i = 0; i < 3; i++) f.Step(Pad({GAMEPAD_BUTTON_LEFT_FACE_UP}));
    f.Step(Pad({GAMEPAD_BUTTON_LEFT_FACE_RIGHT}));
    f.Step(Pad({GAMEPAD_BUTTON_LEFT_FACE_UP}));
    EXPECT_EQ(f.Name().substr(0, 3), "ca ");
    // B erases like Backspace: the character at the cursor, then a step back.
    f.Step(Pad({GAMEPAD_BUTTON_RIGHT_FACE_RIGHT}));
    EXPECT_EQ(f.Name().substr(0, 3), "c  ");
    EXPECT_EQ(f.screen.cursor, 0);
    EXPECT_EQ(f.screen.entering, 1);
    f.Step(Pad({GAMEPAD_BUTTON_LEFT_FACE_RIGHT}));
    f.Step(Pad({GAMEPAD_BUTTON_LEFT_FACE_DOWN}));  // space down to "&"
    const HighScoreOutcome out = f.Step(Pad({GAMEPAD_BUTTON_RIGHT_FACE_DOWN}));
    EXPECT_EQ(out.save, 1);
    EXPECT_EQ(f.RowName(1, 1), "c&             ");

    // START confirms as A does.
    Fixture start(0, 0);
    start.TypeText("go");
    EXPECT_EQ(start.Step(Pad({GAMEPAD_BUTTON_MIDDLE_RIGHT})).save, 1);
    EXPECT_EQ(start.RowName(0, 0), "go             ");

    // B on a name with nothing left to erase cancels: the placeholder stays.
    Fixture blank(0, 0);
    blank.TypeText("z");
    blank.Step(Pad({GAMEPAD_BUTTON_RIGHT_FACE_RIGHT}));  // cursor 1 is blank: steps back
    blank.Step(Pad({GAMEPAD_BUTTON_RIGHT_FACE_RIGHT}));  // erases "z"
    EXPECT_EQ(blank.screen.entering, 1);
    const HighScoreOutcome cancelled = blank.Step(Pad({GAMEPAD_BUTTON_RIGHT_FACE_RIGHT}));
    EXPECT_EQ(cancelled.left, 0) << "the table shows after the entry";
    EXPECT_EQ(cancelled.save, 0);
    EXPECT_EQ(blank.screen.entering, 0);
    EXPECT_EQ(blank.RowName(0, 0), "???????????????");
    EXPECT_EQ(blank.app.state, STATE_HIGH_SCORES);
}

// Typing inside a name inserts at the cursor; the name's last character falls off.
TEST(NameEntry, TypingInsideANameInserts)
{
    struct Case {
        const char* what;
        const char* before;  // typed first
        int lefts;           // then the cursor moved left so many times
        const char* typed;
        const char* name;
        int cursor;
    } cases[] = {
        {"in the middle", "abc", 2, "x", "axbc           ", 2},
        {"at the start", "abc", 3, "xy", "xyabc          ", 2},
        {"at the end", "abc", 0, "d", "abcd           ", 4},
        {"a full name loses its last", "abcdefghijklmno", 12, "x", "abxcdefghijklmn", 3},
        {"on the last place", "abcdefghijklmno", 0, "xy", "abcdefghijklmny", 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f(0, 0);
        f.TypeText(c.before);
        for (int i = 0; i < c.lefts; i++) f.Step(Keys({KEY_LEFT}));
        f.TypeText(c.typed);
        EXPECT_EQ(f.Name(), c.name);
        EXPECT_EQ(f.screen.cursor, c.cursor);
    }
}

// The accented letters of the font type (a small letter and its capital alike) and go
// into the file one byte each; characters the font has not type nothing.
TEST(NameEntry, AccentedLettersTypeAndAreKeptOneByteEach)
{
    struct Case {
        int code;
        unsigned char stored;  // the byte in the row's name, 0: nothing typed
    } cases[] = {
        {0xE9, 0xE9},  {0xC9, 0xE9},   {0xF1, 0xF1}, {0xD1, 0xF1},   // é É ñ Ñ
        {0xFC, 0xFC},  {0xE7, 0xE7},   {0xE0, 0xE0}, {0xF4, 0xF4},   // ü ç à ô
        {0xDF, 0xDF},  {0x1E9E, 0xDF}, {0xBF, 0xBF}, {0xA1, 0xA1},   // ß ẞ ¿ ¡
        {0x153, 0x9C}, {0x152, 0x9C},  {0xFF, 0xFF}, {0x178, 0xFF},  // œ Œ ÿ Ÿ
        {0xF8, 0},     {0x20AC, 0},    {0xE5, 0},    {0x3B1, 0},     // ø € å α
        {0x7F, 0},     {0xA0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << c.code);
        Fixture f(2, 0);
        f.TypeText("a");
        f.Type(c.code);
        f.TypeText("b");
        f.Step(Keys({KEY_ENTER}));
        const std::string name = f.RowName(0, 2);
        if (c.stored == 0) {
            EXPECT_EQ(name, "ab             ");
        } else {
            EXPECT_EQ(name, std::string("a") + (char)c.stored + "b            ");
        }
    }
    // Shown as typed: the table's text of the row is UTF-8 again.
    Fixture f(0, 0);
    f.Type(0xC9);
    f.TypeText("mile");
    f.Step(Keys({KEY_ENTER}));
    HighScoreRowText text;
    FormatHighScoreRow(f.tables.rows[0][0], 0, text);
    EXPECT_STREQ(text.name, "\xC3\xA9mile          ");
}

// A cancelled entry takes its row out again: the table is as it was before the game,
// the row the score had pushed out back at the end, and no nameless row stays.
TEST(NameEntry, ACancelledEntryLeavesNoNamelessRow)
{
    struct Case {
        const char* what;
        int score;  // against rows 1000, 990 ... 860
        HighScoreInput cancel;
    } cases[] = {
        {"Escape on the first row", 5000, Keys({KEY_ESCAPE})},
        {"Escape in the middle", 955, Keys({KEY_ESCAPE})},
        {"pad B on the last row", 860, Pad({GAMEPAD_BUTTON_RIGHT_FACE_RIGHT})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f(0, 1);
        for (int k = 0; k < 15; k++) InsertHighScore(f.tables, 1, "someone", 1000 - 10 * k, 3);
        const HighScoreTables before = f.tables;
        const HighScoreEntry fallen = f.tables.rows[1][14];
        const int row = InsertHighScore(f.tables, 1, HIGH_SCORE_PLACEHOLDER_NAME, c.score, 5);
        ASSERT_GE(row, 0);
        BeginNameEntry(f.screen, row, &fallen);
        const HighScoreOutcome out = f.Step(c.cancel);
        EXPECT_EQ(out.save, 0);
        EXPECT_EQ(f.screen.entering, 0);
        EXPECT_EQ(memcmp(&f.tables, &before, sizeof before), 0);
        for (int r = 0; r < 15; r++) EXPECT_NE(f.RowName(1, r), "???????????????") << "row " << r;
    }
    // Without the row that fell out, an empty place takes the last place.
    Fixture g(0, 0);
    ASSERT_EQ(InsertHighScore(g.tables, 0, HIGH_SCORE_PLACEHOLDER_NAME, 100, 2), 0);
    g.Step(Keys({KEY_ESCAPE}));
    for (int r = 0; r < 15; r++) EXPECT_EQ(IsPlaceholderRow(g.tables.rows[0][r]), 1) << "row " << r;
    EXPECT_EQ(g.tables.rows[0][0].score, 15);
    EXPECT_EQ(g.tables.rows[0][14].score, 0);
}

TEST(NameEntry, UpAndDownWrapAroundTheAlphabet)
{
    Fixture f(0, 0);
    HighScoreInput up;
    up.up = 1;
    HighScoreInput down;
    down.down = 1;
    f.Step(up);  // from the space (44) to "a"
    EXPECT_EQ(f.screen.nameChars[0], 0);
    f.Step(down);
    f.Step(down);  // "a" down to the space, then "&"
    EXPECT_EQ(f.screen.nameChars[0], 43);
    HighScoreInput both;
    both.up = 1;
    both.down = 1;
    f.Step(both);
    EXPECT_EQ(f.screen.nameChars[0], 43);
    EXPECT_EQ(f.screen.entering, 1);
}

TEST(NameEntry, CursorMovesAndBackspace)
{
    Fixture f(0, 0);
    HighScoreInput left;
    left.left = 1;
    f.Step(left);
    EXPECT_EQ(f.screen.cursor, 0) << "stops at the first character";
    f.Type('k');
    f.Type('v');
    HighScoreInput bs;
    bs.backspace = 1;
    f.Step(bs);  // cursor 2 is already blank; goes back to 1
    EXPECT_EQ(f.screen.cursor, 1);
    f.Step(bs);  // clears "v"
    EXPECT_EQ(f.Name().substr(0, 3), "k  ");
    EXPECT_EQ(f.screen.cursor, 0);
    f.Step(bs);
    EXPECT_EQ(f.Name().substr(0, 1), " ");
    EXPECT_EQ(f.screen.cursor, 0);
    HighScoreInput right;
    right.right = 1;
    for (int i = 0; i < 20; i++) f.Step(right);
    EXPECT_EQ(f.screen.cursor, 14);
}

TEST(NameEntry, ConfirmWritesTheNameIntoTheRowAndAsksForASave)
{
    for (int coop = 0; coop < 2; coop++) {
        Fixture f(3, coop);
        f.TypeText("Ace#1");
        HighScoreInput enter;
        enter.confirm = 1;
        const HighScoreOutcome out = f.Step(enter);
        EXPECT_EQ(out.save, 1);
        EXPECT_EQ(out.left, 0) << "the table shows with the new name";
        EXPECT_EQ(f.RowName(coop, 3), "ace#1          ");
        EXPECT_EQ(f.RowName(1 - coop, 3), "???????????????") << "the other table is untouched";
        EXPECT_EQ(f.screen.entering, 0);
        EXPECT_EQ(f.screen.newRow, 3) << "the new row is marked";
        EXPECT_EQ(f.app.state, STATE_HIGH_SCORES);
        // The Enter held on, the next frames: the table stays.
        EXPECT_EQ(f.Step(HighScoreInput{}).left, 0);
        EXPECT_EQ(f.screen.newRow, 3);
        // A key: back to the menu's first page, no game started.
        const HighScoreOutcome next = f.Step(Typing('q'));
        EXPECT_EQ(next.left, 1);
        EXPECT_EQ(next.save, 0);
        EXPECT_EQ(f.app.state, STATE_MENU) << "from a game: the menu, not a new game";
        EXPECT_EQ(f.app.choices.page, MENU_PAGE_MAIN);
        EXPECT_EQ(f.app.choices.fromGame, 0);
        EXPECT_EQ(f.screen.newRow, -1);
        EXPECT_EQ(f.RowName(coop, 3), "ace#1          ") << "the leaving key types nothing";
    }
}

TEST(NameEntry, GamepadAConfirmsAndEscapeCancels)
{
    Fixture a(0, 0);
    a.Type('x');
    HighScoreInput padA;
    padA.padA = 1;
    EXPECT_EQ(a.Step(padA).save, 1);
    EXPECT_EQ(a.RowName(0, 0), "x              ");

    Fixture esc(0, 0);
    esc.app.choices.fromGame = 0;
    esc.Type('x');
    HighScoreInput cancel;
    cancel.cancel = 1;
    const HighScoreOutcome out = esc.Step(cancel);
    EXPECT_EQ(out.save, 0);
    EXPECT_EQ(out.left, 0);
    EXPECT_EQ(esc.screen.newRow, -1) << "a cancelled name marks no row";
    EXPECT_EQ(esc.RowName(0, 0), "???????????????");
    EXPECT_EQ(esc.app.state, STATE_HIGH_SCORES);
    EXPECT_EQ(esc.Step(Keys({KEY_ESCAPE})).left, 1) << "a second Escape leaves";
    EXPECT_EQ(esc.app.state, STATE_MENU);
    EXPECT_EQ(esc.app.choices.page, 6);

    // Confirm and cancel together: confirm wins.
    Fixture both(1, 0);
    HighScoreInput in;
    in.confirm = 1;
    in.cancel = 1;
    EXPECT_EQ(both.Step(in).save, 1);
}

TEST(NameEntry, RowOutsideTheTableStoresNothingButLeaves)
{
    Fixture f(0, 0);
    f.screen.row = 15;
    HighScoreInput enter;
    enter.confirm = 1;
    const HighScoreOutcome out = f.Step(enter);
    EXPECT_EQ(out.save, 0);
    EXPECT_EQ(f.screen.entering, 0);
    EXPECT_EQ(f.screen.newRow, -1);
    BeginNameEntry(f.screen, -1);
    EXPECT_EQ(f.screen.row, 0) << "a negative insertion row counts as row 0";
}

TEST(NameEntry, TouchButtonsAndCharacterCells)
{
    Fixture f(4, 0);  // edited row spans y 174..198 (rows 24 apart from 78)
    f.Step(Click(330.0f + 15.0f * 6, 190.0f));
    EXPECT_EQ(f.screen.cursor, 6);
    f.Step(Click(344.99f + 15.0f * 2, 174.0f));
    EXPECT_EQ(f.screen.cursor, 2);
    f.Step(Click(340.0f, 198.0f));  // below the row: no move
    EXPECT_EQ(f.screen.cursor, 2);
    f.Step(Click(180.0f, 460.0f));  // "<<"
    EXPECT_EQ(f.screen.cursor, 1);
    f.Step(Click(284.9f, 475.9f));  // ">>"
    EXPECT_EQ(f.screen.cursor, 2);
    f.Step(Click(360.0f, 452.0f));  // "+": space -> "a"
    f.Step(Click(360.0f, 452.0f));  // "b"
    f.Step(Click(300.0f, 452.0f));  // "-": back to "a"
    EXPECT_EQ(f.screen.nameChars[2], 0);
    f.Step(Click(230.0f, 460.0f));  // the gap between two buttons
    EXPECT_EQ(f.screen.cursor, 2);
    EXPECT_EQ(f.screen.entering, 1);
    const HighScoreOutcome out = f.Step(Click(464.0f, 460.0f));  // "OK"
    EXPECT_EQ(out.save, 1);
    EXPECT_EQ(f.RowName(0, 4), "  a            ");
}

TEST(HighScoreView, KeysAndPadButtonsThatLeave)
{
    struct Case {
        const char* what;
        HighScoreInput in;
        int leaves;
    } cases[] = {
        {"Space", Keys({KEY_SPACE}), 1},
        {"Escape", Keys({KEY_ESCAPE}), 1},
        {"a letter", Typing('q'), 1},
        {"Enter", Keys({KEY_ENTER}), 1},
        {"F12 starts a recording of the table", Keys({KEY_F12}), 0},
        {"Shift alone", Keys({KEY_LEFT_SHIFT}), 0},
        {"pad A", Pad({GAMEPAD_BUTTON_RIGHT_FACE_DOWN}), 1},
        {"pad B", Pad({GAMEPAD_BUTTON_RIGHT_FACE_RIGHT}), 1},
        {"pad START", Pad({GAMEPAD_BUTTON_MIDDLE_RIGHT}), 1},
        {"d-pad", Pad({GAMEPAD_BUTTON_LEFT_FACE_UP}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramRecords app;
        app.state = STATE_HIGH_SCORES;
        app.choices.fromGame = 0;
        HighScoreScreen screen;
        SkipNameEntry(screen);
        HighScoreTables tables;
        ResetHighScores(tables);
        EXPECT_EQ(StepAndApply(app, screen, tables, c.in).left, c.leaves);
        EXPECT_EQ(app.state, c.leaves ? STATE_MENU : STATE_HIGH_SCORES);
    }
}

TEST(HighScoreView, AnyInputLeavesForTheMenuNeverIntoAGame)
{
    // After a game the menu's first page, else the page the table was opened from.
    struct Case {
        int anyKey, click, padA, padB, fromGame;
        int leaves, state;
    } cases[] = {
        {0, 0, 0, 0, 1, 0, STATE_HIGH_SCORES}, {1, 0, 0, 0, 1, 1, STATE_MENU},
        {0, 1, 0, 0, 0, 1, STATE_MENU},        {0, 0, 1, 0, 0, 1, STATE_MENU},
        {0, 0, 0, 1, 1, 1, STATE_MENU},        {0, 1, 0, 0, 1, 1, STATE_MENU},
    };
    for (const Case& c : cases) {
        ProgramRecords app;
        app.state = STATE_HIGH_SCORES;
        app.choices.page = MENU_PAGE_SKILL;  // where a game was started from
        app.choices.fromGame = c.fromGame;
        HighScoreScreen screen;
        SkipNameEntry(screen);
        HighScoreTables tables;
        ResetHighScores(tables);
        HighScoreInput in;
        in.anyKey = c.anyKey;
        in.click = c.click;
        in.padA = c.padA;
        in.padB = c.padB;
        const HighScoreOutcome out = StepAndApply(app, screen, tables, in);
        EXPECT_EQ(out.left, c.leaves);
        EXPECT_EQ(out.save, 0);
        EXPECT_EQ(app.state, c.state);
        const int page =
            !c.leaves ? MENU_PAGE_SKILL : (c.fromGame ? MENU_PAGE_MAIN : MENU_PAGE_MISC);
        EXPECT_EQ(app.choices.page, page);
        EXPECT_EQ(app.choices.fromGame, c.leaves ? 0 : c.fromGame);
        EXPECT_EQ(screen.frames, 1);
    }
}

TEST(HighScoreLayout, TextsFitAndTheLastRowEndsAboveTheTouchButtons)
{
    const BitmapFont font;  // measuring needs no sheet: 15 pixels a glyph
    for (int lang = 0; lang < LANGUAGE_COUNT; lang++) {
        SCOPED_TRACE(testing::Message() << "language " << lang);
        // Heading and prompts are centred: they fit when they are no wider than the canvas.
        for (int id :
             {TEXT_HS_TITLE, TEXT_HS_TITLE_COOP, TEXT_HS_PROMPT_ENTRY, TEXT_HS_PROMPT_CONTINUE}) {
            const int w = MeasureBitmapText(font, LocalTextIn(lang, id));
            EXPECT_GE(320 - w / 2, 0) << LocalTextIn(lang, id);
            EXPECT_LE(320 - w / 2 + w, 640) << LocalTextIn(lang, id);
        }
        // The column titles keep apart: "#" .. score .. level .. name.
        const int sw = MeasureBitmapText(font, LocalTextIn(lang, TEXT_HS_COLUMN_SCORE));
        const int lw = MeasureBitmapText(font, LocalTextIn(lang, TEXT_HS_COLUMN_LEVEL));
        const int nw = MeasureBitmapText(font, LocalTextIn(lang, TEXT_HS_COLUMN_NAME));
        const HighScoreHeadsX x = HighScoreColumnHeads(sw, lw);
        EXPECT_GE(x.score, HIGH_SCORE_PLACE_X + 2 * FONT_ADVANCE) << "past the place numbers";
        EXPECT_LE(x.score + sw, x.level);
        EXPECT_LE(x.level + lw, HIGH_SCORE_NAME_X);
        EXPECT_LE(HIGH_SCORE_NAME_X + nw, 640);
    }
    EXPECT_EQ(HighScoreColumnHeads(5 * FONT_ADVANCE, 2 * FONT_ADVANCE).score, HIGH_SCORE_SCORE_X);
    EXPECT_EQ(HighScoreColumnHeads(5 * FONT_ADVANCE, 2 * FONT_ADVANCE).level, HIGH_SCORE_LEVEL_X);
    // Row 15's bar (2 above its text, 24 high) ends above the touch buttons.
    const int lastBarEnd = HIGH_SCORE_ROW_Y - 2 + HIGH_SCORE_ROW_PITCH * (HIGH_SCORE_ROWS - 1) + 24;
    EXPECT_LE(lastBarEnd, HIGH_SCORE_TOUCH_Y - 4);
}

// The table in view mode opens a row's game: R or the pad's X or Y the marked row (the
// row just entered, else the first that has a replay), a click the row under it; Up and
// Down move the mark among rows that have one. Without a replay every key leaves.
TEST(HighScoreScreen, ARowsGameIsWatchedFromTheTable)
{
    const float rowX = 200.0f;
    const auto rowY = [](int r) {
        return (float)(HIGH_SCORE_ROW_Y + HIGH_SCORE_ROW_PITCH * r + 5);
    };
    const auto click = [](float x, float y) {
        HighScoreInput in;
        in.click = 1;
        in.clickX = x;
        in.clickY = y;
        return in;
    };
    struct Case {
        const char* what;
        std::initializer_list<int> replays;  // rows with a file
        int entered;                         // the row just entered (-1: opened from the menu)
        std::initializer_list<HighScoreInput> frames;
        int state;  // after the frames
        int row;    // app.choices.replayRow when watched
    };
    const Case cases[] = {
        {"R: the first row that has one", {3, 7}, -1, {Keys({KEY_R})}, STATE_REPLAY, 3},
        {"R: the row just entered", {3, 7}, 7, {Keys({KEY_R})}, STATE_REPLAY, 7},
        {"pad X", {5}, -1, {Pad({GAMEPAD_BUTTON_RIGHT_FACE_LEFT})}, STATE_REPLAY, 5},
        {"pad Y", {5}, -1, {Pad({GAMEPAD_BUTTON_RIGHT_FACE_UP})}, STATE_REPLAY, 5},
        {"down moves the mark, then R",
         {3, 7, 9},
         -1,
         {Keys({KEY_DOWN}), Keys({KEY_R})},
         STATE_REPLAY,
         7},
        {"down stops at the last",
         {3, 7},
         -1,
         {Keys({KEY_DOWN}), Keys({KEY_DOWN}), Keys({KEY_R})},
         STATE_REPLAY,
         7},
        {"up from the entered row", {3, 7}, 7, {Keys({KEY_UP}), Keys({KEY_R})}, STATE_REPLAY, 3},
        {"a click on a row that has one", {3, 7}, -1, {click(rowX, rowY(7))}, STATE_REPLAY, 7},
        {"a click on a row without leaves", {3}, -1, {click(rowX, rowY(4))}, STATE_MENU, -1},
        {"a click beside the rows leaves", {3}, -1, {click(20.0f, rowY(3))}, STATE_MENU, -1},
        {"no replay: R leaves", {}, -1, {Keys({KEY_R})}, STATE_MENU, -1},
        {"no replay: down leaves", {}, -1, {Keys({KEY_DOWN})}, STATE_MENU, -1},
        {"with one, another key still leaves", {3}, -1, {Keys({KEY_X})}, STATE_MENU, -1},
    };
    for (const Case& c : cases) {
        Fixture f(0, 0);
        f.app.choices.fromGame = 0;
        SkipNameEntry(f.screen);
        f.screen.row = c.entered < 0 ? 0 : c.entered;
        if (c.entered < 0) f.screen.row = -1;
        for (int r : c.replays) f.screen.rowReplay[r] = 1;
        for (const HighScoreInput& in : c.frames) f.Step(in);
        EXPECT_EQ(f.app.state, c.state) << c.what;
        if (c.state == STATE_REPLAY) {
            EXPECT_EQ(f.app.choices.replayRow, c.row) << c.what;
            EXPECT_EQ(f.app.choices.replayFrom, STATE_HIGH_SCORES) << c.what;
        }
    }
    // While a name is typed, R is a letter of it.
    Fixture typing(2, 0);
    typing.screen.rowReplay[2] = 1;
    typing.TypeText("r");
    EXPECT_EQ(typing.app.state, STATE_HIGH_SCORES);
    EXPECT_EQ(typing.Name()[0], 'r');
}
