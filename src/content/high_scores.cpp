// high_scores.cpp — placeholder rows, qualification and insertion, the scrambled
// 960-byte image of the two tables and its file.
#include "content/high_scores.h"

#include <cctype>   // tolower
#include <cerrno>   // errno
#include <cstdio>   // FILE, fread, fclose, snprintf
#include <cstring>  // memcpy, memmove, memset, strlen

#include "content/file_io.h"  // OpenRegularFile, WriteFileAtomically

// "%06d  " of the score clamped to 0..999999, without a terminator.
static void WriteScoreText(char out[8], int32_t score)
{
    // The clamp keeps the text at exactly eight characters; a seventh digit or a sign would break
    // the fixed columns. Only the text is clamped, not the row's score.
    if (score < 0) score = 0;
    if (score > 999999) score = 999999;
    // One byte more than the field, for the terminator snprintf writes; memcpy then leaves it out.
    char text[9];
    snprintf(text, sizeof text, "%06d  ", static_cast<int>(score));
    memcpy(out, text, 8);
}

// "%02d" of the level clamped to 0..99, then the start level as "%02d" or, for level 1
// (or anything below), two spaces; without a terminator.
static void WriteLevelText(char out[4], int32_t level, int32_t startLevel = 1)
{
    if (level < 0) level = 0;
    if (level > 99) level = 99;
    // No lower clamp is needed, as everything up to 1 takes the branch with spaces. Level 12
    // started at 5 gives "1205"; started at 1 it gives "12  ".
    if (startLevel > 99) startLevel = 99;
    char text[5];
    if (startLevel > 1) {
        snprintf(text, sizeof text, "%02d%02d", static_cast<int>(level),
                 static_cast<int>(startLevel));
    } else {
        snprintf(text, sizeof text, "%02d  ", static_cast<int>(level));
    }
    memcpy(out, text, 4);
}

// Both characters must be digits, so two spaces or stray bytes from a file give 1, and "00" is
// raised to 1. "05" gives 5.
int32_t HighScoreStartLevel(const HighScoreEntry& entry)
{
    const char a = entry.levelText[2], b = entry.levelText[3];
    if (a < '0' || a > '9' || b < '0' || b > '9') return 1;
    const int32_t v = (a - '0') * 10 + (b - '0');
    return v < 1 ? 1 : v;
}

// The end byte belongs to the place, not to the score in it, so whatever moves rows has to set it
// again.
static uint8_t EndByte(int32_t row)
{
    return row < HIGH_SCORE_ROWS - 1 ? HIGH_SCORE_ROW_END : 0;
}

void ResetHighScores(HighScoreTables& tables)
{
    // Placeholder scores 15 down to 1, in the descending order of every table, so a
    // fresh table reads from the top down like a played one. Points come in tens: a
    // played score of 20 or more goes in above every placeholder.
    for (auto& table : tables.rows) {
        for (int32_t k = 0; k < HIGH_SCORE_ROWS; ++k) {
            HighScoreEntry& row = table[k];
            // The number runs 15, 14 ... 1 to keep the order, while the text says 000000; the two
            // differ on purpose in these rows only.
            row.score = HIGH_SCORE_ROWS - k;
            WriteScoreText(row.scoreText, 0);
            WriteLevelText(row.levelText, 0);
            memcpy(row.name, HIGH_SCORE_PLACEHOLDER_NAME, HIGH_SCORE_NAME_LENGTH);
            row.end = EndByte(k);
        }
    }
}

// Equality is enough, in step with InsertHighScore, which stops at the first row that is not
// higher. On a fresh table a score of 1 qualifies through the last row and 0 does not.
int32_t QualifiesForHighScore(const HighScoreTables& tables, int32_t table, int32_t score)
{
    if (table != 0 && table != 1) return 0;
    for (const HighScoreEntry& row : tables.rows[table]) {
        if (row.score <= score) return 1;
    }
    return 0;
}

