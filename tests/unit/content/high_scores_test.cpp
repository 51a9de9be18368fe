// high_scores_test.cpp — placeholder rows, the insertion rule, the scrambled file and
// saves that leave the old file whole when the write fails.
#include "content/high_scores.h"

#include <gtest/gtest.h>
#include <signal.h>        // signal, SIGXFSZ
#include <sys/resource.h>  // setrlimit, RLIMIT_FSIZE
#include <sys/stat.h>      // mkdir
#include <sys/wait.h>      // waitpid
#include <unistd.h>        // fork, _exit

#include <cstring>  // memcmp, strlen
#include <string>
#include <vector>

#include "content/file_io.h"  // DATA_FILE_*
#include "test_files.h"

namespace {

std::string Text(const char* bytes, size_t n)
{
    return std::string(bytes, n);
}

// Score, "score text", "level text", name and end byte of one row.
void ExpectRow(const HighScoreEntry& row, int32_t score, const char* scoreText,
               const char* levelText, const char* name, uint8_t end)
{
    EXPECT_EQ(row.score, score);
    EXPECT_EQ(Text(row.scoreText, 8), scoreText);
    EXPECT_EQ(Text(row.levelText, 4), levelText);
    EXPECT_EQ(Text(row.name, 15), name);
    EXPECT_EQ(row.end, end);
}

TEST(HighScores, ResetGivesPlaceholderRowsInBothTables)
{
    HighScoreTables t;
    memset(&t, 0x55, sizeof t);
    ResetHighScores(t);
    for (int table = 0; table < 2; ++table) {
        for (int k = 0; k < 15; ++k) {
            ExpectRow(t.rows[table][k], 15 - k, "000000  ", "00  ", "???????????????",
                      k < 14 ? 13 : 0);
        }
    }
    // As the screen shows them: empty places, their numbers only (the file keeps the
    // placeholder bytes as they always were).
    HighScoreRowText first, last;
    FormatHighScoreRow(t.rows[0][0], 0, first);
    FormatHighScoreRow(t.rows[0][14], 14, last);
    for (const HighScoreRowText* r : {&first, &last}) {
        EXPECT_EQ(r->empty, 1);
        EXPECT_STREQ(r->score, "");
        EXPECT_STREQ(r->level, "");
        EXPECT_STREQ(r->name, "");
    }
    EXPECT_STREQ(first.place, "01");
    EXPECT_STREQ(last.place, "15");
}

// A row is an empty place only with both the placeholder's level and name: a played
// game has a level of 1 at least, and a name of question marks is a name.
TEST(HighScores, PlaceholderRowsAreTheFreshTablesOnly)
{
    HighScoreTables t;
    ResetHighScores(t);
    EXPECT_EQ(IsPlaceholderRow(t.rows[1][7]), 1);
    InsertHighScore(t, 0, "???????????????", 120, 1);
    EXPECT_EQ(IsPlaceholderRow(t.rows[0][0]), 0) << "a played game named with question marks";
    InsertHighScore(t, 0, "someone", 130, 0);
    EXPECT_EQ(IsPlaceholderRow(t.rows[0][0]), 0) << "level 00 with a name";
}

// The cancelled entry's row goes, the row it had pushed out comes back.
TEST(HighScores, RemoveTakesTheRowOutAndPutsTheFallenRowBack)
{
    HighScoreTables t;
    ResetHighScores(t);
    for (int k = 0; k < 15; ++k) InsertHighScore(t, 1, "p", 1000 - 10 * k, 2);
    const HighScoreTables before = t;
    const HighScoreEntry fallen = t.rows[1][14];
    const int32_t row = InsertHighScore(t, 1, HIGH_SCORE_PLACEHOLDER_NAME, 975, 4);
    ASSERT_EQ(row, 3);
    ASSERT_EQ(RemoveHighScore(t, 1, row, fallen), 1);
    EXPECT_EQ(memcmp(&t, &before, sizeof t), 0) << "the table is as before the insertion";
    // At the last place, and on a fresh table.
    ResetHighScores(t);
    const HighScoreTables fresh = t;
    const HighScoreEntry last = t.rows[0][14];
    ASSERT_EQ(InsertHighScore(t, 0, "x", 1, 1), 14);
    ASSERT_EQ(RemoveHighScore(t, 0, 14, last), 1);
    EXPECT_EQ(memcmp(&t, &fresh, sizeof t), 0);
    ASSERT_EQ(InsertHighScore(t, 0, "x", 50, 1), 0);
    ASSERT_EQ(RemoveHighScore(t, 0, 0, last), 1);
    EXPECT_EQ(memcmp(&t, &fresh, sizeof t), 0);
    EXPECT_EQ(RemoveHighScore(t, 2, 0, last), 0);
    EXPECT_EQ(RemoveHighScore(t, 0, 15, last), 0);
    EXPECT_EQ(RemoveHighScore(t, 0, -1, last), 0);
    EXPECT_EQ(memcmp(&t, &fresh, sizeof t), 0);
}

// A name's letters one byte each: Latin-1 small letters, œ at 0x9C; the screen reads
// them back as UTF-8.
TEST(HighScores, AccentedNamesKeepOneByteALetter)
{
    struct Case {
        uint32_t codePoint;
        uint8_t byte;       // 0: a name cannot hold it
        uint32_t readBack;  // the code point of the byte
    } cases[] = {
        {'a', 'a', 'a'},      {'Q', 'q', 'q'},      {'?', '?', '?'},    {0xE9, 0xE9, 0xE9},  // é
        {0xC9, 0xE9, 0xE9},   {0xF1, 0xF1, 0xF1},   {0xD1, 0xF1, 0xF1},  // É, ñ, Ñ
        {0xFC, 0xFC, 0xFC},   {0xDF, 0xDF, 0xDF},   {0xBF, 0xBF, 0xBF},  // ü, ß, ¿
        {0xA1, 0xA1, 0xA1},   {0x178, 0xFF, 0xFF},  {0xFF, 0xFF, 0xFF},  // ¡, Ÿ, ÿ
        {0x152, 0x9C, 0x153}, {0x153, 0x9C, 0x153},                      // Œ, œ
        {0xD7, 0, 0},         {0xF7, 0, 0},         {0x20AC, 0, 0},      // ×, ÷, €
        {31, 0, 0},           {127, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << c.codePoint);
        EXPECT_EQ(NameByteOfCodePoint(c.codePoint), c.byte);
        if (c.byte != 0) {
            EXPECT_EQ(CodePointOfNameByte(c.byte), c.readBack);
        }
    }
    HighScoreTables t;
    ResetHighScores(t);
    const char name[] = {'\xE9', 'l', '\xE8', 'N', '\x9C', '\xDF', '\xFC', 0};  // élèNœßü
    InsertHighScore(t, 0, name, 300, 2);
    HighScoreRowText text;
    FormatHighScoreRow(t.rows[0][0], 0, text);
    EXPECT_STREQ(text.name, "\xC3\xA9l\xC3\xA8n\xC5\x93\xC3\x9F\xC3\xBC        ");
    // Fifteen accented letters fill the text without running over.
    memset(t.rows[0][0].name, 0xC9, 15);  // É, a capital from another program: made small
    FormatHighScoreRow(t.rows[0][0], 0, text);
    std::string e;
    for (int i = 0; i < 15; ++i) e += "\xC3\xA9";
    EXPECT_EQ(std::string(text.name), e);
}

// Where a score lands in a fresh table, and which placeholders stay below it.
TEST(HighScores, FreshTableRanksEveryPlayedScoreAbovePlaceholders)
{
    struct Case {
        int32_t score;
        int32_t row;        // InsertHighScore's answer
        int32_t lastScore;  // score of row 14 afterwards
    } cases[] = {
        {0, -1, 1},  // no row: the table stays fresh
        {1, 14, 1},  // a tie with the last placeholder goes in above it
        {15, 0, 2},  // a tie with the first one too; placeholder 1 falls out
        {20, 0, 2},  // the smallest score of a medium game
        {999990, 0, 2},
    };
    for (const Case& c : cases) {
        HighScoreTables t;
        ResetHighScores(t);
        EXPECT_EQ(InsertHighScore(t, 0, "me", c.score, 1), c.row) << c.score;
        EXPECT_EQ(t.rows[0][14].score, c.lastScore) << c.score;
        for (int k = 0; k < 14; ++k)
            EXPECT_GE(t.rows[0][k].score, t.rows[0][k + 1].score) << c.score;
        EXPECT_EQ(t.rows[1][0].score, 15) << c.score;  // the other table is untouched
    }
}

TEST(HighScores, Qualification)
{
    HighScoreTables t;
    ResetHighScores(t);
    EXPECT_EQ(QualifiesForHighScore(t, 0, 1), 1);
    EXPECT_EQ(QualifiesForHighScore(t, 1, 0), 0);
    EXPECT_EQ(QualifiesForHighScore(t, 2, 1000), 0);
    EXPECT_EQ(QualifiesForHighScore(t, -1, 1000), 0);
    EXPECT_EQ(InsertHighScore(t, 0, "x", 0, 1), -1);
    EXPECT_EQ(InsertHighScore(t, 2, "x", 1000, 1), -1);
    for (int i = 0; i < 15; ++i) InsertHighScore(t, 0, "x", 100, 1);
    EXPECT_EQ(QualifiesForHighScore(t, 0, 99), 0);
    EXPECT_EQ(QualifiesForHighScore(t, 0, 100), 1);  // a tie earns a row, above the old one
    EXPECT_EQ(QualifiesForHighScore(t, 1, 1), 1);    // the other table is untouched
}

TEST(HighScores, InsertionOrderTextsAndNames)
{
    HighScoreTables t;
    ResetHighScores(t);
    EXPECT_EQ(InsertHighScore(t, 1, "first", 500, 3), 0);
    EXPECT_EQ(InsertHighScore(t, 1, "low", 300, 2), 1);
    EXPECT_EQ(InsertHighScore(t, 1, "second", 500, 7), 0);
    ExpectRow(t.rows[1][0], 500, "000500  ", "07  ", "second         ", 13);
    ExpectRow(t.rows[1][1], 500, "000500  ", "03  ", "first          ", 13);
    ExpectRow(t.rows[1][2], 300, "000300  ", "02  ", "low            ", 13);
    // The placeholders keep their own order 15, 14, ..., 4 below the inserted rows.
    for (int k = 3; k < 15; ++k) EXPECT_EQ(t.rows[1][k].score, 18 - k) << k;
    EXPECT_EQ(t.rows[1][14].end, 0);
    EXPECT_EQ(t.rows[0][0].score, 15);  // table 0 untouched

    // Clamped texts, unclamped score, cut and padded names.
    EXPECT_EQ(InsertHighScore(t, 0, "abcdefghijklmnopqrst", 1000000, 120), 0);
    ExpectRow(t.rows[0][0], 1000000, "999999  ", "99  ", "abcdefghijklmno", 13);
    EXPECT_EQ(InsertHighScore(t, 0, "", 1000000, -5), 0);
    ExpectRow(t.rows[0][0], 1000000, "999999  ", "00  ", "               ", 13);
    EXPECT_EQ(InsertHighScore(t, 0, nullptr, 2000000000, 1), 0);
    EXPECT_EQ(Text(t.rows[0][0].name, 15), "               ");
}

TEST(HighScores, EndBytesAfterInsertionAtRows14And3)
{
    HighScoreTables t;
    ResetHighScores(t);
    // Rows become 1000, 990, ..., 870 (14 rows) and the placeholder 15 at row 14.
    for (int k = 13; k >= 0; --k) InsertHighScore(t, 0, "p", 1000 - 10 * k, 1);
    ASSERT_EQ(t.rows[0][14].score, 15);
    EXPECT_EQ(InsertHighScore(t, 0, "none", 14, 1), -1);
    EXPECT_EQ(InsertHighScore(t, 0, "last", 15, 1), 14);
    ExpectRow(t.rows[0][14], 15, "000015  ", "01  ", "last           ", 0);

    const int32_t old13 = t.rows[0][13].score;
    EXPECT_EQ(InsertHighScore(t, 0, "mid", 975, 9), 3);
    EXPECT_EQ(t.rows[0][14].score, old13);  // the old row 13 is now the last
    EXPECT_EQ(t.rows[0][14].end, 0);
    EXPECT_EQ(t.rows[0][13].end, 13);
    EXPECT_EQ(t.rows[0][3].end, 13);
    for (int k = 0; k < 14; ++k) EXPECT_GE(t.rows[0][k].score, t.rows[0][k + 1].score);
}

TEST(HighScores, ScrambleIsPositionalAndSelfInverse)
{
    uint8_t abc[3] = {'a', 'b', 'c'};
    ScrambleScores(abc, 3);
    EXPECT_EQ(abc[0], 0x62);
    EXPECT_EQ(abc[1], 0x60);
    EXPECT_EQ(abc[2], 0x62);
    std::vector<uint8_t> image(960, 0);
    ScrambleScores(image.data(), image.size());
    EXPECT_EQ(image[0], 192);  // 960 mod 256
    EXPECT_EQ(image[1], 191);
    EXPECT_EQ(image[959], 1);
    ScrambleScores(image.data(), image.size());
    EXPECT_EQ(image, std::vector<uint8_t>(960, 0));
}

TEST(HighScores, ImageLayoutIsLittleEndianRows)
{
    HighScoreTables t;
    ResetHighScores(t);
    InsertHighScore(t, 1, "Bob", 0x01020304, 3);
    uint8_t image[HIGH_SCORE_FILE_SIZE];
    HighScoresToBytes(t, image);
    const uint8_t* row = image + 480;
    EXPECT_EQ(row[0], 0x04);
    EXPECT_EQ(row[3], 0x01);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(row + 4), 27),
              "999999  03  Bob            ");
    EXPECT_EQ(row[31], 13);
    EXPECT_EQ(image[959], 0);
    EXPECT_EQ(image[0], 15);       // table 0, row 0: placeholder score 15
    EXPECT_EQ(image[14 * 32], 1);  // table 0, row 14: placeholder score 1
}

