// score_store.cpp — the scores database (see score_store.h).
#include "server/scores/score_store.h"

namespace {

// The schema, step by step: step k brings version k - 1 to k. {ID} and {BLOB} are the
// words the two databases spell differently.
const char* const SCHEMA_STEPS[SCHEMA_VERSION][12] = {
    {
        "CREATE TABLE uploads (id {ID}, created BIGINT NOT NULL, address TEXT NOT NULL,"
        " name TEXT NOT NULL, world INTEGER NOT NULL, skill INTEGER NOT NULL,"
        " mode INTEGER NOT NULL, level_id BIGINT NOT NULL, status TEXT NOT NULL,"
        " lease_until BIGINT NOT NULL, code TEXT NOT NULL, reason TEXT NOT NULL,"
        " score BIGINT NOT NULL, level INTEGER NOT NULL, replay {BLOB} NOT NULL)",
        "CREATE INDEX uploads_queue ON uploads (status, id)",
        "CREATE INDEX uploads_table ON uploads (world, skill, mode, level_id, status, score)",
        "CREATE TABLE refusals (code TEXT PRIMARY KEY, count BIGINT NOT NULL)",
        "CREATE TABLE levels (id {ID}, created BIGINT NOT NULL, updated BIGINT NOT NULL,"
        " author TEXT NOT NULL, title TEXT NOT NULL, body TEXT NOT NULL,"
        " checksum TEXT NOT NULL, plays BIGINT NOT NULL, removed INTEGER NOT NULL)",
        "CREATE INDEX levels_checksum ON levels (checksum)",
        "CREATE TABLE ratings (level_id BIGINT NOT NULL, key TEXT NOT NULL,"
        " stars INTEGER NOT NULL, time BIGINT NOT NULL, PRIMARY KEY (level_id, key))",
        "CREATE TABLE signatures (sig TEXT PRIMARY KEY, time BIGINT NOT NULL)",
        nullptr,
    },
};

std::string Dialected(const char* sql, int32_t dialect)
{
    std::string s = sql;
    const auto swap = [&s](const std::string& from, const std::string& to) {
        for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
            s.replace(at, from.size(), to);
    };
    swap("{ID}",
         dialect == SQL_POSTGRES ? "BIGSERIAL PRIMARY KEY" : "INTEGER PRIMARY KEY AUTOINCREMENT");
    swap("{BLOB}", dialect == SQL_POSTGRES ? "BYTEA" : "BLOB");
    return s;
}

// A column past the end of the row reads as 0 here and as an empty string in TextAt. Neither looks
// at the value's type, so the column order of the SELECT is what keeps the readers right.
int64_t IntAt(const SqlRow& row, size_t k)
{
    return k < row.size() ? row[k].i : 0;
}
std::string TextAt(const SqlRow& row, size_t k)
{
    return k < row.size() ? row[k].s : "";
}

// UploadFromRow reads these by position, so a column added or moved here must be added or moved
// there with the same index.
const char* UPLOAD_COLUMNS =
    "id, status, code, reason, name, world, skill, mode, level_id, score, level, created";

UploadRow UploadFromRow(const SqlRow& r)
{
    UploadRow u;
    u.id = IntAt(r, 0);
    u.status = TextAt(r, 1);
    u.code = TextAt(r, 2);
    u.reason = TextAt(r, 3);
    u.name = TextAt(r, 4);
    u.world = (int32_t)IntAt(r, 5);
    u.skill = (int32_t)IntAt(r, 6);
    u.mode = (int32_t)IntAt(r, 7);
    u.levelId = IntAt(r, 8);
    u.score = (int32_t)IntAt(r, 9);
    u.level = (int32_t)IntAt(r, 10);
    u.created = IntAt(r, 11);
    return u;
}

// Needs levels under the alias l, for the subqueries as well. SUM over no ratings is NULL, hence
// the COALESCE to 0; COUNT gives 0 by itself. LevelFromRow reads the columns by position, the sum
// and the count last.
const char* LEVEL_COLUMNS =
    "l.id, l.title, l.body, l.author, l.checksum, l.plays, l.created, l.updated,"
    " COALESCE((SELECT SUM(stars) FROM ratings r WHERE r.level_id = l.id), 0),"
    " (SELECT COUNT(*) FROM ratings r WHERE r.level_id = l.id)";

LevelRow LevelFromRow(const SqlRow& r)
{
    LevelRow l;
    l.id = IntAt(r, 0);
    l.title = TextAt(r, 1);
    l.text = TextAt(r, 2);
    l.author = TextAt(r, 3);
    l.checksum = TextAt(r, 4);
    l.plays = IntAt(r, 5);
    l.created = IntAt(r, 6);
    l.updated = IntAt(r, 7);
    l.ratingSum = IntAt(r, 8);
    l.ratings = IntAt(r, 9);
    return l;
}

// The rows of one table, best first (the same order RankOf counts in).
const char* TABLE_WHERE =
    " FROM uploads WHERE status = 'verified' AND world = ? AND skill = ? AND mode = ?"
    " AND level_id = ? AND created >= ?";
// The id settles equal scores, the lower one first, so the order is total: a rank counted by
// RankOf and a row fetched by offset agree.
const char* TABLE_ORDER = " ORDER BY score DESC, id ASC";

}  // namespace

