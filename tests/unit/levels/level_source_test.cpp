// The level text: the reader (codes into cells, every fault with its line, nothing
// half-read), the writer (what it refuses) and the round trip through both.
#include "levels/level_source.h"  // ParseLevelSource, WriteLevelSource, LevelSourceFromPack, BrickCode

#include <gtest/gtest.h>

#include <cstdio>   // fopen, fread
#include <cstring>  // strlen, strstr, memcmp, memset
#include <string>   // std::string
#include <vector>   // std::vector

namespace {

// Checks the level text in both directions: ParseLevelSource turns text into a LevelSource, and
// WriteLevelSource turns one back into text. Reader tests work mainly on this one valid text,
// whole or with a piece exchanged by Replaced, and compare packed bytes or the reported line and
// reason. Writer tests send a record through Write and Parse and compare both ends, or spoil one
// field of a good record and expect a refusal. The expected line numbers count the lines of this
// text, so a line added or removed here shifts them in the tests below.
const char* const kGoodSource =
    "; two levels\n"
    "world 1 \"test\"\n"
    "legend . empty\n"
    "legend a normal 0 1\n"
    "legend D normal 3 4\n"
    "legend # indestructible 1 0\n"
    "legend w transparent 2 1\n"
    "legend @ telepod 1 0\n"
    "level 1 \"One\"\n"
    "note first\n"
    "  2 |aD#w@........|  ; a comment after a row\n"
    "  3 |.............|\n  4 |.............|\n  5 |.............|\n  6 |.............|\n"
    "  7 |.............|\n  8 |.............|\n  9 |.............|\n 10 |.............|\n"
    " 11 |.............|\n 12 |.............|\n 13 |.............|\n 14 |.............|\n"
    " 15 |.............|\n 16 |.............|\n 17 |.............|\n 18 |.............|\n"
    " 19 |.............|\n 20 |.............|\n 21 |............a|\n"
    "end\n"
    "level 2 \"Two\"\n"
    "note second\r\n"
    "  2 |.............|\n  3 |......D......|\n  4 |.............|\n  5 |.............|\n"
    "  6 |.............|\n  7 |.............|\n  8 |.............|\n  9 |.............|\n"
    " 10 |.............|\n 11 |.............|\n 12 |.............|\n 13 |.............|\n"
    " 14 |.............|\n 15 |.............|\n 16 |.............|\n 17 |.............|\n"
    " 18 |.............|\n 19 |.............|\n 20 |.............|\n 21 |.............|\n"
    "end\n";

std::string Replaced(const std::string& from, const std::string& to)
{
    std::string text = kGoodSource;
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Hands over pointer and size instead of a C string, so a nul byte inside the text reaches the
// reader as input and does not cut the text short. The result is 1 for an accepted text and 0 for
// a refused one.
int32_t Parse(const std::string& text, LevelSource& source, LevelSourceError& error)
{
    return ParseLevelSource(text.data(), static_cast<int64_t>(text.size()), source, error);
}

std::string Write(const LevelSource& source, LevelSourceError& error)
{
    // Each call reuses this buffer, so the text must be copied into a string before returning;
    // otherwise comparing the texts of two calls would compare the buffer with itself.
    static char buffer[SOURCE_MAX_BYTES];
    const int64_t n = WriteLevelSource(source, buffer, sizeof buffer, error);
    // A refusal is negative and becomes an empty string here. Tests therefore take an empty result
    // as refused and look into error for the reason.
    return n < 0 ? std::string() : std::string(buffer, static_cast<size_t>(n));
}

// The same levels: world, name, titles, notes and every pack byte (the legend a text
// spells them with may differ).
void ExpectSameLevels(const LevelSource& a, const LevelSource& b, const char* what)
{
    EXPECT_EQ(a.world, b.world) << what;
    EXPECT_STREQ(a.worldName, b.worldName) << what;
    // Stops before the loop compares titles and notes of a level that only one side has. The
    // ASSERT leaves this helper only; the calling test runs on, already marked as failed.
    ASSERT_EQ(a.levelCount, b.levelCount) << what;
    for (int n = 0; n < a.levelCount; n++) {
        EXPECT_STREQ(a.titles[n], b.titles[n]) << what << " level " << n + 1;
        EXPECT_STREQ(a.notes[n], b.notes[n]) << what << " level " << n + 1;
    }
    // Compares the whole pack and not just levelCount records, so a wrong fill of the unused
    // records shows up too.
    EXPECT_EQ(memcmp(&a.pack, &b.pack, sizeof a.pack), 0) << what;
}

// The k-th (0..127) of the bricks the legend can name, all different.
uint8_t NthBrick(int k)
{
    const int types[4] = {BRICK_NORMAL, BRICK_TRANSPARENT, BRICK_INDESTRUCTIBLE, BRICK_TELEPOD};
    // k is split into colour (k % 4), kind (k / 4 % 4) and strength (k / 16), so no two values of
    // k share a brick. For k = 90 that is colour 2, kind 22 % 4 = 2 (indestructible) and strength
    // 5. From k = 128 on the strength would be 8, more than the 7 a legend line may name.
    return BrickCode(k % 4, types[k / 4 % 4], k / 16);
}

std::vector<char> ReadFile(const std::string& path)
{
    std::vector<char> bytes;
    FILE* f = fopen(path.c_str(), "rb");
    // A file that cannot be opened gives the same empty result as an empty file; the caller has to
    // assert that the bytes are not empty before parsing them.
    if (!f) return bytes;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    fclose(f);
    return bytes;
}

// --- the reader ----------------------------------------------------------------------

TEST(LevelSourceReader, PacksCodesIntoTheirCellsAndMarksTheEnd)
{
    // Static storage keeps this large record, with its whole pack, titles and notes, off the
    // stack.
    static LevelSource source;
    LevelSourceError error{};
    ASSERT_EQ(Parse(kGoodSource, source, error), 1) << error.line << ": " << error.reason;
    EXPECT_EQ(source.world, 1);
    EXPECT_STREQ(source.worldName, "test");
    EXPECT_EQ(source.levelCount, 2);
    EXPECT_STREQ(source.titles[1], "Two");
    EXPECT_STREQ(source.notes[1], "second");

    const uint8_t* one = source.pack.records[0];
    for (int i = 0; i < 2 * GRID_COLUMNS; i++) EXPECT_EQ(one[i], 0) << "rows 0 and 1 stay empty";
    // A cell's index is row * 13 + column, so grid row 2, the first one in the text, starts at 26.
    // In the byte, the colour takes the top two bits, the kind the middle three and the strength
    // the low three: D is colour 3, normal, strength 4, or 192 + 32 + 4 = 0xE4.
    EXPECT_EQ(one[26], 0x21);  // colour 0, normal, strength 1
    EXPECT_EQ(one[27], 0xE4);  // colour 3, normal, strength 4
    EXPECT_EQ(one[28], 0x48);  // colour 1, indestructible
    EXPECT_EQ(one[29], 0x91);  // colour 2, transparent, strength 1
    EXPECT_EQ(one[30], 0x58);  // colour 1, telepod
    EXPECT_EQ(one[21 * GRID_COLUMNS + 12], 0x21);
    // Row 21 ends at index 285, so the cells from 286 on have no line in the text and must still
    // be set to empty, not to the end marker.
    for (int i = 22 * GRID_COLUMNS; i < CELL_COUNT; i++)
        EXPECT_EQ(one[i], 0) << "rows 22..29 stay empty";

    const uint8_t* two = source.pack.records[1];
    EXPECT_EQ(two[3 * GRID_COLUMNS + 6], 0xE4);
    // Records after the last level carry the end marker in every cell, not just the first, because
    // later comparisons take in the whole pack.
    for (int n = 2; n < LEVEL_PACK_LEVELS; n++)
        for (int i = 0; i < CELL_COUNT; i++)
            ASSERT_EQ(source.pack.records[n][i], LEVEL_END_MARKER) << n << " " << i;
}

TEST(LevelSourceReader, NotesOfALevelJoinAndAByteOrderMarkIsSkipped)
{
    static LevelSource source;
    LevelSourceError error{};
    // The second note shows what is trimmed: the tab and blanks after the word go, as do the
    // comment and the blank before it, while the double blank inside stays. The two notes are
    // joined by one newline.
    const std::string text =
        "\xEF\xBB\xBF" + Replaced("note first\n", "note first\nnote\t  and  a second ; not this\n");
    ASSERT_EQ(Parse(text, source, error), 1) << error.line << ": " << error.reason;
    EXPECT_STREQ(source.notes[0], "first\nand  a second");
}

TEST(LevelSourceReader, RejectsAMalformedTextWithItsLineAndReason)
{
    struct Case {
        const char* name;
        std::string text;
        int line;
        const char* reason;
    };
    // "note " and 251 characters make 256, one more than a line may hold.
    const std::string longNote = "note " + std::string(251, 'n') + "\n";
    // Both lines are exactly 255 characters long and pass the line limit. Joined, they make 250 +
    // 1 + 250 = 501 characters, one over the limit for notes, so the fault belongs to the second
    // line, 11.
    const std::string fullNote =
        "note " + std::string(250, 'n') + "\nnote " + std::string(250, 'n') + "\n";
    const Case cases[] = {
        {"row too short", Replaced("  2 |aD#w@........|", "  2 |aD#w@.......|"), 11,
         "exactly 13 cells"},
        {"row too long", Replaced("  2 |aD#w@........|", "  2 |aD#w@.........|"), 11,
         "exactly 13 cells"},
        {"row without frame", Replaced("  3 |.............|", "  3 ............."), 12, "framed"},
        {"text after the frame", Replaced("  3 |.............|", "  3 |.............|x"), 12,
         "exactly 13 cells"},
        {"unknown cell", Replaced(" 21 |............a|", " 21 |............Q|"), 30,
         "'Q' is not in the legend"},
        {"unknown cell byte", Replaced(" 21 |............a|", " 21 |............\xC3|"), 30,
         "'?' is not in the legend"},
        {"row out of order", Replaced("  4 |.............|", "  5 |.............|"), 13,
         "expected grid row 4"},
        {"row 22", Replaced(" 21 |............a|\n", " 21 |............a|\n 22 |.............|\n"),
         31, "more than 20 grid rows"},
        {"missing end", Replaced("end\nlevel 2", "level 2"), 31,
         "before the previous one has its end"},
        {"last level open", Replaced(" 21 |.............|\nend\n", " 21 |.............|\n"), 53,
         "last level has no end"},
        {"level skipped", Replaced("level 2 \"Two\"", "level 3 \"Two\""), 32, "in order"},
        {"level 81", Replaced("level 2 \"Two\"", "level 81 \"Two\""), 32, "1..80"},
        {"colour too big", Replaced("legend D normal 3 4", "legend D normal 4 4"), 5,
         "colour must be 0..3"},
        {"strength too big", Replaced("legend a normal 0 1", "legend a normal 0 8"), 4,
         "strength must be 0..7"},
        {"unknown kind", Replaced("legend w transparent", "legend w glassy"), 7,
         "unknown brick kind"},
        {"legend twice", Replaced("legend @ telepod 1 0", "legend a telepod 1 0"), 8,
         "defined twice"},
        {"frame as legend", Replaced("legend @ telepod 1 0", "legend | telepod 1 0"), 8,
         "one visible character"},
        {"empty with colour", Replaced("legend . empty", "legend . empty 1 1"), 3,
         "takes no colour"},
        {"legend late", Replaced("level 2 \"Two\"", "legend q normal 0 1\nlevel 2 \"Two\""), 32,
         "legend after the first level"},
        {"world twice", Replaced("legend . empty", "world 0 \"again\""), 3, "second world line"},
        {"world 3", Replaced("world 1 \"test\"", "world 3 \"test\""), 2, "0, 1 or 2"},
        {"world name too long", Replaced("\"test\"", "\"" + std::string(32, 'w') + "\""), 2,
         "quoted name"},
        {"no world", Replaced("world 1 \"test\"\n", ""), 8, "level before the world line"},
        {"title unquoted", Replaced("level 1 \"One\"", "level 1 One"), 9, "quoted title"},
        {"title too long", Replaced("\"One\"", "\"" + std::string(49, 't') + "\""), 9,
         "quoted title"},
        {"no note", Replaced("note first\n", ""), 10, "needs a note line"},
        {"note in grid", Replaced("  3 |.............|", "note late"), 12, "note inside the grid"},
        {"empty note", Replaced("note first", "note   "), 10, "empty note"},
        {"notes too long", Replaced("note first\n", fullNote), 11, "longer than 500"},
        {"unknown word", Replaced("note second", "notes second"), 33, "unknown line"},
        {"short grid", Replaced(" 21 |............a|\n", ""), 30, "before its 20 grid rows"},
        {"end with words", Replaced("end\nlevel 2", "end now\nlevel 2"), 31, "takes nothing"},
        {"nul byte", Replaced("note first", std::string("note fi\0rst", 11)), 10,
         "control character 0x00"},
        {"lone carriage return", Replaced("note first", "note fi\rrst"), 10,
         "control character 0x0D"},
        {"escape in comment", Replaced("; two levels", "; two \x1b levels"), 1,
         "control character 0x1B"},
        {"line too long", Replaced("note first\n", longNote), 10, "longer than 255"},
        {"empty text", "", 0, "no world line"},
    };
    static LevelSource source;
    for (const Case& c : cases) {
        // A fresh error for each case, so that a reason left by the case before cannot satisfy the
        // checks.
        LevelSourceError error{};
        EXPECT_EQ(Parse(c.text, source, error), 0) << c.name;
        EXPECT_EQ(error.line, c.line) << c.name << ": " << error.reason;
        EXPECT_NE(strstr(error.reason, c.reason), nullptr) << c.name << ": " << error.reason;
    }

    char message[200];
    LevelSourceError error{7, "grid row must hold exactly 13 cells between two |"};
    FormatSourceError("bad.lvl", error, message, sizeof message);
    EXPECT_STREQ(message, "bad.lvl:7: grid row must hold exactly 13 cells between two |");
    LevelSourceError whole{0, "text longer than 1048576 bytes"};
    FormatSourceError("big.lvl", whole, message, sizeof message);
    EXPECT_STREQ(message, "big.lvl: text longer than 1048576 bytes");
}

TEST(LevelSourceReader, AFailedReadLeavesTheRecordAsItWas)
{
    static LevelSource source, before;
    LevelSourceError error{};
    ASSERT_EQ(Parse(kGoodSource, source, error), 1);
    // Copies the raw bytes, padding included, so the memcmp below can compare the whole struct
    // without false differences.
    memcpy(&before, &source, sizeof source);
    // Fails in the very last line, after two levels' worth of records and notes.
    const std::string text =
        Replaced(" 21 |.............|\nend\n", " 21 |.............|\nend\n!\n");
    EXPECT_EQ(Parse(text, source, error), 0);
    EXPECT_EQ(error.line, 55);
    EXPECT_EQ(memcmp(&source, &before, sizeof source), 0);

    // One byte over the size limit. Blanks alone would otherwise fail for the missing world line,
    // so the reason is checked to prove that the size was what stopped it.
    const std::string big(static_cast<size_t>(SOURCE_MAX_BYTES) + 1, ' ');
    EXPECT_EQ(Parse(big, source, error), 0);
    EXPECT_NE(strstr(error.reason, "longer than 1048576"), nullptr) << error.reason;
    // A null text is refused even with a size that is not zero, and the record stays untouched
    // here as well.
    EXPECT_EQ(ParseLevelSource(nullptr, 5, source, error), 0);
    EXPECT_EQ(memcmp(&source, &before, sizeof source), 0);
}

// --- the writer and the round trip ---------------------------------------------------

TEST(LevelSourceWriter, CommittedSourcesComeBackAsTheSameLevels)
{
    const char* const names[] = {"space.lvl", "arcade.lvl"};
    static LevelSource source, again;
    for (const char* name : names) {
        // The path starts at the source directory given at compile time, so the test needs the
        // source tree in place but not a particular working directory.
        const std::vector<char> text =
            ReadFile(std::string(KORVANE_SOURCE_DIR) + "/assets-src/levels/" + name);
        ASSERT_FALSE(text.empty()) << name;
        LevelSourceError error{};
        ASSERT_EQ(ParseLevelSource(text.data(), static_cast<int64_t>(text.size()), source, error),
                  1)
            << name;
        const std::string written = Write(source, error);
        ASSERT_FALSE(written.empty()) << name << ": " << error.reason;
        ASSERT_EQ(Parse(written, again, error), 1)
            << name << " as written:" << error.line << ": " << error.reason;
        ExpectSameLevels(source, again, name);
        // The committed legend characters are kept, so a second pass writes the same text.
        EXPECT_EQ(Write(again, error), written) << name;
        // Pins the padded columns of a legend line as well as its values, so changing the writer's
        // column widths breaks this check.
        EXPECT_NE(written.find("legend #     indestructible  0      0"), std::string::npos) << name;
    }

    // Several notes (quotes in one), a blank and a tab inside a title, a legend that names
    // one code twice.
    const std::string odd = Replaced("note first\n", "note first\nnote  more  \"quoted\" text\n");
    std::string text = odd;
    // Blanks at the edges of a title lie inside the quotes and have to survive the round trip,
    // unlike those around a note.
    text.replace(text.find("\"One\""), 5, "\" O\tne \"");
    // A replace of length 0 inserts both lines before the telepod line. E names the same code as
    // D, so the writer has two characters to choose from for one brick; z is used in no grid row.
    text.replace(text.find("legend @"), 0, "legend E normal 3 4\nlegend z transparent 0 0\n");
    LevelSourceError error{};
    ASSERT_EQ(Parse(text, source, error), 1) << error.line << ": " << error.reason;
    const std::string written = Write(source, error);
    ASSERT_EQ(Parse(written, again, error), 1) << error.line << ": " << error.reason << "\n"
                                               << written;
    ExpectSameLevels(source, again, "odd source");
    EXPECT_EQ(written.find("legend z"), std::string::npos)
        << "an unused legend line is not written";
}

TEST(LevelSourceWriter, APackUsingAllNinetyOneGridCharactersComesBack)
{
    // 90 distinct bricks and the empty cell: one code for each of the 91 grid characters.
    static LevelPack pack;
    // Starts with every record unused; the loop then clears three of them to empty cells, which is
    // what makes them count as levels.
    memset(&pack, LEVEL_END_MARKER, sizeof pack);
    int k = 0;
    for (int n = 0; n < 3; n++) {
        memset(pack.records[n], 0, CELL_COUNT);
        // Every third cell from 26 to 285 gives 87 places per level. The first level takes bricks
        // 0 to 86, the second the last three at cells 26, 29 and 32, and the third stays empty but
        // is still a level.
        for (int i = SOURCE_FIRST_ROW * GRID_COLUMNS;
             i <= SOURCE_LAST_ROW * GRID_COLUMNS + 12 && k < 90; i += 3, k++)
            pack.records[n][i] = NthBrick(k);
    }
    pack.records[1][5 * GRID_COLUMNS] = LEVEL_END_MARKER;  // an empty cell all the same
    static LevelSource source, again;
    // A pack has no titles or notes, yet the writer refuses a level without them, so the
    // conversion has to supply both.
    LevelSourceFromPack(pack, 2, "custom", source);
    EXPECT_EQ(source.levelCount, 3);
    EXPECT_STREQ(source.titles[2], "Level 3");
    LevelSourceError error{};
    const std::string written = Write(source, error);
    ASSERT_FALSE(written.empty()) << error.reason;
    ASSERT_EQ(Parse(written, again, error), 1) << error.line << ": " << error.reason;
    // The stray marker was written as an empty cell and reads back as 0, so the original is
    // brought into line before the byte comparison.
    pack.records[1][5 * GRID_COLUMNS] = 0;
    EXPECT_EQ(memcmp(&again.pack, &pack, sizeof pack), 0);
    EXPECT_STREQ(again.worldName, "custom");
    EXPECT_EQ(again.world, 2);
}

// Each case spoils one field of a record that is otherwise good, so the refusal can only come from
// that field. The reason has to say where the trouble is, by level or by row and column, since
// there is no text line to point to.
TEST(LevelSourceWriter, RefusesWhatTheReaderWouldNotTakeBack)
{
    static LevelSource good;
    LevelSourceError error{};
    ASSERT_EQ(Parse(kGoodSource, good, error), 1);
    struct Case {
        const char* name;
        void (*spoil)(LevelSource&);
        const char* reason;
    };
    const Case cases[] = {
        {"world 3", [](LevelSource& s) { s.world = 3; }, "world number"},
        {"empty world name", [](LevelSource& s) { s.worldName[0] = '\0'; }, "world name"},
        {"quote in the name", [](LevelSource& s) { s.worldName[1] = '"'; }, "world name"},
        {"no level", [](LevelSource& s) { s.levelCount = 0; }, "1..80 levels"},
        {"empty title", [](LevelSource& s) { s.titles[1][0] = '\0'; }, "level 2: title"},
        {"comment mark in a title", [](LevelSource& s) { s.titles[0][1] = ';'; }, "level 1: title"},
        {"newline in a title", [](LevelSource& s) { s.titles[0][1] = '\n'; }, "level 1: title"},
        {"no note", [](LevelSource& s) { s.notes[0][0] = '\0'; }, "level 1: notes"},
        {"blank note line",
         [](LevelSource& s) { snprintf(s.notes[1], sizeof s.notes[1], "a\n\nb"); },
         "level 2: notes"},
        {"note with an edge blank",
         [](LevelSource& s) { snprintf(s.notes[1], sizeof s.notes[1], " a"); }, "level 2: notes"},
        {"note line too long",
         [](LevelSource& s) {
             // With "note " in front, 251 characters make a line of 256, which the reader would
             // refuse as longer than 255.
             memset(s.notes[0], 'n', 251);
             s.notes[0][251] = '\0';
         },
         "level 1: notes"},
        {"brick in row 1", [](LevelSource& s) { s.pack.records[1][GRID_COLUMNS + 3] = 0x21; },
         "level 2: brick at row 1, column 3"},
        {"brick in row 22", [](LevelSource& s) { s.pack.records[0][22 * GRID_COLUMNS] = 0x21; },
         "row 22, column 0 lies outside"},
        {"code of no kind", [](LevelSource& s) { s.pack.records[0][40] = 0x29; },
         "brick code 41 at row 3, column 1"},
        {"too many bricks",
         [](LevelSource& s) {
             int k = 0;  // 91 distinct bricks and the empty cell, over two levels
             // Every second cell offers 130 places per level, so k reaches 91 at cell 206 of the
             // first record. The good text's bricks that remain in the odd cells are among these
             // 91 already and add nothing to the count, which with the empty cell comes to 92, one
             // more than the 91 grid characters.
             for (int n = 0; n < 2; n++)
                 for (int i = 2 * GRID_COLUMNS; i < 22 * GRID_COLUMNS && k < 91; i += 2, k++)
                     s.pack.records[n][i] = NthBrick(k);
         },
         "more different bricks"},
    };
    static LevelSource source;
    for (const Case& c : cases) {
        // Restores the good record first, so the damage of one case does not carry over into the
        // next.
        memcpy(&source, &good, sizeof good);
        c.spoil(source);
        EXPECT_EQ(Write(source, error), "") << c.name;
        EXPECT_EQ(error.line, 0) << c.name;
        EXPECT_NE(strstr(error.reason, c.reason), nullptr) << c.name << ": " << error.reason;
    }

    char small[64];
    // The record itself is good here; only the room is short. The result is -1, which tells this
    // failure from a byte count.
    EXPECT_EQ(WriteLevelSource(good, small, sizeof small, error), -1);
    EXPECT_NE(strstr(error.reason, "does not fit"), nullptr) << error.reason;
}

}  // namespace