class HighScoreFiles : public ScratchDir {};

TEST_F(HighScoreFiles, LoadSaveRoundTripKeepsTheBytes)
{
    // Any 960 bytes are accepted as they are, and written back unchanged.
    std::vector<uint8_t> bytes(960);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 11);
    bytes.push_back(7);  // a longer file: only the first 960 bytes count
    WriteBytes(Path("k.scr"), bytes);
    HighScoreTables t;
    ResetHighScores(t);
    ASSERT_EQ(LoadHighScores(t, Path("k.scr").c_str()), 0);
    ASSERT_EQ(SaveHighScores(t, Path("out.scr").c_str()), 0);
    bytes.pop_back();
    EXPECT_EQ(ReadBytes(Path("out.scr")), bytes);
}

TEST_F(HighScoreFiles, OlderFilesKeepTheirAscendingPlaceholders)
{
    // A file saved while fresh tables held 1 .. 15 from the top reads back as it is.
    HighScoreTables old;
    ResetHighScores(old);
    for (auto& table : old.rows) {
        for (int k = 0; k < 15; ++k) table[k].score = k + 1;
    }
    InsertHighScore(old, 0, "ann", 4200, 12);
    ASSERT_EQ(SaveHighScores(old, Path("k.scr").c_str()), 0);
    const std::vector<uint8_t> written = ReadBytes(Path("k.scr"));
    HighScoreTables t;
    ResetHighScores(t);
    ASSERT_EQ(LoadHighScores(t, Path("k.scr").c_str()), 0);
    EXPECT_EQ(t.rows[0][0].score, 4200);
    for (int k = 1; k < 15; ++k) EXPECT_EQ(t.rows[0][k].score, k) << k;
    for (int k = 0; k < 15; ++k) EXPECT_EQ(t.rows[1][k].score, k + 1) << k;
    ASSERT_EQ(SaveHighScores(t, Path("again.scr").c_str()), 0);
    EXPECT_EQ(ReadBytes(Path("again.scr")), written);
}