// Gives Monday 00:00 UTC of the week holding now, in seconds since 1970; now must not be negative,
// because the division rounds towards zero. For now = 700000, day is 8, sinceMonday is (8 + 3) % 7
// = 4, and the result is 4 * 86400 = 345600, Monday 5 January 1970.
int64_t WeekStart(int64_t now)
{
    const int64_t day = now / 86400;
    // 1 January 1970 was a Thursday: day 0 is three days after a Monday.
    const int64_t sinceMonday = (day + 3) % 7;
    return (day - sinceMonday) * 86400;
}

std::unique_ptr<ScoreStore> ScoreStore::Open(const std::string& url, std::string& error)
{
    std::unique_ptr<SqlConnection> conn = OpenSqlConnection(url, error);
    if (!conn) return nullptr;
    std::unique_ptr<ScoreStore> store(new ScoreStore(std::move(conn)));
    if (!store->Migrate(error)) return nullptr;
    return store;
}

// The whole upgrade is one transaction: a failing statement takes back the steps before it,
// version number included. ok chains the statements, so after the first failure the rest are
// skipped and error keeps that first message.
int32_t ScoreStore::Migrate(std::string& error)
{
    SqlConnection& c = *conn_;
    if (!c.Begin(error)) return 0;
    std::vector<SqlRow> rows;
    int32_t ok = 1;
    if (c.Dialect() == SQL_POSTGRES) {
        // Two processes starting at once: the second waits here, then finds the schema made.
        ok = c.Exec("SELECT pg_advisory_xact_lock(47920)", {}, nullptr, error);
    }
    ok = ok && c.Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)", {},
                      nullptr, error);
    ok = ok && c.Exec("SELECT version FROM schema_version", {}, &rows, error);
    int64_t version = 0;
    if (ok && rows.empty()) {
        ok = c.Exec("INSERT INTO schema_version (version) VALUES (0)", {}, nullptr, error);
    } else if (ok) {
        version = rows[0][0].i;
    }
    if (ok && version > SCHEMA_VERSION) {
        error = "the database was made by a newer korvane_server (schema " +
                std::to_string(version) + ")";
        ok = 0;
    }
    // SCHEMA_STEPS[0] leads from version 0 to 1, so a database at version v starts with entry v
    // and records v + 1 after it. At SCHEMA_VERSION the loop does not run.
    for (int64_t step = version; ok && step < SCHEMA_VERSION; step++) {
        // A null entry ends a step's list, so a step has room for 11 statements in its 12 entries.
        for (const char* const* sql = SCHEMA_STEPS[step]; ok && *sql; sql++)
            ok = c.Exec(Dialected(*sql, c.Dialect()), {}, nullptr, error);
        ok = ok &&
             c.Exec("UPDATE schema_version SET version = ?", {SqlInt(step + 1)}, nullptr, error);
    }
    if (!ok) {
        c.Rollback();
        return 0;
    }
    return c.Commit(error);
}

// One statement in a transaction of its own.
int32_t ScoreStore::Write(const std::string& sql, const std::vector<SqlValue>& params,
                          std::vector<SqlRow>* rows, std::string& error)
{
    // rows is filled before the commit, so it may hold data even when 0 is returned; callers must
    // look at the result first.
    if (!conn_->Begin(error)) return 0;
    if (!conn_->Exec(sql, params, rows, error)) {
        conn_->Rollback();
        return 0;
    }
    return conn_->Commit(error);
}

