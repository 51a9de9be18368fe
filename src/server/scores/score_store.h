// score_store.h — the scores database behind one interface: the uploads and their
// queue, the world tables computed from the verified uploads, the refusal counters,
// the shared levels with their plays and ratings, and the signatures already used.
// Over either driver of sql_connection.h (SQLite by default, PostgreSQL at scale); the
// SQL is the same but for the few words the two spell differently.
//
// The schema is the store's own: a schema_version table, the steps after the version
// found run in one transaction at Open (PostgreSQL: under an advisory lock, so two
// processes starting together do not both run them). Every write is one transaction.
// An upload is one row from its acknowledgement on: verified, it has exactly one place
// in each table it belongs to, so no retry or second verifier can rank it twice.
//
// The queue: TakeUpload marks the oldest queued row (or one whose verifier's lease ran
// out: a verifier killed mid-work) as being verified until now + lease, with FOR UPDATE
// SKIP LOCKED on PostgreSQL so that verifiers in many processes never take the same
// row at once, inside a write transaction on SQLite.
//
// One ScoreStore per thread (it owns its connection).
#pragma once

#include <cstdint>  // int32_t, int64_t, uint64_t
#include <map>      // std::map
#include <memory>   // std::unique_ptr
#include <string>   // std::string
#include <vector>   // std::vector

#include "server/scores/sql_connection.h"  // SqlConnection

constexpr int32_t SCHEMA_VERSION = 1;
constexpr int32_t TABLE_ROWS = 100;  // the top of a table
constexpr int32_t AROUND_ROWS = 5;   // rows either side of an upload
constexpr int32_t LEVEL_PAGE_ROWS = 50;

// What an upload is when it is queued (the quick checks passed).
struct NewUpload {
    std::string name;
    std::string address;
    int32_t world = 0, skill = 0, mode = 0;
    int64_t levelId = 0;  // world 2: the shared level; else 0
    std::string replay;   // the file's bytes
    int64_t now = 0;      // unix seconds
};

struct UploadRow {
    int64_t id = 0;
    std::string status;  // queued, verifying, verified, refused
    std::string code, reason;
    std::string name;
    int32_t world = 0, skill = 0, mode = 0;
    int64_t levelId = 0;
    int32_t score = 0, level = 0;
    int64_t created = 0;
};

struct QueuedUpload {
    int64_t id = 0;
    std::string name;
    int32_t world = 0;
    int64_t levelId = 0;
    std::string replay;
};

struct TableRow {
    int64_t rank = 0, id = 0;
    std::string name;
    int32_t score = 0, level = 0;
    int64_t date = 0;
};

struct LevelRow {
    int64_t id = 0;
    std::string title, text, author;  // author: the key's 64 hex digits
    std::string checksum;             // the one-level pack's PackChecksum, 16 hex digits
    int64_t plays = 0;
    int64_t ratingSum = 0, ratings = 0;
    int64_t created = 0, updated = 0;
};

enum LevelOrder : int32_t { LEVELS_NEWEST = 0, LEVELS_PLAYED = 1, LEVELS_RATED = 2 };

// Results of the author-only changes.
enum LevelChange : int32_t { LEVEL_CHANGED = 1, LEVEL_NOT_FOUND = 0, LEVEL_NOT_AUTHOR = -2 };

class ScoreStore {
public:
    // Connects and brings the schema up to SCHEMA_VERSION. Null with error when either fails.
    static std::unique_ptr<ScoreStore> Open(const std::string& url, std::string& error);

    // Returns the new upload's id (> 0), or 0 on a database error (nothing was stored).
    int64_t AddUpload(const NewUpload& upload, std::string& error);
    // Counts a refusal by its code (a quick check's at the front, a verifier's).
    int32_t CountRefusal(const std::string& code, std::string& error);
    std::map<std::string, int64_t> RefusalCounts();

    // 1 with out filled (the row is the caller's until now + leaseSeconds), 0 when the
    // queue is empty, -1 on a database error.
    int32_t TakeUpload(int64_t now, int64_t leaseSeconds, QueuedUpload& out, std::string& error);
    // The verdict: verified with its score and level, or refused with the code and
    // reason (counted). Only a row still being verified changes; returns 1 when it did.
    int32_t FinishUpload(int64_t id, const std::string& code, const std::string& reason,
                         int32_t score, int32_t level, std::string& error);
    // Rows still waiting or being verified.
    int64_t QueueLength();

    int32_t GetUpload(int64_t id, UploadRow& out);  // 1 found, 0 not, -1 error
    // The upload's place among the verified rows of its table since the time (0: all
    // time): higher score first, the earlier upload first among equal scores.
    int64_t RankOf(const UploadRow& row, int64_t since);
    // The top of a table.
    int32_t TopRows(int32_t world, int32_t skill, int32_t mode, int64_t levelId, int64_t since,
                    std::vector<TableRow>& out);
    // The upload and up to AROUND_ROWS either side, when it is a verified row of the table.
    int32_t AroundRows(const UploadRow& row, int64_t since, std::vector<TableRow>& out);
    // The replay of a verified upload: 1 with bytes, 0 when there is none.
    int32_t VerifiedReplay(int64_t id, std::string& bytes);

    int64_t AddLevel(const LevelRow& level, std::string& error);  // the new id, or 0
    int32_t ReplaceLevel(const LevelRow& level, std::string& error);
    int32_t RemoveLevel(int64_t id, const std::string& author, std::string& error);
    // 1 with out filled, 0 when there is no such level; countPlay adds one to its plays.
    int32_t GetLevel(int64_t id, int32_t countPlay, LevelRow& out);
    int32_t ListLevels(int32_t order, int64_t offset, std::vector<LevelRow>& out);
    int32_t FindLevelByChecksum(const std::string& checksum, LevelRow& out);
    int32_t RateLevel(int64_t id, const std::string& key, int32_t stars, int64_t now,
                      std::string& error);  // LEVEL_CHANGED or LEVEL_NOT_FOUND, -1 error

    // 1 when the signature was not seen before (it is kept until it is too old to be
    // accepted anyway), 0 when it was, -1 on a database error.
    int32_t UseSignature(const std::string& sig, int64_t time, int64_t now);

    SqlConnection& Connection() { return *conn_; }

private:
    explicit ScoreStore(std::unique_ptr<SqlConnection> conn) : conn_(std::move(conn)) {}
    int32_t Migrate(std::string& error);
    int32_t Write(const std::string& sql, const std::vector<SqlValue>& params,
                  std::vector<SqlRow>* rows, std::string& error);

    std::unique_ptr<SqlConnection> conn_;
};

// Monday 00:00 UTC of the week of now (unix seconds): where "this week" starts.
int64_t WeekStart(int64_t now);
