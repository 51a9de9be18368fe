// high_scores.h — the two high-score tables (one-player, two-player cooperative) of
// fifteen rows, their insertion rule, and the 960-byte scrambled file
// "data/korvane.scr" (read at start-up, written after a name entry and at shutdown).
#pragma once

#include <cstddef>  // size_t
#include <cstdint>  // int32_t, uint8_t

constexpr int32_t HIGH_SCORE_TABLE_COUNT = 2;  // 0 one-player, 1 two-player cooperative
constexpr int32_t HIGH_SCORE_ROWS = 15;
constexpr int32_t HIGH_SCORE_NAME_LENGTH = 15;
constexpr int32_t HIGH_SCORE_ROW_SIZE = 32;
constexpr int32_t HIGH_SCORE_FILE_SIZE =
    HIGH_SCORE_TABLE_COUNT * HIGH_SCORE_ROWS * HIGH_SCORE_ROW_SIZE;
constexpr uint8_t HIGH_SCORE_ROW_END =
    13;  // carriage return closing rows 0..13; row 14 ends with 0
// The tables' file in the player's data folder.
constexpr const char* HIGH_SCORE_FILE_NAME = "korvane.scr";
// Name given to a freshly inserted score until the player types one.
constexpr const char* HIGH_SCORE_PLACEHOLDER_NAME = "???????????????";

// One row, laid out as its 32 bytes in the file image; bytes 4..31 read as one line of
// text: "000120  03  name           \r".
struct HighScoreEntry {
    int32_t score;      // the score, stored unclamped (little-endian in the file)
    char scoreText[8];  // score clamped to 0..999999, six digits, two spaces
    // The level reached, clamped to 0..99, as two digits, then the level the game
    // started at as two digits, or two spaces for level 1: a file of the game before
    // games could start further on (every game from level 1) reads so, and a game of
    // that time shows the first two bytes alone and copies rows whole.
    char levelText[4];
    char name[HIGH_SCORE_NAME_LENGTH];  // one byte a letter (NameByteOfCodePoint), padded with
                                        // spaces, no terminator
    uint8_t end;                        // 13 in rows 0..13, 0 in row 14
};
static_assert(sizeof(HighScoreEntry) == HIGH_SCORE_ROW_SIZE, "a high-score row is 32 bytes");

// Table 0 (bytes 0..479 of the image) then table 1; rows in order of descending score,
// the newer row first among equal scores; every row is always present.
struct HighScoreTables {
    HighScoreEntry rows[HIGH_SCORE_TABLE_COUNT][HIGH_SCORE_ROWS];
};
static_assert(sizeof(HighScoreTables) == HIGH_SCORE_FILE_SIZE, "the tables are 960 bytes");

// Fills both tables with the placeholder rows: row k has score 15 - k (descending like
// every table), "000000  ", "00  ", fifteen question marks and its end byte. Tables
// read from a file keep whatever placeholders that file holds.
void ResetHighScores(HighScoreTables& tables);

// 1 when score earns a row of table (some row's score is <= score), else 0; a table
// other than 0 or 1 gives 0.
int32_t QualifiesForHighScore(const HighScoreTables& tables, int32_t table, int32_t score);

// Removes row (0..14) of table: the rows below move up, and last (the row that fell out
// of the table when row was inserted) takes the last place. Returns 1, or 0 when table
// or row is out of range (nothing changed). A cancelled name entry takes its row out.
int32_t RemoveHighScore(HighScoreTables& tables, int32_t table, int32_t row,
                        const HighScoreEntry& last);

// 1 when the row is one of a fresh table's placeholders (level 00 and the placeholder
// name): an empty place, which the table shows as such.
int32_t IsPlaceholderRow(const HighScoreEntry& entry);

// A name keeps one byte a letter in its 15-byte field: ASCII as it is, and the
// accented letters the font has in Latin-1 (é 0xE9, ñ 0xF1, ü 0xFC, ß 0xDF, ¿ 0xBF,
// ¡ 0xA1, ÿ 0xFF ...), small letters always, since the font draws a capital and its
// small letter alike; œ, which Latin-1 lacks, as 0x9C (its Windows-1252 byte). The
// byte of a code point (capitals made small), or 0 when a name cannot hold it.
uint8_t NameByteOfCodePoint(uint32_t codePoint);
// The code point a name's byte stands for (0x9C is œ, every other byte its Latin-1
// code point).
uint32_t CodePointOfNameByte(uint8_t byte);

