// world_api.h — the game's side of the world-scores server's HTTP API (/api/v1): the
// request targets it sends and the answers it reads back. Pure code: text in, records
// out. Every answer is read as hostile: a member of the wrong type, a missing one, an
// array far longer than the server ever sends, a string too long to draw all count as
// "not an answer" or are cut to size, never trusted. The client that carries the
// requests is world_client.h; the signatures of shared-level requests world_sign.h.
#pragma once

#include <cstddef>  // size_t
#include <cstdint>  // int32_t, int64_t
#include <string>   // std::string
#include <vector>   // std::vector

//----------------------------------------------------------------------------------
// Defines
//----------------------------------------------------------------------------------
constexpr const char* WORLD_DEFAULT_SERVER = "http://127.0.0.1:47920";  // scripts/server's
constexpr int32_t WORLD_TABLE_ROWS_MAX = 100;         // the top of a table as the server sends it
constexpr int32_t WORLD_AROUND_ROWS_MAX = 11;         // the player's row and five either side
constexpr int32_t WORLD_LEVELS_MAX = 50;              // one page of shared levels
constexpr size_t WORLD_NAME_BYTES_MAX = 64;           // a row's name (15 letters of up to 2 bytes)
constexpr size_t WORLD_REASON_BYTES_MAX = 160;        // a refusal's sentence as it is shown
constexpr size_t WORLD_TITLE_BYTES_MAX = 64;          // a shared level's title
constexpr size_t WORLD_LEVEL_TEXT_MAX = 64 * 1024;    // a shared level's text
constexpr size_t WORLD_ANSWER_MAX = 2 * 1024 * 1024;  // any answer's body: a replay is 1 MiB

// An address the game may send to: "http://HOST[:PORT]" (no path, no https: the
// server runs beside the game or behind a proxy of the player's own).
struct WorldUrl {
    std::string host;
    int32_t port = 80;
};
// 1 and url filled when text is such an address.
int32_t ParseWorldUrl(const std::string& text, WorldUrl& url);

// The server's address from korvane.ini's text ("world_server = http://..."), the last
// valid line winning; WORLD_DEFAULT_SERVER when the file has none.
std::string WorldServerFromSettings(const char* text, size_t length);

//----------------------------------------------------------------------------------
// Requests
//----------------------------------------------------------------------------------
// Percent-encoding of a query value: letters, digits and "-._~" stay, every other byte
// is %XX (so a UTF-8 name keeps its bytes).
std::string PercentEncode(const std::string& text);

// A high-score row's name (15 bytes of Latin-1, space-padded: high_scores.h) as the
// upload's UTF-8 name, trailing spaces cut; "" when it holds no letter.
std::string UploadNameOfRow(const char* name, size_t size);

std::string ScoreUploadTarget(const std::string& utf8Name);  // POST, the replay's bytes
std::string ScoreStatusTarget(int64_t id);                   // GET
// GET a table; levelId only for world 2 (a shared level), around 0: none.
std::string TableTarget(int32_t world, int32_t skill, int32_t mode, int32_t week, int64_t around,
                        int64_t levelId);
std::string ReplayTarget(int64_t id);  // GET the verified replay's bytes

enum WorldLevelOrder : int32_t {
    WORLD_LEVELS_NEWEST = 0,
    WORLD_LEVELS_PLAYED = 1,
    WORLD_LEVELS_RATED = 2,
};
std::string LevelListTarget(int32_t order, int32_t offset);
std::string LevelTarget(int64_t id, int32_t play);     // GET; play 1 counts a play
std::string LevelPath(int64_t id);                     // PUT and DELETE (and the signed path)
std::string LevelRatingPath(int64_t id);               // POST
constexpr const char* LEVELS_PATH = "/api/v1/levels";  // POST a new level

//----------------------------------------------------------------------------------
// Answers
//----------------------------------------------------------------------------------
// The error answer's members ("error", "reason"), each cut to WORLD_REASON_BYTES_MAX;
// empty when the body has none.
struct WorldError {
    std::string code;
    std::string reason;
};
WorldError ParseWorldError(const std::string& body);

// POST /scores: 202 {"id": N, "status": "queued"}. Returns the id, 0 when the body
// is not that.
int64_t ParseUploadAnswer(const std::string& body);

enum WorldScoreState : int32_t {
    WORLD_SCORE_QUEUED = 0,
    WORLD_SCORE_VERIFIED = 1,
    WORLD_SCORE_REFUSED = 2,
};
struct WorldScoreStatus {
    int64_t id = 0;
    int32_t state = WORLD_SCORE_QUEUED;
    int32_t score = 0;  // verified: the score the server's replay reached
    int32_t level = 0;
    int64_t rank = 0;      // verified: its place of all time (1 = first)
    int64_t rankWeek = 0;  // and of this week, 0 when the server gave none
    std::string code;      // refused: the short code, and the sentence
    std::string reason;
};
// GET /scores/N. 1 and out filled, 0 when the body is not a status of that id.
int32_t ParseScoreStatus(const std::string& body, int64_t id, WorldScoreStatus& out);

struct WorldTableRow {
    int64_t rank = 0;
    int64_t id = 0;  // the upload: its replay is GET /replays/id
    std::string name;
    int32_t score = 0;
    int32_t level = 0;
    int64_t date = 0;  // unix seconds
};
struct WorldTable {
    std::vector<WorldTableRow> rows;    // at most WORLD_TABLE_ROWS_MAX
    std::vector<WorldTableRow> around;  // at most WORLD_AROUND_ROWS_MAX
};
// GET /tables. 1 and out filled; 0 when the body is no table (then out is empty). A
// row without its members or of the wrong types is left out; rows past the maximum are
// not read.
int32_t ParseWorldTable(const std::string& body, WorldTable& out);

struct WorldLevelInfo {
    int64_t id = 0;
    std::string title;
    std::string author;  // the first 8 hex digits of the author's key
    int64_t plays = 0;
    double rating = 0.0;  // 0..5
    int64_t ratings = 0;
    int64_t date = 0;
};
// GET /levels: {"levels": [...]} of at most WORLD_LEVELS_MAX.
int32_t ParseLevelList(const std::string& body, std::vector<WorldLevelInfo>& out);
// GET /levels/ID: the info and the level's text (at most WORLD_LEVEL_TEXT_MAX).
int32_t ParseLevelAnswer(const std::string& body, WorldLevelInfo& info, std::string& text);
// POST /levels: 201 {"id": LEVELID}; 0 when not.
int64_t ParseLevelId(const std::string& body);
