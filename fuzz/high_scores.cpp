// high_scores.cpp — fuzzes the high-score reader: any bytes as the file, then every row
// formatted as the high-score screen shows it, an insertion, and the image round trip.
#include "content/high_scores.h"

#include <cstring>  // memcmp, strlen

#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HighScoreTables tables;
    ResetHighScores(tables);
    const int32_t loaded = LoadHighScores(tables, FuzzScratchFile(data, size));
    FUZZ_CHECK(loaded == (size >= static_cast<size_t>(HIGH_SCORE_FILE_SIZE) ? 0 : -1));

    for (int32_t t = 0; t < HIGH_SCORE_TABLE_COUNT; ++t) {
        for (int32_t row = 0; row < HIGH_SCORE_ROWS; ++row) {
            HighScoreRowText text;
            FormatHighScoreRow(tables.rows[t][row], row, text);
            // A name is 15 bytes, each at most two bytes of UTF-8 when shown.
            FUZZ_CHECK(strlen(text.level) <= 2 && strlen(text.name) <= 2 * HIGH_SCORE_NAME_LENGTH);
            FUZZ_CHECK(!text.empty ||
                       (text.score[0] == '\0' && text.level[0] == '\0' && text.name[0] == '\0'));
        }
    }

    // The image read back from the tables is the unscrambled file, byte for byte.
    if (loaded == 0) {
        uint8_t image[HIGH_SCORE_FILE_SIZE];
        HighScoresToBytes(tables, image);
        ScrambleScores(image, sizeof image);
        FUZZ_CHECK(memcmp(image, data, sizeof image) == 0);
    }

    // Whatever the file held, an insertion keeps the row in bounds.
    int32_t score = 0;
    if (size >= 4) memcpy(&score, data + size - 4, 4);
    const int32_t table = size > 0 ? data[0] & 1 : 0;
    const int32_t qualifies = QualifiesForHighScore(tables, table, score);
    const int32_t row =
        InsertHighScore(tables, table, HIGH_SCORE_PLACEHOLDER_NAME, score, score / 7);
    FUZZ_CHECK(qualifies ? (row >= 0 && row < HIGH_SCORE_ROWS) : row == -1);
    if (row >= 0) FUZZ_CHECK(tables.rows[table][row].score == score);
    return 0;
}