TEST_F(HighScoreFiles, SavedTablesReadBack)
{
    HighScoreTables t, back;
    ResetHighScores(t);
    InsertHighScore(t, 0, "ann", 4200, 12);
    ASSERT_EQ(SaveHighScores(t, Path("k.scr").c_str()), 0);
    std::vector<uint8_t> file = ReadBytes(Path("k.scr"));
    ASSERT_EQ(file.size(), 960u);
    EXPECT_EQ(file[0], 4200 % 256 ^ 192);  // scrambled on disk
    ResetHighScores(back);
    ASSERT_EQ(LoadHighScores(back, Path("k.scr").c_str()), 0);
    EXPECT_EQ(memcmp(&t, &back, sizeof t), 0);
}

TEST_F(HighScoreFiles, ShortMissingOrFolderFilesLeaveTheTables)
{
    HighScoreTables t, fresh;
    ResetHighScores(t);
    ResetHighScores(fresh);
    WriteBytes(Path("short.scr"), std::vector<uint8_t>(959, 0));
    mkdir(Path("folder.scr").c_str(), 0755);
    for (const char* name : {"short.scr", "missing.scr", "folder.scr"}) {
        EXPECT_EQ(LoadHighScores(t, Path(name).c_str()), -1) << name;
    }
    EXPECT_EQ(LoadHighScores(t, nullptr), -1);
    EXPECT_EQ(memcmp(&t, &fresh, sizeof t), 0);
}