// The search relies on the rows being in descending order. A score of 500 in 700, 500, 300 stops
// at index 1, and the older 500 moves to index 2.
int32_t InsertHighScore(HighScoreTables& tables, int32_t table, const char* name, int32_t score,
                        int32_t level, int32_t startLevel)
{
    if (table != 0 && table != 1) return -1;
    HighScoreEntry* rows = tables.rows[table];
    int32_t i = 0;
    while (i < HIGH_SCORE_ROWS && rows[i].score > score) ++i;
    if (i == HIGH_SCORE_ROWS) return -1;
    // For the last place there is nothing to move: the new row simply replaces the old one.
    // Otherwise 14 - i rows shift down by one.
    if (i < HIGH_SCORE_ROWS - 1) {
        memmove(&rows[i + 1], &rows[i], sizeof(HighScoreEntry) * (HIGH_SCORE_ROWS - 1 - i));
        // The old row 13 keeps its carriage return when it moves to the last place.
        rows[HIGH_SCORE_ROWS - 1].end = 0;
    }
    HighScoreEntry& row = rows[i];
    row.score = score;
    WriteScoreText(row.scoreText, score);
    WriteLevelText(row.levelText, level, startLevel);
    size_t length = name != nullptr ? strlen(name) : 0;
    if (length > static_cast<size_t>(HIGH_SCORE_NAME_LENGTH)) length = HIGH_SCORE_NAME_LENGTH;
    // The field is filled with spaces first, so a short name is padded and nothing of the former
    // row's name shows behind it.
    memset(row.name, ' ', HIGH_SCORE_NAME_LENGTH);
    if (length > 0) memcpy(row.name, name, length);
    row.end = EndByte(i);
    return i;
}

// Undoes an insertion only when last is the row that fell out; the caller must have copied it
// before inserting, as the table no longer holds it.
int32_t RemoveHighScore(HighScoreTables& tables, int32_t table, int32_t row,
                        const HighScoreEntry& last)
{
    if ((table != 0 && table != 1) || row < 0 || row >= HIGH_SCORE_ROWS) return 0;
    HighScoreEntry* rows = tables.rows[table];
    if (row < HIGH_SCORE_ROWS - 1) {
        memmove(&rows[row], &rows[row + 1], sizeof(HighScoreEntry) * (HIGH_SCORE_ROWS - 1 - row));
    }
    rows[HIGH_SCORE_ROWS - 1] = last;
    // The row that moved up from place 14 brings a 0 and last may bring either value, so all end
    // bytes are written anew.
    for (int32_t k = 0; k < HIGH_SCORE_ROWS; ++k) rows[k].end = EndByte(k);
    return 1;
}

// The level is tested too because a new score can carry the placeholder name until one is typed.
// The score is no help: a placeholder's number is 1 to 15, not 0.
int32_t IsPlaceholderRow(const HighScoreEntry& entry)
{
    return (entry.levelText[0] == '0' && entry.levelText[1] == '0' &&
            memcmp(entry.name, HIGH_SCORE_PLACEHOLDER_NAME, HIGH_SCORE_NAME_LENGTH) == 0)
               ? 1
               : 0;
}

uint8_t NameByteOfCodePoint(uint32_t cp)
{
    if (cp >= 'A' && cp <= 'Z') return static_cast<uint8_t>(cp + 32);
    if (cp >= 32 && cp < 127) return static_cast<uint8_t>(cp);
    // Latin-1 capitals lie 0x20 below their small letters: É 0xC9 becomes é 0xE9. 0xD7 in that
    // range is the multiplication sign, not a letter.
    if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7 && cp != 0xDF) cp += 0x20;  // À..Þ -> à..þ
    // Ÿ lies outside Latin-1 though its small letter is inside, so the shift above cannot reach
    // it.
    if (cp == 0x178) cp = 0xFF;                                            // Ÿ -> ÿ
    if (cp == 0x152 || cp == 0x153) return 0x9C;                           // Œ, œ
    // Refuses 0xD7 and 0xF7, the multiplication and division signs. The control codes 0x7F to 0x9F
    // and the no-break space 0xA0 fall through to 0 as well.
    if (cp >= 0xA1 && cp <= 0xFF && cp != 0xD7 && cp != 0xF7) return static_cast<uint8_t>(cp);
    return 0;
}

