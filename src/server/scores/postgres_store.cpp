// postgres_store.cpp — the PostgreSQL driver of the scores database (see
// sql_connection.h), for a deployment of several fronts and verifiers on one database.
// Parameters go as text ($1, $2, ... numbered from the store's "?"), blobs as binary;
// results come back as text, bytea decoded from its hex form.
#include <libpq-fe.h>  // PQconnectdb, PQexecParams, ...

#include <cstdlib>  // strtoll

#include "server/scores/sql_connection.h"

namespace {

// PostgreSQL's fixed numbers for its built-in types, as PQftype reports them for a result column;
// Exec chooses the conversion by them.
constexpr unsigned BYTEA_OID = 17;
constexpr unsigned INT2_OID = 21, INT4_OID = 23, INT8_OID = 20, BOOL_OID = 16, NUMERIC_OID = 1700;

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// "?" to "$n"; the store's SQL has no "?" inside a literal.
std::string Numbered(const std::string& sql)
{
    std::string out;
    int n = 0;
    for (char c : sql) {
        // Numbers run from 1 in the order of the marks: "a = ? AND b = ?" becomes "a = $1 AND b =
        // $2", so params must be listed in that order.
        if (c == '?') {
            out += "$" + std::to_string(++n);
        } else {
            out += c;
        }
    }
    return out;
}

class PostgresConnection : public SqlConnection {
public:
    explicit PostgresConnection(PGconn* pg) : pg_(pg) {}
    ~PostgresConnection() override { PQfinish(pg_); }

    int32_t Dialect() const override { return SQL_POSTGRES; }

    // Returns 1 on success and 0 with error set on failure, when rows is left as it was. A null
    // rows discards any result.
    int32_t Exec(const std::string& sql, const std::vector<SqlValue>& params,
                 std::vector<SqlRow>* rows, std::string& error) override
    {
        // texts owns the bytes that values points into, so it is sized in full beforehand: growing
        // it later could move the strings and leave the pointers dangling.
        std::vector<std::string> texts(params.size());
        std::vector<const char*> values(params.size());
        std::vector<int> lengths(params.size()), formats(params.size());
        for (size_t k = 0; k < params.size(); k++) {
            const SqlValue& p = params[k];
            if (p.type == SQL_NULL) {
                // A null pointer is how libpq takes SQL NULL; the length and format stay at their
                // initial 0.
                values[k] = nullptr;
                continue;
            }
            texts[k] = p.type == SQL_INT ? std::to_string(p.i) : p.s;
            values[k] = texts[k].data();
            lengths[k] = (int)texts[k].size();
            formats[k] = p.type == SQL_BLOB ? 1 : 0;
        }
        const std::string text = Numbered(sql);
        // The null type list leaves the server to infer the parameter types, and the last 0 asks
        // for results as text, which the conversions below count on.
        PGresult* res = PQexecParams(pg_, text.c_str(), (int)params.size(), nullptr, values.data(),
                                     lengths.data(), formats.data(), 0);
        const ExecStatusType status = PQresultStatus(res);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            error = PQerrorMessage(pg_);
            PQclear(res);
            return 0;
        }
        if (rows) {
            rows->clear();
            const int n = PQntuples(res), m = PQnfields(res);
            for (int r = 0; r < n; r++) {
                SqlRow row;
                for (int c = 0; c < m; c++) {
                    SqlValue v;
                    if (PQgetisnull(res, r, c)) {
                        row.push_back(v);
                        continue;
                    }
                    const char* s = PQgetvalue(res, r, c);
                    const int len = PQgetlength(res, r, c);
                    const unsigned type = PQftype(res, c);
                    if (type == INT2_OID || type == INT4_OID || type == INT8_OID ||
                        type == NUMERIC_OID) {
                        // Read as a whole number: strtoll stops at a decimal point, so a NUMERIC
                        // of 12.5 gives 12.
                        v.type = SQL_INT;
                        v.i = std::strtoll(s, nullptr, 10);
                    } else if (type == BOOL_OID) {
                        v.type = SQL_INT;
                        v.i = s[0] == 't' ? 1 : 0;
                    } else if (type == BYTEA_OID && len >= 2 && s[0] == '\\' && s[1] == 'x') {
                        v.type = SQL_BLOB;
                        // Starts past the \x prefix and joins two digits to a byte: \x4f4b has
                        // length 6, and k = 2 and 4 give 4 * 16 + 15 = 79 and 4 * 16 + 11 = 75,
                        // the text OK.
                        for (int k = 2; k + 1 < len; k += 2)
                            v.s.push_back((char)(HexValue(s[k]) * 16 + HexValue(s[k + 1])));
                    } else {
                        v.type = type == BYTEA_OID ? SQL_BLOB : SQL_TEXT;
                        v.s.assign(s, (size_t)len);
                    }
                    row.push_back(v);
                }
                rows->push_back(row);
            }
        }
        PQclear(res);
        return 1;
    }

    int32_t Begin(std::string& error) override { return Exec("BEGIN", {}, nullptr, error); }
    int32_t Commit(std::string& error) override { return Exec("COMMIT", {}, nullptr, error); }
    void Rollback() override
    {
        // A failed rollback is not reported, so the caller's error keeps the message of the
        // statement that failed before.
        std::string ignored;
        (void)Exec("ROLLBACK", {}, nullptr, ignored);
    }

private:
    PGconn* pg_;
};

// libpq's notices (such as "relation already exists, skipping") stay out of the log.
void QuietNotice(void*, const char*) {}

}  // namespace

std::unique_ptr<SqlConnection> OpenPostgresConnection(const std::string& url, std::string& error)
{
    PGconn* pg = PQconnectdb(url.c_str());
    if (pg == nullptr || PQstatus(pg) != CONNECTION_OK) {
        // The message belongs to the connection, so it is copied before PQfinish. A failed
        // PQconnectdb normally still returns an object that must be finished, and PQfinish accepts
        // null.
        error = pg ? PQerrorMessage(pg) : "cannot connect";
        PQfinish(pg);
        return nullptr;
    }
    PQsetNoticeProcessor(pg, QuietNotice, nullptr);
    return std::make_unique<PostgresConnection>(pg);
}