TEST_F(HighScoreFiles, SaveFailsWithoutFolderOrOverAFolder)
{
    HighScoreTables t;
    ResetHighScores(t);
    EXPECT_EQ(SaveHighScores(t, Path("nodata/k.scr").c_str()), -1);
    mkdir(Path("folder.scr").c_str(), 0755);
    EXPECT_EQ(SaveHighScores(t, Path("folder.scr").c_str()), -1);
    EXPECT_EQ(Entries().size(), 1u);  // only the folder: no temporary file left
}

TEST_F(HighScoreFiles, AWriteThatFailsPartWayLeavesTheOldFileWhole)
{
    HighScoreTables old;
    ResetHighScores(old);
    InsertHighScore(old, 0, "keep", 777, 4);
    const std::string path = Path("k.scr");
    ASSERT_EQ(SaveHighScores(old, path.c_str()), 0);
    const std::vector<uint8_t> before = ReadBytes(path);

    // The child may write only 100 bytes per file: the new image stops part-way.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        HighScoreTables t;
        ResetHighScores(t);
        _exit(SaveHighScores(t, path.c_str()) == -1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed save did not report -1";
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(Entries(), std::vector<std::string>{"k.scr"});
}

TEST(HighScores, RowTextsAsTheScreenShowsThem)
{
    HighScoreTables t;
    ResetHighScores(t);
    InsertHighScore(t, 0, "ZoE", 120, 3);
    HighScoreRowText text;
    FormatHighScoreRow(t.rows[0][0], 0, text);
    EXPECT_STREQ(text.place, "01");
    EXPECT_STREQ(text.score, "000120");
    EXPECT_STREQ(text.level, "03");
    EXPECT_STREQ(text.name, "zoe            ");
    EXPECT_EQ(text.empty, 0);
    FormatHighScoreRow(t.rows[0][14], 14, text);
    EXPECT_STREQ(text.place, "15");
    EXPECT_EQ(text.empty, 1) << "a placeholder is an empty place";
    EXPECT_STREQ(text.name, "");

    // Rows read from a file may hold anything: the texts stay terminated and in bounds.
    HighScoreEntry junk;
    memset(&junk, 'Q', sizeof junk);
    junk.score = INT32_MIN;
    junk.levelText[1] = '\0';
    FormatHighScoreRow(junk, 2147483647, text);
    EXPECT_STREQ(text.place, "2147483648");
    EXPECT_STREQ(text.score, "-2147483648");
    EXPECT_STREQ(text.level, "q");
    EXPECT_STREQ(text.name, "qqqqqqqqqqqqqqq");
}

}  // namespace