uint32_t CodePointOfNameByte(uint8_t byte)
{
    return byte == 0x9C ? 0x153u : static_cast<uint32_t>(byte);
}

// The mask depends only on the position and the length, so a second pass restores the bytes, but
// only with the same length. For 960 bytes the first is masked with 960 mod 256 = 192 and the last
// with 1.
void ScrambleScores(uint8_t* bytes, size_t length)
{
    if (bytes == nullptr) return;
    for (size_t i = 0; i < length; ++i) bytes[i] ^= static_cast<uint8_t>((length - i) & 0xFF);
}

void HighScoresToBytes(const HighScoreTables& tables, uint8_t image[HIGH_SCORE_FILE_SIZE])
{
    uint8_t* out = image;
    for (const auto& table : tables.rows) {
        for (const HighScoreEntry& row : table) {
            // Unsigned, so that the shifts are well defined for a negative score too. The bytes
            // are written one by one to give the same file on any machine: 120000 is 0x0001D4C0,
            // stored as C0 D4 01 00.
            uint32_t score = static_cast<uint32_t>(row.score);
            out[0] = static_cast<uint8_t>(score);
            out[1] = static_cast<uint8_t>(score >> 8);
            out[2] = static_cast<uint8_t>(score >> 16);
            out[3] = static_cast<uint8_t>(score >> 24);
            memcpy(out + 4, row.scoreText, 8);
            memcpy(out + 12, row.levelText, 4);
            memcpy(out + 16, row.name, HIGH_SCORE_NAME_LENGTH);
            out[31] = row.end;
            out += HIGH_SCORE_ROW_SIZE;
        }
    }
}

// The exact reverse of HighScoresToBytes; the offsets 0, 4, 12, 16 and 31 must agree in both.
// Texts and end bytes are taken over as they stand, not rebuilt from the score.
void HighScoresFromBytes(HighScoreTables& tables, const uint8_t image[HIGH_SCORE_FILE_SIZE])
{
    const uint8_t* in = image;
    for (auto& table : tables.rows) {
        for (HighScoreEntry& row : table) {
            uint32_t score = static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 |
                             static_cast<uint32_t>(in[2]) << 16 |
                             static_cast<uint32_t>(in[3]) << 24;
            row.score = static_cast<int32_t>(score);
            memcpy(row.scoreText, in + 4, 8);
            memcpy(row.levelText, in + 12, 4);
            memcpy(row.name, in + 16, HIGH_SCORE_NAME_LENGTH);
            row.end = in[31];
            in += HIGH_SCORE_ROW_SIZE;
        }
    }
}

// Accepts a longer file and ignores the rest, unlike ReadHighScoreImage, which wants the exact
// size. The tables are touched only after a full read.
int32_t LoadHighScores(HighScoreTables& tables, const char* path)
{
    FILE* file = OpenRegularFile(path, "rb");
    if (file == nullptr) return -1;
    uint8_t image[HIGH_SCORE_FILE_SIZE];
    size_t got = fread(image, 1, sizeof image, file);
    fclose(file);
    if (got < sizeof image) return -1;
    ScrambleScores(image, sizeof image);
    HighScoresFromBytes(tables, image);
    return 0;
}

// The tables of a 960-byte file, with errno 0 for a file that opened but has another
// size. Returns 1 when read.
static int32_t ReadHighScoreImage(const char* path, HighScoreTables& tables, int& why)
{
    why = 0;
    FILE* file = OpenRegularFile(path, "rb");
    if (file == nullptr) {
        why = errno != 0 ? errno : EIO;
        return 0;
    }
    // One byte more than the image, so that a file that is too long shows: it gives 961 bytes
    // instead of 960.
    uint8_t image[HIGH_SCORE_FILE_SIZE + 1];
    const size_t got = fread(image, 1, sizeof image, file);
    // Asked before fclose, after which the stream may not be used. It separates a read error (EIO)
    // from a file that is merely short.
    const int failed = ferror(file);
    fclose(file);
    if (failed) {
        why = EIO;
        return 0;
    }
    if (got != HIGH_SCORE_FILE_SIZE) return 0;
    // The length is the file's 960, not sizeof image, which is 961 here and would shift every mask
    // by one.
    ScrambleScores(image, HIGH_SCORE_FILE_SIZE);
    HighScoresFromBytes(tables, image);
    return 1;
}

