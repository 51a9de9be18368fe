// world_answers.cpp — fuzzes the readers of the world-scores server's answers with any
// bytes: none may crash, and what a reader keeps stays within its bounds (the table's
// rows, the names' bytes, the list's levels, the ratings' range), whatever the bytes.
#include <cstdlib>  // abort
#include <string>   // std::string

#include "net/world_api.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string body(reinterpret_cast<const char*>(data), size);
    (void)ParseUploadAnswer(body);
    (void)ParseWorldError(body);
    WorldScoreStatus status;
    if (ParseScoreStatus(body, 5, status) &&
        (status.id != 5 || status.reason.size() > WORLD_REASON_BYTES_MAX))
        abort();
    WorldTable table;
    if (ParseWorldTable(body, table)) {
        if (table.rows.size() > (size_t)WORLD_TABLE_ROWS_MAX ||
            table.around.size() > (size_t)WORLD_AROUND_ROWS_MAX)
            abort();
        for (const WorldTableRow& r : table.rows) {
            if (r.name.size() > WORLD_NAME_BYTES_MAX || r.rank < 1 || r.score < 0) abort();
        }
    }
    std::vector<WorldLevelInfo> levels;
    if (ParseLevelList(body, levels)) {
        if (levels.size() > (size_t)WORLD_LEVELS_MAX) abort();
        for (const WorldLevelInfo& l : levels) {
            if (!(l.rating >= 0.0 && l.rating <= 5.0) || l.title.size() > WORLD_TITLE_BYTES_MAX)
                abort();
        }
    }
    WorldLevelInfo info;
    std::string text;
    if (ParseLevelAnswer(body, info, text) && text.size() > WORLD_LEVEL_TEXT_MAX) abort();
    return 0;
}