// Stores the upload as queued with lease_until 0, the state TakeUpload looks for, and returns the
// new id, or 0 on failure. The parameters follow the column list, with the constants written into
// the SQL between them.
int64_t ScoreStore::AddUpload(const NewUpload& u, std::string& error)
{
    std::vector<SqlRow> rows;
    const int32_t ok = Write(
        "INSERT INTO uploads (created, address, name, world, skill, mode, level_id, status,"
        " lease_until, code, reason, score, level, replay)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, 'queued', 0, '', '', 0, 0, ?) RETURNING id",
        {SqlInt(u.now), SqlText(u.address), SqlText(u.name), SqlInt(u.world), SqlInt(u.skill),
         SqlInt(u.mode), SqlInt(u.levelId), SqlBlob(u.replay)},
        &rows, error);
    if (!ok || rows.empty()) return 0;
    return rows[0][0].i;
}

// The first refusal with a code inserts 1 and later ones add to it. The database does the
// addition, so two processes counting at once do not overwrite each other.
int32_t ScoreStore::CountRefusal(const std::string& code, std::string& error)
{
    return Write(
        "INSERT INTO refusals (code, count) VALUES (?, 1)"
        " ON CONFLICT (code) DO UPDATE SET count = refusals.count + 1",
        {SqlText(code)}, nullptr, error);
}

std::map<std::string, int64_t> ScoreStore::RefusalCounts()
{
    std::map<std::string, int64_t> out;
    std::vector<SqlRow> rows;
    std::string error;
    if (conn_->Exec("SELECT code, count FROM refusals", {}, &rows, error)) {
        for (const SqlRow& r : rows) out[TextAt(r, 0)] = IntAt(r, 1);
    }
    return out;
}

// Returns 1 with out filled, 0 when nothing waits and -1 on a database error. The UPDATE picks and
// claims the row in one statement. With now 1000 and leaseSeconds 60, lease_until becomes 1060,
// and the test lease_until < now lets another caller take the row from 1061 on.
int32_t ScoreStore::TakeUpload(int64_t now, int64_t leaseSeconds, QueuedUpload& out,
                               std::string& error)
{
    // lease_until is 0 for a queued row, so one test takes both a queued row and one
    // whose verifier stopped renewing it.
    std::string pick =
        "SELECT id FROM uploads WHERE status IN ('queued', 'verifying') AND lease_until < ?"
        " ORDER BY id LIMIT 1";
    // Processes taking work at the same moment skip a row another has locked and get the next one,
    // instead of waiting for the same row.
    if (conn_->Dialect() == SQL_POSTGRES) pick += " FOR UPDATE SKIP LOCKED";
    std::vector<SqlRow> rows;
    const int32_t ok = Write(
        "UPDATE uploads SET status = 'verifying', lease_until = ?"
        " WHERE id = (" +
            pick + ") RETURNING id, name, world, level_id, replay",
        {SqlInt(now + leaseSeconds), SqlInt(now)}, &rows, error);
    if (!ok) return -1;
    if (rows.empty()) return 0;
    out.id = IntAt(rows[0], 0);
    out.name = TextAt(rows[0], 1);
    out.world = (int32_t)IntAt(rows[0], 2);
    out.levelId = IntAt(rows[0], 3);
    out.replay = TextAt(rows[0], 4);
    return 1;
}

// An empty code means verified; otherwise the upload is refused with that code. Returns 1 when
// this call settled the upload, 0 when it was not being verified and -1 on a database error. If a
// lease ran out and two verifiers finish the same upload, the first to finish settles it and the
// second gets 0.
int32_t ScoreStore::FinishUpload(int64_t id, const std::string& code, const std::string& reason,
                                 int32_t score, int32_t level, std::string& error)
{
    SqlConnection& c = *conn_;
    if (!c.Begin(error)) return -1;
    std::vector<SqlRow> rows;
    int32_t ok = c.Exec(
        "UPDATE uploads SET status = ?, code = ?, reason = ?, score = ?, level = ?,"
        " lease_until = 0 WHERE id = ? AND status = 'verifying' RETURNING id",
        {SqlText(code.empty() ? "verified" : "refused"), SqlText(code), SqlText(reason),
         SqlInt(score), SqlInt(level), SqlInt(id)},
        &rows, error);
    const int32_t changed = ok && !rows.empty() ? 1 : 0;
    // Counted only when the row changed, in the same transaction, so a repeated finish cannot
    // count a refusal twice.
    if (ok && changed && !code.empty()) {
        ok = c.Exec(
            "INSERT INTO refusals (code, count) VALUES (?, 1)"
            " ON CONFLICT (code) DO UPDATE SET count = refusals.count + 1",
            {SqlText(code)}, nullptr, error);
    }
    if (!ok) {
        c.Rollback();
        return -1;
    }
    if (!c.Commit(error)) return -1;
    return changed;
}