int32_t ReadHighScoreFile(const char* path, HighScoreTables& tables)
{
    HighScoreTables read;
    int why = 0;
    if (path == nullptr || !ReadHighScoreImage(path, read, why)) {
        errno = why;
        return 0;
    }
    tables = read;
    return 1;
}

// The placeholders go in first and a failed read leaves them, so the caller has full tables to
// play with whatever the returned state is.
int32_t OpenHighScoreFile(HighScoreFile& file, const char* path, HighScoreTables& tables)
{
    file.path = path;
    file.movedTo[0] = '\0';
    ResetHighScores(tables);
    int why = 0;
    if (path != nullptr && ReadHighScoreImage(path, tables, why)) {
        file.state = DATA_FILE_READ;
    } else {
        file.state = path == nullptr
                         ? DATA_FILE_NONE
                         : DataFileNotRead(path, why, file.movedTo, sizeof file.movedTo);
    }
    // Remembered even when nothing was read: the placeholders then count as known rows, and a
    // later merge does not take them for new scores.
    file.loaded = tables;
    return file.state;
}

// The end byte is left out because it changes with the place, and the score's text because it
// follows from the score.
static int32_t SameRow(const HighScoreEntry& a, const HighScoreEntry& b)
{
    return (a.score == b.score && memcmp(a.levelText, b.levelText, sizeof a.levelText) == 0 &&
            memcmp(a.name, b.name, sizeof a.name) == 0)
               ? 1
               : 0;
}

// If loaded holds 700, mine 700 and 500, and disk 900 and 700, only the 500 is new, and out begins
// 900, 700, 500. Copying mine over disk would lose the 900.
void MergeHighScores(const HighScoreTables& loaded, const HighScoreTables& mine,
                     const HighScoreTables& disk, HighScoreTables& out)
{
    out = disk;
    for (int32_t t = 0; t < HIGH_SCORE_TABLE_COUNT; t++) {
        // Each loaded row can account for one row of mine only. If the same score, level and name
        // stand twice in mine and once in loaded, the second is a new result and goes in.
        int32_t taken[HIGH_SCORE_ROWS] = {};  // rows of loaded matched already
        // From the bottom up, so that rows of equal score keep their order (the insertion
        // puts a row before the equal ones).
        for (int32_t r = HIGH_SCORE_ROWS - 1; r >= 0; r--) {
            const HighScoreEntry& row = mine.rows[t][r];
            int32_t old = -1;
            for (int32_t k = 0; k < HIGH_SCORE_ROWS && old < 0; k++) {
                if (!taken[k] && SameRow(loaded.rows[t][k], row)) old = k;
            }
            if (old >= 0) {
                taken[old] = 1;
                continue;
            }
            HighScoreEntry* rows = out.rows[t];
            int32_t i = 0;
            while (i < HIGH_SCORE_ROWS && rows[i].score > row.score) ++i;
            // Better scores from the other copy may have filled the table meanwhile; the row then
            // earns no place and is left out.
            if (i == HIGH_SCORE_ROWS) continue;
            memmove(&rows[i + 1], &rows[i], sizeof(HighScoreEntry) * (HIGH_SCORE_ROWS - 1 - i));
            rows[i] = row;
        }
        for (int32_t r = 0; r < HIGH_SCORE_ROWS; r++) {
            out.rows[t][r].end = r < HIGH_SCORE_ROWS - 1 ? HIGH_SCORE_ROW_END : 0;
        }
    }
}

