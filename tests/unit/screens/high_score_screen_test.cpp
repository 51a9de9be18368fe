// The high-score screen on key snapshots: the name editor, confirm and cancel, the
// touch buttons and the ways out of the screen.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/app.h"
#include "content/high_scores.h"
#include "screens/high_score_screen.h"

namespace {

struct Fixture {
    App app;
    HighScoreScreen screen;
    HighScoreTables tables;
    Fixture(int row, int coop) {
        ResetHighScores(tables);
        app.state = STATE_HIGH_SCORES;
        app.coopScores = coop;
        app.fromGame = 1;
        BeginNameEntry(screen, row);
    }
    HighScoreOutcome Step(const HighScoreInput& in) { return StepHighScoreScreen(app, screen, tables, in); }
    HighScoreOutcome Type(int code) {
        HighScoreInput in;
        in.typed = code;
        return Step(in);
    }
    std::string Name() const {
        std::string s;
        for (int c : screen.nameChars) s += (c >= 0 && c < 45) ? "abcdefghijklmnopqrstuvwxyz0123456789+-#!?:.& "[c] : '~';
        return s;
    }
    std::string RowName(int table, int row) const { return std::string(tables.rows[table][row].name, 15); }
};

HighScoreInput Click(float x, float y) {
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
    } cases[] = {{'a', 0}, {'Z', 25}, {'0', 26}, {'9', 35}, {'+', 36}, {'&', 43}, {' ', 44},
                 {'?', 40}, {'_', 44}, {'/', 44}, {'z', 25}};
    for (const Case& c : cases) EXPECT_EQ(NameCharFromCode(c.code), c.index) << (char)c.code;
}

TEST(NameEntry, TypingPastFifteenOverwritesTheLastCharacter)
{
    Fixture f(2, 0);
    for (char c : std::string("AbcdefghijklmnoPQ")) f.Type(c);
    EXPECT_EQ(f.Name(), "abcdefghijklmnq");
    EXPECT_EQ(f.screen.cursor, 14);
    // Codes outside 32..122 are ignored, '{' included.
    f.Type('{');
    f.Type(31);
    EXPECT_EQ(f.Name(), "abcdefghijklmnq");
    f.Type('_');
    EXPECT_EQ(f.Name(), "abcdefghijklmn ");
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
        for (char c : std::string("Ace#1")) f.Type(c);
        HighScoreInput enter;
        enter.confirm = 1;
        const HighScoreOutcome out = f.Step(enter);
        EXPECT_EQ(out.save, 1);
        EXPECT_EQ(out.left, 1);
        EXPECT_EQ(f.RowName(coop, 3), "ace#1          ");
        EXPECT_EQ(f.RowName(1 - coop, 3), "???????????????") << "the other table is untouched";
        EXPECT_EQ(f.screen.entering, 0);
        EXPECT_EQ(f.app.state, STATE_SERVE) << "from a game: a new game starts";
        EXPECT_EQ(f.app.fromGame, 0);
    }
}

TEST(NameEntry, GamepadAConfirmsAndEscapeCancelsKeepingThePlaceholder)
{
    Fixture a(0, 0);
    a.Type('x');
    HighScoreInput padA;
    padA.padA = 1;
    EXPECT_EQ(a.Step(padA).save, 1);
    EXPECT_EQ(a.RowName(0, 0), "x              ");

    Fixture esc(0, 0);
    esc.app.fromGame = 0;
    esc.Type('x');
    HighScoreInput cancel;
    cancel.cancel = 1;
    const HighScoreOutcome out = esc.Step(cancel);
    EXPECT_EQ(out.save, 0);
    EXPECT_EQ(out.left, 1);
    EXPECT_EQ(esc.RowName(0, 0), "???????????????");
    EXPECT_EQ(esc.app.state, STATE_MENU);
    EXPECT_EQ(esc.app.menuPage, 6);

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
    EXPECT_EQ(out.left, 1);
    EXPECT_EQ(f.screen.entering, 0);
    BeginNameEntry(f.screen, -1);
    EXPECT_EQ(f.screen.row, 0) << "a negative insertion row counts as row 0";
}

TEST(NameEntry, TouchButtonsAndCharacterCells)
{
    Fixture f(4, 0);  // edited row spans y 182..208
    f.Step(Click(330.0f + 15.0f * 6, 190.0f));
    EXPECT_EQ(f.screen.cursor, 6);
    f.Step(Click(344.99f + 15.0f * 2, 182.0f));
    EXPECT_EQ(f.screen.cursor, 2);
    f.Step(Click(340.0f, 208.0f));  // below the row: no move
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

TEST(HighScoreView, AnyInputLeavesIntoANewGameOrBackToTheMenu)
{
    struct Case {
        int anyKey, click, padA, padB, fromGame;
        int leaves, state;
    } cases[] = {
        {0, 0, 0, 0, 1, 0, STATE_HIGH_SCORES},
        {1, 0, 0, 0, 1, 1, STATE_SERVE},
        {0, 1, 0, 0, 0, 1, STATE_MENU},
        {0, 0, 1, 0, 0, 1, STATE_MENU},
        {0, 0, 0, 1, 1, 1, STATE_SERVE},
    };
    for (const Case& c : cases) {
        App app;
        app.state = STATE_HIGH_SCORES;
        app.menuPage = 1;
        app.fromGame = c.fromGame;
        HighScoreScreen screen;
        SkipNameEntry(screen);
        HighScoreTables tables;
        ResetHighScores(tables);
        HighScoreInput in;
        in.anyKey = c.anyKey;
        in.click = c.click;
        in.padA = c.padA;
        in.padB = c.padB;
        const HighScoreOutcome out = StepHighScoreScreen(app, screen, tables, in);
        EXPECT_EQ(out.left, c.leaves);
        EXPECT_EQ(out.save, 0);
        EXPECT_EQ(app.state, c.state);
        EXPECT_EQ(app.menuPage, c.state == STATE_MENU ? 6 : 1);
        EXPECT_EQ(app.fromGame, c.leaves ? 0 : c.fromGame);
        EXPECT_EQ(screen.frames, 1);
    }
}