int64_t ScoreStore::QueueLength()
{
    std::vector<SqlRow> rows;
    std::string error;
    if (!conn_->Exec("SELECT COUNT(*) FROM uploads WHERE status IN ('queued', 'verifying')", {},
                     &rows, error) ||
        rows.empty())
        return -1;
    return IntAt(rows[0], 0);
}

int32_t ScoreStore::GetUpload(int64_t id, UploadRow& out)
{
    std::vector<SqlRow> rows;
    std::string error;
    if (!conn_->Exec(std::string("SELECT ") + UPLOAD_COLUMNS + " FROM uploads WHERE id = ?",
                     {SqlInt(id)}, &rows, error))
        return -1;
    if (rows.empty()) return 0;
    out = UploadFromRow(rows[0]);
    return 1;
}

// The rank is one more than the rows ahead: three with a higher score and one with the same score
// and a lower id give 5. 0 means no rank, because the row is not verified, is older than since, or
// the query failed.
int64_t ScoreStore::RankOf(const UploadRow& row, int64_t since)
{
    if (row.status != "verified" || row.created < since) return 0;
    std::vector<SqlRow> rows;
    std::string error;
    if (!conn_->Exec(std::string("SELECT COUNT(*)") + TABLE_WHERE +
                         " AND (score > ? OR (score = ? AND id < ?))",
                     {SqlInt(row.world), SqlInt(row.skill), SqlInt(row.mode), SqlInt(row.levelId),
                      SqlInt(since), SqlInt(row.score), SqlInt(row.score), SqlInt(row.id)},
                     &rows, error) ||
        rows.empty())
        return 0;
    return IntAt(rows[0], 0) + 1;
}

static int32_t TableSlice(SqlConnection& c, int32_t world, int32_t skill, int32_t mode,
                          int64_t levelId, int64_t since, int64_t offset, int64_t limit,
                          std::vector<TableRow>& out)
{
    out.clear();
    std::vector<SqlRow> rows;
    std::string error;
    if (!c.Exec(std::string("SELECT id, name, score, level, created") + TABLE_WHERE + TABLE_ORDER +
                    " LIMIT ? OFFSET ?",
                {SqlInt(world), SqlInt(skill), SqlInt(mode), SqlInt(levelId), SqlInt(since),
                 SqlInt(limit), SqlInt(offset)},
                &rows, error))
        return 0;
    for (size_t k = 0; k < rows.size(); k++) {
        TableRow t;
        // offset counts from 0 and ranks from 1: with offset 20 the first row gets rank 21.
        t.rank = offset + (int64_t)k + 1;
        t.id = IntAt(rows[k], 0);
        t.name = TextAt(rows[k], 1);
        t.score = (int32_t)IntAt(rows[k], 2);
        t.level = (int32_t)IntAt(rows[k], 3);
        t.date = IntAt(rows[k], 4);
        out.push_back(t);
    }
    return 1;
}

int32_t ScoreStore::TopRows(int32_t world, int32_t skill, int32_t mode, int64_t levelId,
                            int64_t since, std::vector<TableRow>& out)
{
    return TableSlice(*conn_, world, skill, mode, levelId, since, 0, TABLE_ROWS, out);
}

int32_t ScoreStore::AroundRows(const UploadRow& row, int64_t since, std::vector<TableRow>& out)
{
    out.clear();
    const int64_t rank = RankOf(row, since);
    if (rank == 0) return 0;
    // Takes up to AROUND_ROWS rows on each side of the row's own. If AROUND_ROWS were 5, rank 20
    // would give first = 14 and a limit of 11, ranks 15 to 25; rank 3 would give -3, so first is 0
    // and the limit 8, ranks 1 to 8.
    const int64_t first = rank - 1 - AROUND_ROWS < 0 ? 0 : rank - 1 - AROUND_ROWS;
    return TableSlice(*conn_, row.world, row.skill, row.mode, row.levelId, since, first,
                      rank - first + AROUND_ROWS, out);
}