// The caller's tables change only on success. After a failure the new rows are still absent from
// file.loaded, so the next save tries them again.
int32_t SaveHighScoreFile(HighScoreFile& file, HighScoreTables& tables)
{
    if (file.path == nullptr) {
        errno = EINVAL;
        return -1;
    }
    // Held from the read to the write: another copy saving the same way in between would have its
    // rows overwritten.
    FolderLock lock = LockFolderOf(file.path);
    HighScoreTables disk;
    int why = 0;
    HighScoreTables merged = tables;
    if (ReadHighScoreImage(file.path, disk, why)) {
        MergeHighScores(file.loaded, tables, disk, merged);
    } else if (why == 0) {
        // Replaced since by something that is not a table: kept for the player.
        char moved[sizeof file.movedTo];
        if (!MoveFileAside(file.path, moved, sizeof moved)) why = errno;
    }
    int32_t result = -1;
    // Writing goes ahead when the file was read and merged, was moved aside, or does not exist yet
    // (ENOENT). Any other error leaves the file alone, since its scores could not be merged.
    if (why == 0 || why == ENOENT)
        result = SaveHighScores(merged, file.path);
    else
        errno = why;
    // UnlockFolder may change errno, so the reason is kept and put back for the caller.
    const int reason = errno;
    UnlockFolder(lock);
    if (result == 0) {
        tables = merged;
        // From here the merged rows count as known; otherwise the next save would insert this
        // copy's rows a second time.
        file.loaded = merged;
        file.state = DATA_FILE_READ;
    }
    errno = reason;
    return result;
}

int32_t SaveHighScores(const HighScoreTables& tables, const char* path)
{
    uint8_t image[HIGH_SCORE_FILE_SIZE];
    HighScoresToBytes(tables, image);
    ScrambleScores(image, sizeof image);
    return WriteFileAtomically(path, image, sizeof image) ? 0 : -1;
}

// Copies up to count bytes of text (stopping at a zero byte), capitals made small.
static void CopyLower(char* out, const char* in, int32_t count)
{
    int32_t i = 0;
    for (; i < count && in[i] != '\0'; ++i) {
        out[i] = static_cast<char>(tolower(static_cast<unsigned char>(in[i])));
    }
    // The terminator can land at out[count], so out needs count + 1 bytes: level[3] for two
    // characters.
    out[i] = '\0';
}

// The name's bytes as UTF-8, capitals made small (zero-terminated; out holds 31 bytes).
static void NameToUtf8(char* out, const char* name)
{
    int32_t n = 0;
    for (int32_t i = 0; i < HIGH_SCORE_NAME_LENGTH && name[i] != '\0'; ++i) {
        uint32_t cp = CodePointOfNameByte(static_cast<uint8_t>(name[i]));
        if (cp >= 'A' && cp <= 'Z') cp += 32;
        // Names read from a file are not checked and may hold accented capitals, so they are
        // lowered here as well.
        if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) cp += 0x20;
        if (cp < 0x80) {
            out[n++] = static_cast<char>(cp);
        } else {  // two bytes: every code point a name holds is below 0x800
            // The upper bits go into the first byte and the lower six into the second: é 0xE9
            // becomes C3 A9. Fifteen such letters and the terminator fill the 31 bytes.
            out[n++] = static_cast<char>(0xC0 | (cp >> 6));
            out[n++] = static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    out[n] = '\0';
}

void FormatHighScoreRow(const HighScoreEntry& entry, int32_t row, HighScoreRowText& out)
{
    // Widened before the addition, so that even the largest row number cannot overflow.
    snprintf(out.place, sizeof out.place, "%02lld", static_cast<long long>(row) + 1);
    out.empty = IsPlaceholderRow(entry);
    if (out.empty) {
        out.score[0] = out.level[0] = out.name[0] = out.start[0] = '\0';
        return;
    }
    snprintf(out.start, sizeof out.start, "%02d", static_cast<int>(HighScoreStartLevel(entry)));
    // Shows the number itself, not scoreText, so a score above 999999 appears in full.
    snprintf(out.score, sizeof out.score, "%06d", static_cast<int>(entry.score));
    CopyLower(out.level, entry.levelText, 2);
    NameToUtf8(out.name, entry.name);
}
