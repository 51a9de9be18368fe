// sqlite_store.cpp — the SQLite driver of the scores database (see sql_connection.h):
// the embedded default, one file in the server's data folder. WAL mode with
// synchronous=FULL: a transaction that returned from COMMIT is on the disk, so the
// front's 202 is only sent for an upload a SIGKILL cannot take back. Several processes
// may share the file; a writer waits for the other (busy timeout) instead of failing.
#include <sqlite3.h>  // sqlite3_*

#include "server/scores/sql_connection.h"

namespace {

// How long a statement waits for another connection's lock before it fails with a busy error.
constexpr int32_t BUSY_TIMEOUT_MS = 15000;

// Owns the handle it is given and closes it in the destructor, so whoever constructs one must not
// close the handle as well.
class SqliteConnection : public SqlConnection {
public:
    explicit SqliteConnection(sqlite3* db) : db_(db) {}
    ~SqliteConnection() override { sqlite3_close_v2(db_); }

    int32_t Dialect() const override { return SQL_SQLITE; }

    // Prepares, binds, steps to the end and finalizes. Every return after a successful prepare
    // finalizes the statement, and a new early return must do so too. When a step fails, rows may
    // already hold the rows read before it.
    int32_t Exec(const std::string& sql, const std::vector<SqlValue>& params,
                 std::vector<SqlRow>* rows, std::string& error) override
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), (int)sql.size(), &st, nullptr) != SQLITE_OK) {
            error = sqlite3_errmsg(db_);
            return 0;
        }
        for (size_t k = 0; k < params.size(); k++) {
            const SqlValue& p = params[k];
            // SQLite numbers parameters from 1, while the vector starts at 0.
            const int at = (int)k + 1;
            int rc = SQLITE_OK;
            if (p.type == SQL_INT) rc = sqlite3_bind_int64(st, at, p.i);
            // Lengths are passed explicitly, so zero bytes inside a value are kept.
            // SQLITE_TRANSIENT makes SQLite take its own copy.
            if (p.type == SQL_TEXT)
                rc = sqlite3_bind_text(st, at, p.s.data(), (int)p.s.size(), SQLITE_TRANSIENT);
            if (p.type == SQL_BLOB)
                rc = sqlite3_bind_blob(st, at, p.s.data(), (int)p.s.size(), SQLITE_TRANSIENT);
            if (p.type == SQL_NULL) rc = sqlite3_bind_null(st, at);
            if (rc != SQLITE_OK) {
                error = sqlite3_errmsg(db_);
                sqlite3_finalize(st);
                return 0;
            }
        }
        // Cleared before the first step, so a query without results leaves an empty list and not
        // the rows of an earlier call.
        if (rows) rows->clear();
        for (;;) {
            const int rc = sqlite3_step(st);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) {
                // The message is read before the finalize, as later calls on the connection may
                // replace it.
                error = sqlite3_errmsg(db_);
                sqlite3_finalize(st);
                return 0;
            }
            // A caller that passes no list still has the statement stepped to its end.
            if (!rows) continue;
            SqlRow row;
            const int n = sqlite3_column_count(st);
            for (int c = 0; c < n; c++) {
                SqlValue v;
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER:
                    v.type = SQL_INT;
                    v.i = sqlite3_column_int64(st, c);
                    break;
                // SqlValue has no floating type, so a real is cut toward zero: 2.7 comes back as
                // 2.
                case SQLITE_FLOAT:
                    v.type = SQL_INT;
                    v.i = (int64_t)sqlite3_column_double(st, c);
                    break;
                case SQLITE_TEXT:
                    v.type = SQL_TEXT;
                    // The text is fetched before its byte count: sqlite3_column_text may convert
                    // the value, and the count must be that of the converted form.
                    v.s.assign((const char*)sqlite3_column_text(st, c),
                               (size_t)sqlite3_column_bytes(st, c));
                    break;
                case SQLITE_BLOB: {
                    v.type = SQL_BLOB;
                    const void* b = sqlite3_column_blob(st, c);
                    // SQLite gives a null pointer for a blob of zero length; the value then stays
                    // an empty SQL_BLOB.
                    if (b) v.s.assign((const char*)b, (size_t)sqlite3_column_bytes(st, c));
                    break;
                }
                // A NULL column keeps the defaults of SqlValue, whose type is SQL_NULL.
                default: break;
                }
                row.push_back(v);
            }
            rows->push_back(row);
        }
        sqlite3_finalize(st);
        return 1;
    }

    int32_t Begin(std::string& error) override { return Plain("BEGIN IMMEDIATE", error); }
    int32_t Commit(std::string& error) override { return Plain("COMMIT", error); }
    // Has no way to report failure, so the message is dropped; SQLite also returns an error when
    // no transaction is open.
    void Rollback() override
    {
        std::string ignored;
        (void)Plain("ROLLBACK", ignored);
    }

    int32_t Plain(const char* sql, std::string& error)
    {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            error = message ? message : "sqlite error";
            // The message is allocated by SQLite and must go back through sqlite3_free, which
            // accepts null.
            sqlite3_free(message);
            return 0;
        }
        return 1;
    }

private:
    sqlite3* db_;
};

}  // namespace

std::unique_ptr<SqlConnection> OpenSqliteConnection(const std::string& path, std::string& error)
{
    sqlite3* db = nullptr;
    // NOMUTEX turns off SQLite's own locking of the connection, which relies on one connection
    // never being used by two threads at once.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : "cannot open the database";
        // A failed open usually still yields a handle that has to be closed; closing null does
        // nothing.
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);
    auto conn = std::make_unique<SqliteConnection>(db);
    // These settings belong to the connection, apart from WAL, which the file remembers, so they
    // are made at each open. If one fails, the return destroys conn and that closes the handle.
    if (!conn->Plain("PRAGMA journal_mode=WAL", error) ||
        !conn->Plain("PRAGMA synchronous=FULL", error) ||
        !conn->Plain("PRAGMA foreign_keys=ON", error))
        return nullptr;
    return conn;
}

std::unique_ptr<SqlConnection> OpenSqlConnection(const std::string& url, std::string& error)
{
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // The 7 characters of "sqlite:" are cut off: sqlite:data/scores.db opens data/scores.db. A
    // PostgreSQL URL is passed on whole.
    if (url.rfind("sqlite:", 0) == 0) return OpenSqliteConnection(url.substr(7), error);
    if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0)
        return OpenPostgresConnection(url, error);
    error = "the database must be sqlite:PATH or postgresql://...";
    return nullptr;
}