int32_t ScoreStore::VerifiedReplay(int64_t id, std::string& bytes)
{
    std::vector<SqlRow> rows;
    std::string error;
    if (!conn_->Exec("SELECT replay FROM uploads WHERE id = ? AND status = 'verified'",
                     {SqlInt(id)}, &rows, error) ||
        rows.empty())
        return 0;
    bytes = TextAt(rows[0], 0);
    return 1;
}

// l.created fills both time columns; the updated, plays and rating fields of l are not read.
// Returns the new id, or 0 on failure.
int64_t ScoreStore::AddLevel(const LevelRow& l, std::string& error)
{
    std::vector<SqlRow> rows;
    if (!Write("INSERT INTO levels (created, updated, author, title, body, checksum, plays,"
               " removed) VALUES (?, ?, ?, ?, ?, ?, 0, 0) RETURNING id",
               {SqlInt(l.created), SqlInt(l.created), SqlText(l.author), SqlText(l.title),
                SqlText(l.text), SqlText(l.checksum)},
               &rows, error) ||
        rows.empty())
        return 0;
    return rows[0][0].i;
}

// The author check and the change in one transaction, so that no one slips in between.
static int32_t AuthorChange(SqlConnection& c, int64_t id, const std::string& author,
                            const std::string& sql, const std::vector<SqlValue>& params,
                            std::string& error)
{
    if (!c.Begin(error)) return -1;
    std::vector<SqlRow> rows;
    // This stands if no row comes back, which covers a removed level too. A wrong author still
    // leads to a commit, with nothing changed; -1 is kept for database errors.
    int32_t result = LEVEL_NOT_FOUND;
    int32_t ok = c.Exec("SELECT author FROM levels WHERE id = ? AND removed = 0", {SqlInt(id)},
                        &rows, error);
    if (ok && !rows.empty()) {
        if (TextAt(rows[0], 0) != author) {
            result = LEVEL_NOT_AUTHOR;
        } else {
            ok = c.Exec(sql, params, nullptr, error);
            result = LEVEL_CHANGED;
        }
    }
    if (!ok) {
        c.Rollback();
        return -1;
    }
    if (!c.Commit(error)) return -1;
    return result;
}

// l.author is compared with the stored author, not written. The id stays, so plays and ratings
// carry over to the new text.
int32_t ScoreStore::ReplaceLevel(const LevelRow& l, std::string& error)
{
    return AuthorChange(
        *conn_, l.id, l.author,
        "UPDATE levels SET updated = ?, title = ?, body = ?, checksum = ?"
        " WHERE id = ?",
        {SqlInt(l.updated), SqlText(l.title), SqlText(l.text), SqlText(l.checksum), SqlInt(l.id)},
        error);
}

int32_t ScoreStore::RemoveLevel(int64_t id, const std::string& author, std::string& error)
{
    // The row stays (marked) so that the uploads played on it keep their level id.
    return AuthorChange(*conn_, id, author, "UPDATE levels SET removed = 1 WHERE id = ?",
                        {SqlInt(id)}, error);
}

int32_t ScoreStore::GetLevel(int64_t id, int32_t countPlay, LevelRow& out)
{
    std::string error;
    // Counting comes before reading, so out.plays includes this play. For an unknown or removed id
    // the UPDATE touches no row and still succeeds, and the SELECT below then leads to 0.
    if (countPlay) {
        if (!Write("UPDATE levels SET plays = plays + 1 WHERE id = ? AND removed = 0", {SqlInt(id)},
                   nullptr, error))
            return -1;
    }
    std::vector<SqlRow> rows;
    if (!conn_->Exec(std::string("SELECT ") + LEVEL_COLUMNS +
                         " FROM levels l WHERE l.id = ? AND l.removed = 0",
                     {SqlInt(id)}, &rows, error))
        return -1;
    if (rows.empty()) return 0;
    out = LevelFromRow(rows[0]);
    return 1;
}