// Inserts score at the first row whose score is <= score, moving the rows below down
// (row 14 falls out). name is zero-terminated (null counts as empty); its first 15
// characters are kept, padded with spaces. Returns the row 0..14, or -1 when the score
// earns no row or table is not 0 or 1.
int32_t InsertHighScore(HighScoreTables& tables, int32_t table, const char* name, int32_t score,
                        int32_t level, int32_t startLevel = 1);

// The level the row's game started at (1..99): its two digits, 1 for two spaces or
// anything else.
int32_t HighScoreStartLevel(const HighScoreEntry& entry);

// The self-inverse transformation of the file: bytes[i] ^= (length - i) mod 256.
void ScrambleScores(uint8_t* bytes, size_t length);

// The tables as their 960-byte image (scores little-endian), unscrambled, and back.
void HighScoresToBytes(const HighScoreTables& tables, uint8_t image[HIGH_SCORE_FILE_SIZE]);
void HighScoresFromBytes(HighScoreTables& tables, const uint8_t image[HIGH_SCORE_FILE_SIZE]);

// Reads the first 960 bytes of the file over the tables (not validated). Returns 0, or
// -1 when the file cannot be read or holds fewer than 960 bytes (tables unchanged).
int32_t LoadHighScores(HighScoreTables& tables, const char* path);

// Writes the scrambled image: into a temporary file beside path, flushed to disk, then
// renamed over path, so a failed save leaves the previous file as it was. Returns 0 on
// success, -1 on any failure (the data directory is never created).
int32_t SaveHighScores(const HighScoreTables& tables, const char* path);

// The tables' file as the game holds it: where it is, what became of it at start-up and
// the tables as they were last read from or written to it, so that a save adds to what
// another copy of the game may have saved since instead of writing over it.
struct HighScoreFile {
    const char* path = nullptr;
    int32_t state = 1;            // a DataFileState (file_io.h)
    HighScoreTables loaded = {};  // the tables as last read or written
    char movedTo[4160] = {};      // with DATA_FILE_MOVED: where the old file went
};

// The tables read from path (a fresh table when it does not read: see DataFileNotRead;
// a file of any size but 960 bytes does not read). Returns file.state.
int32_t OpenHighScoreFile(HighScoreFile& file, const char* path, HighScoreTables& tables);

// The tables of the 960-byte file at path, read as they are, nothing moved or written:
// 1 when read (tables filled), 0 otherwise (tables untouched, errno 0 when the file
// opened but is not 960 bytes long).
int32_t ReadHighScoreFile(const char* path, HighScoreTables& tables);

// The rows of mine that are not in loaded (the rows this copy of the game made since it
// last read or wrote the file) put into disk's tables by the insertion rule; out is the
// result. Every other row of disk stays. Rows compare by score, level and name.
void MergeHighScores(const HighScoreTables& loaded, const HighScoreTables& mine,
                     const HighScoreTables& disk, HighScoreTables& out);

// The save: under the data folder's lock, what the file holds now is read, merged with
// this copy's new rows (MergeHighScores) and written; tables become the merged tables.
// A file that cannot be read is not written over (-1). Returns 0 on success, -1 on any
// failure, with errno.
int32_t SaveHighScoreFile(HighScoreFile& file, HighScoreTables& tables);

// The texts of one row as the high-score screen shows them, each zero-terminated.
struct HighScoreRowText {
    char place[12];  // row index + 1 as "%02d"
    char score[12];  // the row's score as "%06d"
    char level[3];   // the first two characters of the level text, capitals made small
    char start[3];   // the level the game started at (HighScoreStartLevel) as "%02d"
    // The 15 name bytes as UTF-8 (CodePointOfNameByte), capitals made small; empty for
    // a placeholder row.
    char name[HIGH_SCORE_NAME_LENGTH * 2 + 1];
    int32_t empty;  // 1 for a placeholder row (IsPlaceholderRow): score and level are empty too
};

// Formats row `row` (0..14) of entry for display; row only sets the place number.
// A placeholder row keeps only its place.
void FormatHighScoreRow(const HighScoreEntry& entry, int32_t row, HighScoreRowText& out);