// Two copies of the game on one data folder: each adds only its own new rows to what
// the file holds at the moment of its save.
TEST_F(HighScoreFiles, SavesMergeWithWhatAnotherCopySavedMeanwhile)
{
    const std::string path = Path("korvane.scr");
    HighScoreTables a, b;
    HighScoreFile fileA, fileB;
    EXPECT_EQ(OpenHighScoreFile(fileA, path.c_str(), a), DATA_FILE_NONE);
    EXPECT_EQ(OpenHighScoreFile(fileB, path.c_str(), b), DATA_FILE_NONE);

    InsertHighScore(a, 0, "anna", 5000, 7);
    ASSERT_EQ(SaveHighScoreFile(fileA, a), 0);
    // B, started before A's save, merely closes: A's row stays.
    ASSERT_EQ(SaveHighScoreFile(fileB, b), 0);
    HighScoreTables disk;
    HighScoreFile check;
    ASSERT_EQ(OpenHighScoreFile(check, path.c_str(), disk), DATA_FILE_READ);
    EXPECT_EQ(disk.rows[0][0].score, 5000);
    EXPECT_EQ(std::string(disk.rows[0][0].name, 4), "anna");
    EXPECT_EQ(b.rows[0][0].score, 5000) << "B's tables now show A's row too";

    // Both play on: rows interleave by score, none lost, none doubled.
    InsertHighScore(b, 0, "bert", 7000, 9);
    InsertHighScore(b, 1, "duo", 300, 2);
    ASSERT_EQ(SaveHighScoreFile(fileB, b), 0);
    InsertHighScore(a, 0, "carl", 6000, 8);
    ASSERT_EQ(SaveHighScoreFile(fileA, a), 0);
    ASSERT_EQ(SaveHighScoreFile(fileB, b), 0);
    ASSERT_EQ(OpenHighScoreFile(check, path.c_str(), disk), DATA_FILE_READ);
    const int32_t expected[] = {7000, 6000, 5000, 15, 14};
    for (int r = 0; r < 5; r++) EXPECT_EQ(disk.rows[0][r].score, expected[r]) << r;
    EXPECT_EQ(disk.rows[1][0].score, 300);
    EXPECT_EQ(disk.rows[1][1].score, 15);
    for (int r = 0; r < 15; r++) EXPECT_EQ(disk.rows[0][r].end, r < 14 ? 13 : 0) << r;
    EXPECT_EQ(memcmp(&a, &disk, sizeof a), 0);
    EXPECT_EQ(memcmp(&b, &disk, sizeof b), 0);
}