// The id ends each ordering so that ties have a fixed order from page to page. The rated order
// uses sum * 1000 / count: 9 stars from 2 ratings give 4500, 14 from 3 give 4666. With no ratings
// the sum is NULL, which the COALESCE turns into 0. An order that is neither played nor rated
// lists the newest first.
int32_t ScoreStore::ListLevels(int32_t order, int64_t offset, std::vector<LevelRow>& out)
{
    out.clear();
    std::string orderBy = " ORDER BY l.created DESC, l.id DESC";
    if (order == LEVELS_PLAYED) orderBy = " ORDER BY l.plays DESC, l.id DESC";
    // The mean in thousandths of a star, integer arithmetic in both databases.
    if (order == LEVELS_RATED)
        orderBy =
            " ORDER BY COALESCE((SELECT SUM(stars) * 1000 / COUNT(*) FROM ratings r"
            " WHERE r.level_id = l.id), 0) DESC, l.id DESC";
    std::vector<SqlRow> rows;
    std::string error;
    if (!conn_->Exec(std::string("SELECT ") + LEVEL_COLUMNS + " FROM levels l WHERE l.removed = 0" +
                         orderBy + " LIMIT ? OFFSET ?",
                     {SqlInt(LEVEL_PAGE_ROWS), SqlInt(offset)}, &rows, error))
        return 0;
    for (const SqlRow& r : rows) out.push_back(LevelFromRow(r));
    return 1;
}

// The checksum index is not unique, so several levels may match; the lowest id wins. 0 covers a
// failed query as well as no match.
int32_t ScoreStore::FindLevelByChecksum(const std::string& checksum, LevelRow& out)
{
    std::vector<SqlRow> rows;
    std::string error;
    // A removed level is still known: games played on it before stay rankable.
    if (!conn_->Exec(std::string("SELECT ") + LEVEL_COLUMNS +
                         " FROM levels l WHERE l.checksum = ? ORDER BY l.id LIMIT 1",
                     {SqlText(checksum)}, &rows, error) ||
        rows.empty())
        return 0;
    out = LevelFromRow(rows[0]);
    return 1;
}

// A key has one rating per level: rating again replaces the stars and the time. The check that the
// level exists and the insert share a transaction.
int32_t ScoreStore::RateLevel(int64_t id, const std::string& key, int32_t stars, int64_t now,
                              std::string& error)
{
    SqlConnection& c = *conn_;
    if (!c.Begin(error)) return -1;
    std::vector<SqlRow> rows;
    int32_t ok =
        c.Exec("SELECT id FROM levels WHERE id = ? AND removed = 0", {SqlInt(id)}, &rows, error);
    const int32_t found = ok && !rows.empty();
    if (found) {
        ok = c.Exec(
            "INSERT INTO ratings (level_id, key, stars, time) VALUES (?, ?, ?, ?)"
            " ON CONFLICT (level_id, key) DO UPDATE SET stars = excluded.stars,"
            " time = excluded.time",
            {SqlInt(id), SqlText(key), SqlInt(stars), SqlInt(now)}, nullptr, error);
    }
    if (!ok) {
        c.Rollback();
        return -1;
    }
    if (!c.Commit(error)) return -1;
    return found ? LEVEL_CHANGED : LEVEL_NOT_FOUND;
}

// Returns 1 the first time sig is seen, 0 when it is already stored and -1 on a database error.
// The primary key decides, so of two processes using one signature at once a single one gets 1.
int32_t ScoreStore::UseSignature(const std::string& sig, int64_t time, int64_t now)
{
    SqlConnection& c = *conn_;
    std::string error;
    if (!c.Begin(error)) return -1;
    std::vector<SqlRow> rows;
    // Signatures older than the accepted window can go: their time is refused anyway.
    int32_t ok =
        c.Exec("DELETE FROM signatures WHERE time < ?", {SqlInt(now - 3600)}, nullptr, error);
    // DO NOTHING returns no row for a sig already present, and the empty rows become the 0 at the
    // end.
    ok = ok && c.Exec(
                   "INSERT INTO signatures (sig, time) VALUES (?, ?)"
                   " ON CONFLICT (sig) DO NOTHING RETURNING sig",
                   {SqlText(sig), SqlInt(time)}, &rows, error);
    if (!ok) {
        c.Rollback();
        return -1;
    }
    if (!c.Commit(error)) return -1;
    return rows.empty() ? 0 : 1;
}
