// sql_connection.h — one connection to the scores database, as the store needs it:
// statements with bound parameters only (the SQL text is always the store's own, never
// a request's), rows back as values, and transactions. Two drivers: SQLite (a file in
// the data folder, WAL with synchronous=FULL, so a committed upload survives SIGKILL)
// and PostgreSQL (libpq). One connection belongs to one thread.
#pragma once

#include <cstdint>  // int32_t, int64_t
#include <memory>   // std::unique_ptr
#include <string>   // std::string
#include <vector>   // std::vector

enum SqlType : int32_t { SQL_NULL = 0, SQL_INT = 1, SQL_TEXT = 2, SQL_BLOB = 3 };

struct SqlValue {
    int32_t type = SQL_NULL;
    int64_t i = 0;
    std::string s;  // text, or the bytes of a blob
};

inline SqlValue SqlInt(int64_t v)
{
    SqlValue x;
    x.type = SQL_INT;
    x.i = v;
    return x;
}
inline SqlValue SqlText(const std::string& v)
{
    SqlValue x;
    x.type = SQL_TEXT;
    x.s = v;
    return x;
}
inline SqlValue SqlBlob(const std::string& v)
{
    SqlValue x;
    x.type = SQL_BLOB;
    x.s = v;
    return x;
}

using SqlRow = std::vector<SqlValue>;

enum SqlDialect : int32_t { SQL_SQLITE = 0, SQL_POSTGRES = 1 };

class SqlConnection {
public:
    virtual ~SqlConnection() = default;
    virtual int32_t Dialect() const = 0;
    // Runs one statement. Parameters are written "?" in sql, in order (the PostgreSQL
    // driver numbers them). Integers come back as SQL_INT, text as SQL_TEXT, blobs and
    // bytea as SQL_BLOB. Returns 1, or 0 with error set.
    virtual int32_t Exec(const std::string& sql, const std::vector<SqlValue>& params,
                         std::vector<SqlRow>* rows, std::string& error) = 0;
    // A write transaction (SQLite: BEGIN IMMEDIATE, so two writers wait rather than fail).
    virtual int32_t Begin(std::string& error) = 0;
    virtual int32_t Commit(std::string& error) = 0;
    virtual void Rollback() = 0;
};

// "sqlite:PATH" or "postgresql://..." (also "postgres://..."). Null with error set
// when the URL is neither or the database cannot be opened.
std::unique_ptr<SqlConnection> OpenSqlConnection(const std::string& url, std::string& error);

std::unique_ptr<SqlConnection> OpenSqliteConnection(const std::string& path, std::string& error);
std::unique_ptr<SqlConnection> OpenPostgresConnection(const std::string& url, std::string& error);