TEST_F(HighScoreFiles, AFileThatIsNotATableIsKeptNeverWrittenOver)
{
    HighScoreTables t;
    HighScoreFile file;
    // 961 bytes, 100 bytes: moved aside whole, a fresh table in its place.
    for (size_t size : {961u, 100u}) {
        const std::string path = Path("k" + std::to_string(size) + ".scr");
        WriteBytes(path, std::vector<uint8_t>(size, 'z'));
        ASSERT_EQ(OpenHighScoreFile(file, path.c_str(), t), DATA_FILE_MOVED) << size;
        EXPECT_NE(std::string(file.movedTo).find(".scr.bad-"), std::string::npos) << file.movedTo;
        EXPECT_EQ(ReadBytes(file.movedTo), std::vector<uint8_t>(size, 'z'));
        InsertHighScore(t, 0, "new", 100, 1);
        ASSERT_EQ(SaveHighScoreFile(file, t), 0);
        EXPECT_EQ(ReadBytes(path).size(), 960u);
    }
    // A FIFO is no file of ours: kept as it is, and the save says it failed.
    const std::string fifo = Path("fifo.scr");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    ASSERT_EQ(OpenHighScoreFile(file, fifo.c_str(), t), DATA_FILE_KEPT);
    EXPECT_EQ(SaveHighScoreFile(file, t), -1);
    struct stat st;
    ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

namespace {

// The level a game started at lives in the level text's two last bytes, which files of
// the game before it held as spaces: a game from level 1 writes the row as they did,
// one from further on its start level as two digits there; the place of the level
// reached (the two bytes an older game shows) is the same either way.
TEST(HighScores, TheLevelAGameStartedAtKeepsTheLevelTextReadableByOlderGames)
{
    struct Case {
        int32_t level, start;
        const char* levelText;
        int32_t readStart;
        const char* shownStart;
    } cases[] = {
        {7, 1, "07  ", 1, "01"},      {12, 5, "1205", 5, "05"}, {80, 80, "8080", 80, "80"},
        {120, 150, "9999", 99, "99"}, {3, 0, "03  ", 1, "01"},  {3, -4, "03  ", 1, "01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " from " << c.start);
        HighScoreTables t;
        ResetHighScores(t);
        ASSERT_EQ(InsertHighScore(t, 0, "eve", 990, c.level, c.start), 0);
        EXPECT_EQ(Text(t.rows[0][0].levelText, 4), c.levelText);
        EXPECT_EQ(HighScoreStartLevel(t.rows[0][0]), c.readStart);
        HighScoreRowText row;
        FormatHighScoreRow(t.rows[0][0], 0, row);
        EXPECT_STREQ(row.start, c.shownStart);
        EXPECT_EQ(Text(row.level, 2), Text(c.levelText, 2)) << "the level reached as before";
    }
    // Bytes an older game or a hand may leave there count as level 1.
    HighScoreEntry odd = {};
    memcpy(odd.levelText, "04x7", 4);
    EXPECT_EQ(HighScoreStartLevel(odd), 1);
    memcpy(odd.levelText, "0400", 4);
    EXPECT_EQ(HighScoreStartLevel(odd), 1);
}

TEST_F(HighScoreFiles, StartLevelsGoRoundTheFileAndTheMergeOfTwoCopies)
{
    const std::string path = Path("korvane.scr");
    HighScoreTables a, b;
    HighScoreFile fileA, fileB;
    OpenHighScoreFile(fileA, path.c_str(), a);
    OpenHighScoreFile(fileB, path.c_str(), b);
    InsertHighScore(a, 0, "anna", 5000, 9, 6);
    ASSERT_EQ(SaveHighScoreFile(fileA, a), 0);
    InsertHighScore(b, 0, "bert", 4000, 3);  // from level 1: an old game's row
    ASSERT_EQ(SaveHighScoreFile(fileB, b), 0);
    HighScoreTables disk;
    HighScoreFile check;
    ASSERT_EQ(OpenHighScoreFile(check, path.c_str(), disk), DATA_FILE_READ);
    EXPECT_EQ(HighScoreStartLevel(disk.rows[0][0]), 6);
    EXPECT_EQ(Text(disk.rows[0][0].levelText, 4), "0906");
    EXPECT_EQ(HighScoreStartLevel(disk.rows[0][1]), 1);
    EXPECT_EQ(Text(disk.rows[0][1].levelText, 4), "03  ");
    // The file is the 960 bytes it always was, and an older game's reader, which takes
    // the first two bytes of the level text, sees level 09 and 03.
    EXPECT_EQ(ReadBytes(path).size(), 960u);
}

}  // namespace
