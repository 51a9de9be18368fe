// scores_http.h — the routes of the world-scores API (/api/v1/...), the tables' HTML
// page (/ and /tables) and the web build's files (/play/..., read-only). Called by
// korvane_server's HTTP sessions on the front's thread, one request at a time, with the
// whole request read (bodies up to UPLOAD_MAX_BYTES; a larger one never gets here).
//
// Parsing is strict: a path is one of the routes exactly, query values are checked
// (numbers in range, names of the allowed values), JSON bodies must parse and hold the
// members the route needs with their types. No request names a file the server opens
// except a web build file, resolved under the web root (no "..", no symlink out of it,
// a regular file only).
//
// The upload limit per address is a table in this front's memory: enough for one
// front; several fronts behind one address each count their own.
#pragma once

#include <cstdint>        // int32_t, int64_t
#include <deque>          // std::deque
#include <string>         // std::string
#include <unordered_map>  // std::unordered_map
#include <vector>         // std::vector

#include "server/scores/score_store.h"    // ScoreStore, TableRow
#include "server/scores/verify_upload.h"  // KnownPacks

struct ScoresRequest {
    std::string method;  // GET, POST, PUT, DELETE
    std::string target;  // path and query as sent
    std::string body;
    std::string address;  // the peer's IP address
};

struct ScoresAnswer {
    int32_t status = 200;
    std::string contentType = "application/json";
    std::string body;
};

struct ScoresOptions {
    int32_t uploadsPerHour = 20;  // per address, for scores and level writes each
    std::string webRoot;          // "" serves no /play/
};

// Uploads per address over the last hour.
struct RateLimiter {
    std::unordered_map<std::string, std::deque<int64_t>> times;
    int64_t lastSweep = 0;
};

// 1 when one more from address at now stays within limit per hour (and counts it).
int32_t RateLimitAllows(RateLimiter& limiter, const std::string& address, int64_t now,
                        int32_t limit);

struct ScoresFront {
    ScoreStore* store = nullptr;
    const KnownPacks* packs = nullptr;
    ScoresOptions options;
    RateLimiter uploads;
    RateLimiter levelWrites;
};

// The answer to one request; now is unix seconds.
ScoresAnswer HandleScoresRequest(ScoresFront& front, const ScoresRequest& request, int64_t now);

// The answer when the body was over the limit (the session read no further).
ScoresAnswer TooLargeAnswer(ScoresFront& front);

// Query text decoded ("%41" and "+"), strictly: 0 on a bad escape or a zero byte.
int32_t PercentDecode(const std::string& in, std::string& out);

// The HTML page of one table (scores_page.cpp): escaped names, each row linking to its
// replay in the web build.
std::string TablesPage(const std::vector<TableRow>& rows, int32_t world, int32_t skill,
                       int32_t mode, int32_t week, int64_t levelId);
std::string HtmlEscape(const std::string& text);
