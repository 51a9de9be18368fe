// closing_texts.h — the lines of the ending's closing text and of the duel result, in
// every language. Both are thirteen lines of 27 glyphs drawn one under the other
// (the ending straight into the window, the duel result over the playfield); the
// screens that draw them live in src/screens/animations.*.
// Plain C++ without raylib: the tests read the lines without a window.
#pragma once

#include <cstdint>  // int32_t

constexpr int32_t ENDING_LINE_COUNT = 13;
constexpr int32_t ENDING_LINE_LENGTH = 27;  // glyphs (code points) of every line
// Bytes a caller's buffer must hold for one line: the texts are UTF-8, so a glyph may
// take up to four bytes, plus the terminator.
constexpr int32_t ENDING_LINE_BYTES = 4 * ENDING_LINE_LENGTH + 1;
constexpr int32_t ENDING_TEXT_X = 120;  // line i at (120, 52 + 30 i), pixels
constexpr int32_t ENDING_TEXT_Y = 52;
constexpr int32_t ENDING_LINE_STEP = 30;
// The developer's address in the closing text (English line 9 is "  at " + this).
constexpr const char* DEVELOPER_WEB_ADDRESS = "korvane.example.org";

// The result DuelResultLine shows: 0 player one won, 1 player two won, 2 a draw.
constexpr int32_t DUEL_PLAYER_ONE_WON = 0;
constexpr int32_t DUEL_PLAYER_TWO_WON = 1;
constexpr int32_t DUEL_DRAW = 2;

// Line 0..12 of the closing text in a language of the table (English for another number):
// 27 glyphs of UTF-8 and a terminator in out. A line number outside 0..12 gives a
// blank line.
void EndingTextLine(int32_t language, int32_t line, char out[ENDING_LINE_BYTES]);

// Line 0..12 of the duel result in a language: rules on lines 3 and 7, "winner" on
// line 4 and the winning player on line 6, the rest blank. playerTwoWon is one of the
// DUEL_ values above; any other non-zero value counts as player two, as it always did.
void DuelResultLine(int32_t language, int32_t line, int32_t playerTwoWon,
                    char out[ENDING_LINE_BYTES]);
