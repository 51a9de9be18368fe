// scores_http.cpp — the scores API's routes (see scores_http.h).
#include "server/scores/scores_http.h"

#include <sys/stat.h>  // stat, S_ISREG

#include <climits>   // PATH_MAX
#include <cstdlib>   // realpath, free
#include <fstream>   // std::ifstream
#include <iterator>  // std::istreambuf_iterator
#include <map>       // std::map

#include <nlohmann/json.hpp>  // nlohmann::json

#include "server/scores/shared_level.h"    // ReadSharedLevel
#include "server/scores/signed_request.h"  // CheckSignature

using nlohmann::json;

namespace {

// ReadSigned checks the body against this before it parses it, so an oversized body costs no JSON
// work.
constexpr size_t JSON_BODY_MAX = 64 * 1024;   // a level's body; larger is refused
// 2^53 = 9007199254740992: up to here a double holds each integer exactly, and many JSON readers
// keep numbers as doubles. ParseId takes nothing above it.
constexpr int64_t ID_MAX = (int64_t)1 << 53;  // what a JSON reader keeps exactly

ScoresAnswer Json(int32_t status, const json& body)
{
    ScoresAnswer a;
    a.status = status;
    a.body = body.dump();
    return a;
}

// The shape refusals share: a short code for programs under "error" and a sentence for people
// under "reason". It only builds the answer; a refusal that is to be counted goes through
// CountRefusal first, as PostScore and TooLargeAnswer do.
ScoresAnswer Error(int32_t status, const std::string& code, const std::string& reason)
{
    return Json(status, json{{"error", code}, {"reason", reason}});
}

// 503 tells the client that the same request may work later. The store's own error text is not
// passed on to the client.
ScoresAnswer StoreFailed()
{
    return Error(503, "unavailable",
                 "The score server cannot reach its database; try again later.");
}

// A decimal 1..ID_MAX with nothing else, or 0.
int64_t ParseId(const std::string& s)
{
    // Sixteen digits are enough for 2^53, and the largest sixteen-digit number is far below the
    // int64_t limit, so the loop cannot overflow. Refusing a leading zero gives each id one
    // spelling ("7", not "007") and leaves 0 free to mean "not an id".
    if (s.empty() || s.size() > 16 || s[0] == '0') return 0;
    int64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return 0;
        v = v * 10 + (c - '0');
    }
    return v <= ID_MAX ? v : 0;
}

// A request target split at its first '?'. The path stays as it was sent, with its escapes; the
// query's keys and values are decoded. When ok is 0 the query may be half filled, so
// HandleScoresRequest refuses the request before any route sees it.
struct Target {
    std::string path;
    std::map<std::string, std::string> query;
    int32_t ok = 1;
};

// Cuts at '&' and '=' before decoding, so an escaped %26 or %3D stays part of its value. For
// "/x?a=1&&b=2%263" the empty pair between the two '&' is skipped and the query is a = "1", b =
// "2&3". "a=" is a key with an empty value; "a" alone makes the query unreadable.
Target SplitTarget(const std::string& target)
{
    Target t;
    // Without a '?' this is npos, and substr(0, npos) below then takes the whole target as the
    // path.
    const size_t q = target.find('?');
    t.path = target.substr(0, q);
    if (q == std::string::npos) return t;
    const std::string rest = target.substr(q + 1);
    size_t at = 0;
    while (at <= rest.size()) {
        size_t end = rest.find('&', at);
        if (end == std::string::npos) end = rest.size();
        const std::string pair = rest.substr(at, end - at);
        if (!pair.empty()) {
            const size_t eq = pair.find('=');
            std::string key, value;
            if (eq == std::string::npos || !PercentDecode(pair.substr(0, eq), key) ||
                !PercentDecode(pair.substr(eq + 1), value) || t.query.count(key)) {
                t.ok = 0;  // no value, a bad escape, a key given twice
                return t;
            }
            t.query[key] = value;
        }
        // When the last pair ends at rest.size(), this steps one past it, which is what ends the
        // loop.
        at = end + 1;
    }
    return t;
}

// Only the keys named may be present.
int32_t OnlyKeys(const Target& t, std::initializer_list<const char*> keys)
{
    for (const auto& kv : t.query) {
        int32_t known = 0;
        for (const char* k : keys) known |= kv.first == k;
        if (!known) return 0;
    }
    return 1;
}

// Skips the first character, taken to be the leading '/', and keeps empty segments:
// "/api/v1/levels" gives three, while "/api/v1/levels/" gives four with "" as the last. Routes
// that count segments therefore tell the two apart, and WebFile relies on the empty ones to refuse
// "a//b".
std::vector<std::string> Segments(const std::string& path)
{
    std::vector<std::string> out;
    size_t at = 1;
    while (at <= path.size()) {
        size_t end = path.find('/', at);
        if (end == std::string::npos) end = path.size();
        out.push_back(path.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

// The table a query names: world, skill, mode, period and (world 2) level.
struct TableQuery {
    // These are the values used for keys the query leaves out, where the caller allows that: world
    // 0, skill 2, one player, all time. A levelId or around of 0 means none, which works because
    // ParseId never returns 0 for a valid id.
    int32_t world = 0, skill = 2, mode = 0, week = 0;
    int64_t levelId = 0, around = 0;
    std::string error;
};

// With defaults set (the HTML page) missing keys keep the values of TableQuery; without it (the
// API) world, skill and mode must be given. The caller must look at error before using any other
// field, since a bad value leaves its field at the default. When several values are bad, the last
// one found is reported.
TableQuery ParseTableQuery(const Target& t, int32_t defaults)
{
    TableQuery q;
    // A null pointer means the key is absent, which is different from a key given with an empty
    // value; the latter fails the comparisons below. The pointers lead into t.query and live only
    // as long as it does.
    const auto value = [&t](const char* key) -> const std::string* {
        auto found = t.query.find(key);
        return found == t.query.end() ? nullptr : &found->second;
    };
    const std::string* w = value("world");
    const std::string* s = value("skill");
    const std::string* m = value("mode");
    const std::string* p = value("period");
    if (!defaults && (!w || !s || !m)) {
        q.error = "world, skill and mode are needed";
        return q;
    }
    if (w) {
        if (*w != "0" && *w != "1" && *w != "2")
            q.error = "world is 0, 1 or 2";
        else
            q.world = (*w)[0] - '0';
    }
    if (s) {
        if (*s != "1" && *s != "2" && *s != "4")
            q.error = "skill is 1, 2 or 4";
        else
            q.skill = (*s)[0] - '0';
    }
    if (m) {
        if (*m != "0" && *m != "1")
            q.error = "mode is 0 (one player) or 1 (co-op)";
        else
            q.mode = (*m)[0] - '0';
    }
    if (p) {
        if (*p != "all" && *p != "week")
            q.error = "period is all or week";
        else
            q.week = *p == "week";
    }
    // Must come after world is read, since a level is accepted only for world 2, and world 2 has
    // no table without one.
    if (const std::string* l = value("level")) {
        q.levelId = ParseId(*l);
        if (q.levelId == 0 || q.world != 2) q.error = "level is a shared level's id, for world 2";
    } else if (q.world == 2) {
        q.error = "world 2 tables need level=LEVELID";
    }
    if (const std::string* a = value("around")) {
        q.around = ParseId(*a);
        if (q.around == 0) q.error = "around is an upload's id";
    }
    return q;
}

json RowsJson(const std::vector<TableRow>& rows)
{
    json out = json::array();
    for (const TableRow& r : rows)
        out.push_back({{"rank", r.rank},
                       {"id", r.id},
                       {"name", r.name},
                       {"score", r.score},
                       {"level", r.level},
                       {"date", r.date}});
    return out;
}

//----------------------------------------------------------------------------------
// Scores
//----------------------------------------------------------------------------------
ScoresAnswer PostScore(ScoresFront& front, const ScoresRequest& req, const Target& t, int64_t now)
{
    // Filled by the store calls below; its text is not sent to the client, who gets StoreFailed's
    // sentence instead.
    std::string error;
    // Refusals of an upload leave through here so that each is counted under the code the client
    // is told. The count is only a statistic: if storing it fails, the refusal is still answered
    // as it is.
    const auto refuse = [&](int32_t status, const std::string& code, const std::string& reason) {
        (void)front.store->CountRefusal(code, error);
        return Error(status, code, reason);
    };
    // Comes before the upload is examined, so a sender over the limit costs no CheckUpload. An
    // attempt let through here uses up one of the hour's places even if a later check refuses it.
    if (!RateLimitAllows(front.uploads, req.address, now, front.options.uploadsPerHour))
        return refuse(429, "rate-limited", "Too many games sent from here in the last hour.");
    if (!OnlyKeys(t, {"name"}) || !t.query.count("name"))
        return refuse(400, "bad-request", "The upload needs name=NAME and nothing else.");
    const std::string& name = t.query.at("name");
    const UploadHeader h = CheckUpload(reinterpret_cast<const uint8_t*>(req.body.data()),
                                       req.body.size(), name, *front.packs);
    if (h.code != UPLOAD_OK) {
        // Only the size has a status of its own; the other codes are told apart by the "error"
        // value in the body.
        const int32_t status = h.code == UPLOAD_TOO_LARGE ? 413 : 422;
        return refuse(status, UploadCodeName(h.code), h.reason);
    }
    NewUpload u;
    // A world 2 replay does not carry the level's id, only its pack's checksum; the lookup turns
    // that into the id the tables are keyed by. For the other worlds levelId stays 0.
    if (h.world == 2) {
        LevelRow level;
        if (!front.store->FindLevelByChecksum(ChecksumHex(h.packChecksum), level))
            return refuse(422, "unknown-pack",
                          "The game was played on a level the server does not know.");
        u.levelId = level.id;
    }
    u.name = name;
    u.address = req.address;
    u.world = h.world;
    u.skill = h.skill;
    u.mode = h.mode;
    u.replay = req.body;
    u.now = now;
    // 202 and not 200 below: the upload is only queued, and its score and rank appear in GetScore
    // once a verifier has finished it.
    const int64_t id = front.store->AddUpload(u, error);
    if (id == 0) return StoreFailed();
    // Committed (synchronous=FULL on SQLite): from here a crash does not lose it.
    return Json(202, json{{"id", id}, {"status", "queued"}});
}

// Lets a client follow its upload. A refused upload is still found, so it is answered with status
// 200 and carries its code and reason inside the body.
ScoresAnswer GetScore(ScoresFront& front, int64_t id, int64_t now)
{
    UploadRow u;
    const int32_t found = front.store->GetUpload(id, u);
    if (found < 0) return StoreFailed();
    if (found == 0) return Error(404, "not-found", "There is no such upload.");
    json out{{"id", u.id}, {"world", u.world}, {"skill", u.skill}, {"mode", u.mode}};
    if (u.world == 2) out["levelId"] = u.levelId;
    if (u.status == "verified") {
        out["status"] = "verified";
        out["score"] = u.score;
        out["level"] = u.level;
        out["rank"] = front.store->RankOf(u, 0);
        // An upload from before Monday 00:00 UTC has no place in this week's table, so rankWeek is
        // left out unless there is a real rank.
        const int64_t week = front.store->RankOf(u, WeekStart(now));
        if (week > 0) out["rankWeek"] = week;
    } else if (u.status == "refused") {
        out["status"] = "refused";
        out["error"] = u.code;
        out["reason"] = u.reason;
    } else {
        // A row being verified is reported as queued too, so a client sees just three states:
        // queued, verified and refused.
        out["status"] = "queued";
    }
    return Json(200, out);
}

ScoresAnswer GetTables(ScoresFront& front, const Target& t, int64_t now)
{
    if (!OnlyKeys(t, {"world", "skill", "mode", "period", "around", "level"}))
        return Error(400, "bad-request", "Unknown query value.");
    const TableQuery q = ParseTableQuery(t, 0);
    if (!q.error.empty()) return Error(400, "bad-request", q.error);
    const int64_t since = q.week ? WeekStart(now) : 0;
    std::vector<TableRow> rows, around;
    if (!front.store->TopRows(q.world, q.skill, q.mode, q.levelId, since, rows))
        return StoreFailed();
    // The upload must belong to the very table asked for. If it is unknown or from another table,
    // the answer is still 200 with an empty "around", since the top rows are valid without it.
    if (q.around) {
        UploadRow u;
        if (front.store->GetUpload(q.around, u) == 1 && u.world == q.world && u.skill == q.skill &&
            u.mode == q.mode && u.levelId == q.levelId)
            front.store->AroundRows(u, since, around);
    }
    return Json(200, json{{"rows", RowsJson(rows)}, {"around", RowsJson(around)}});
}

// The same tables as GetTables, as HTML. "around" is not among the allowed keys, so the request is
// refused before ParseTableQuery could read one.
ScoresAnswer GetPage(ScoresFront& front, const Target& t, int64_t now)
{
    if (!OnlyKeys(t, {"world", "skill", "mode", "period", "level"}))
        return Error(400, "bad-request", "Unknown query value.");
    const TableQuery q = ParseTableQuery(t, 1);
    if (!q.error.empty()) return Error(400, "bad-request", q.error);
    std::vector<TableRow> rows;
    if (!front.store->TopRows(q.world, q.skill, q.mode, q.levelId, q.week ? WeekStart(now) : 0,
                              rows))
        return StoreFailed();
    ScoresAnswer a;
    a.contentType = "text/html; charset=utf-8";
    a.body = TablesPage(rows, q.world, q.skill, q.mode, q.week, q.levelId);
    return a;
}

//----------------------------------------------------------------------------------
// Shared levels
//----------------------------------------------------------------------------------
json LevelJson(const LevelRow& l, int32_t withText)
{
    // Only the first 8 of the key's 64 hex digits are shown as the author. The rating is the mean:
    // a sum of 13 over 3 ratings gives about 4.33, and 0.0 stands for no ratings, which avoids a
    // division by zero. "ratings" lets the client tell that case.
    json out{{"id", l.id},
             {"title", l.title},
             {"author", l.author.substr(0, 8)},
             {"plays", l.plays},
             {"rating", l.ratings ? (double)l.ratingSum / (double)l.ratings : 0.0},
             {"ratings", l.ratings},
             {"date", l.created}};
    // The text is sent for a single level only; in a list it would make each row as large as its
    // level.
    if (withText) out["level"] = l.text;
    return out;
}

// The body of a signed request, its signature checked and used up. Empty error when good.
struct Signed {
    json body;
    SignedBy by;
    ScoresAnswer refusal;
    int32_t ok = 0;
};

// Runs the checks from cheap to costly: size, JSON, signature, then the database. A signature is
// used up as soon as it proves good, before the caller looks at the body's fields, so a request
// refused later for its contents must be signed again before it is resent.
Signed ReadSigned(ScoresFront& front, const ScoresRequest& req, const std::string& path,
                  int64_t now)
{
    Signed s;
    if (req.body.size() > JSON_BODY_MAX) {
        s.refusal = Error(413, "too-large", "The request is larger than a level can be.");
        return s;
    }
    // The false turns exceptions off: bad JSON comes back as a discarded value, which the next
    // line tests.
    s.body = json::parse(req.body, nullptr, false);
    if (s.body.is_discarded() || !s.body.is_object()) {
        s.refusal = Error(400, "bad-request", "The body is not a JSON object.");
        return s;
    }
    const int32_t check = CheckSignature(req.method, path, s.body, now, s.by);
    if (check == SIGNATURE_OLD) {
        s.refusal =
            Error(401, "bad-signature", "The request's time is too far from the server's clock.");
        return s;
    }
    if (check != SIGNATURE_OK) {
        s.refusal = Error(401, "bad-signature", "The request is not signed by its key.");
        return s;
    }
    // Asked only after the signature has been checked, so signatures that do not hold never fill
    // the store's table. The store answers 1 only for the first use, which makes a resent copy of
    // the same request fail.
    const int32_t fresh = front.store->UseSignature(s.by.sig, s.by.time, now);
    if (fresh < 0) {
        s.refusal = StoreFailed();
        return s;
    }
    if (fresh == 0) {
        s.refusal = Error(401, "bad-signature", "The request was sent before.");
        return s;
    }
    s.ok = 1;
    return s;
}

// Serves both POST (id 0: a new level) and PUT (id of the level to replace). The steps before the
// store are the same for both, so a replacement has to pass the same checks as a new level.
ScoresAnswer WriteLevel(ScoresFront& front, const ScoresRequest& req, const std::string& path,
                        int64_t id, int64_t now)
{
    // Levels have their own limiter, so they do not use up the places for uploads, though the
    // hourly limit is the same number. It counts attempts before the signature is read, so badly
    // signed ones count too.
    if (!RateLimitAllows(front.levelWrites, req.address, now, front.options.uploadsPerHour))
        return Error(429, "rate-limited", "Too many levels sent from here in the last hour.");
    Signed s = ReadSigned(front, req, path, now);
    if (!s.ok) return s.refusal;
    const auto text = s.body.find("level");
    if (text == s.body.end() || !text->is_string())
        return Error(400, "bad-request", "The body needs the level's text.");
    SharedLevel level;
    std::string reason;
    const int32_t read = ReadSharedLevel(text->get<std::string>(), level, reason);
    // A level that reads but cannot be finished gets 422 and its own code, so a client can tell it
    // from text that does not read, which gets 400.
    if (read == SHARED_LEVEL_UNFINISHABLE) return Error(422, "unfinishable", reason);
    if (read != SHARED_LEVEL_OK) return Error(400, "bad-request", reason);
    LevelRow row;
    row.id = id;
    // The author is the key that signed the request, not a field of the body; ReplaceLevel gets it
    // in the row to decide whether this key may change the level.
    row.author = s.by.keyHex;
    row.title = level.title;
    row.text = text->get<std::string>();
    row.checksum = level.checksum;
    row.created = row.updated = now;
    std::string error;
    if (id == 0) {
        const int64_t made = front.store->AddLevel(row, error);
        if (made == 0) return StoreFailed();
        return Json(201, json{{"id", made}});
    }
    const int32_t changed = front.store->ReplaceLevel(row, error);
    // LEVEL_NOT_AUTHOR is -2, so a plain test for a negative result would report another author's
    // level as a database failure.
    if (changed < 0 && changed != LEVEL_NOT_AUTHOR) return StoreFailed();
    if (changed == LEVEL_NOT_FOUND) return Error(404, "not-found", "There is no such level.");
    if (changed == LEVEL_NOT_AUTHOR)
        return Error(403, "not-author", "Only the level's author can replace it.");
    return Json(200, json{{"id", id}});
}

// The caller guarantees three to five segments, so seg[3] exists once the three-segment case has
// returned. The rating path is handled next, and whatever is then left must have exactly four
// segments.
ScoresAnswer Levels(ScoresFront& front, const ScoresRequest& req, const Target& t,
                    const std::vector<std::string>& seg, int64_t now)
{
    // seg: "api", "v1", "levels", [id, ["rating"]]
    const std::string& m = req.method;
    if (seg.size() == 3) {
        if (m == "POST") return WriteLevel(front, req, t.path, 0, now);
        if (m != "GET") return Error(405, "bad-request", "Not a method of this path.");
        if (!OnlyKeys(t, {"order", "offset"}))
            return Error(400, "bad-request", "Unknown query value.");
        int32_t order = LEVELS_NEWEST;
        if (t.query.count("order")) {
            const std::string& o = t.query.at("order");
            if (o == "played")
                order = LEVELS_PLAYED;
            else if (o == "rated")
                order = LEVELS_RATED;
            else if (o != "newest")
                return Error(400, "bad-request", "order is newest, played or rated.");
        }
        int64_t offset = 0;
        if (t.query.count("offset")) {
            const std::string& o = t.query.at("offset");
            // ParseId gives 0 both for "0" and for text that is no number, so "0" is taken
            // separately; the next line can then treat 0 as an error.
            offset = o == "0" ? 0 : ParseId(o);
            if (o != "0" && offset == 0) return Error(400, "bad-request", "offset is a number.");
        }
        std::vector<LevelRow> rows;
        if (!front.store->ListLevels(order, offset, rows)) return StoreFailed();
        json out = json::array();
        for (const LevelRow& l : rows) out.push_back(LevelJson(l, 0));
        return Json(200, json{{"levels", out}});
    }
    const int64_t id = ParseId(seg[3]);
    if (id == 0) return Error(404, "not-found", "There is no such level.");
    if (seg.size() == 5 && seg[4] == "rating" && m == "POST") {
        Signed s = ReadSigned(front, req, t.path, now);
        if (!s.ok) return s.refusal;
        const auto stars = s.body.find("stars");
        // is_number_integer turns away strings and fractions, 5.0 included. The range is tested as
        // int64_t before the value is narrowed to int32_t, so a huge number cannot wrap into 1 to
        // 5.
        if (stars == s.body.end() || !stars->is_number_integer() || stars->get<int64_t>() < 1 ||
            stars->get<int64_t>() > 5)
            return Error(400, "bad-request", "stars is 1 to 5.");
        std::string error;
        // The signer's key goes with the stars, so the store knows whose rating it is.
        const int32_t rated =
            front.store->RateLevel(id, s.by.keyHex, (int32_t)stars->get<int64_t>(), now, error);
        if (rated < 0) return StoreFailed();
        if (rated == LEVEL_NOT_FOUND) return Error(404, "not-found", "There is no such level.");
        return Json(200, json{{"id", id}, {"stars", stars->get<int64_t>()}});
    }
    if (seg.size() != 4) return Error(404, "not-found", "No such path.");
    if (m == "GET") {
        if (!OnlyKeys(t, {"play"})) return Error(400, "bad-request", "Unknown query value.");
        int32_t play = 0;
        if (t.query.count("play")) {
            if (t.query.at("play") != "1" && t.query.at("play") != "0")
                return Error(400, "bad-request", "play is 0 or 1.");
            // Only play=1 makes GetLevel add to the level's plays; reading a level without it
            // changes nothing.
            play = t.query.at("play") == "1";
        }
        LevelRow l;
        const int32_t found = front.store->GetLevel(id, play, l);
        if (found < 0) return StoreFailed();
        if (found == 0) return Error(404, "not-found", "There is no such level.");
        return Json(200, LevelJson(l, 1));
    }
    if (m == "PUT") return WriteLevel(front, req, t.path, id, now);
    if (m == "DELETE") {
        Signed s = ReadSigned(front, req, t.path, now);
        if (!s.ok) return s.refusal;
        std::string error;
        // The results are tested in this order on purpose: LEVEL_NOT_AUTHOR (-2) is negative too
        // and has to be picked out before the general test for a database error.
        const int32_t removed = front.store->RemoveLevel(id, s.by.keyHex, error);
        if (removed == LEVEL_NOT_AUTHOR)
            return Error(403, "not-author", "Only the level's author can remove it.");
        if (removed < 0) return StoreFailed();
        if (removed == LEVEL_NOT_FOUND) return Error(404, "not-found", "There is no such level.");
        return Json(200, json{{"id", id}, {"removed", true}});
    }
    return Error(405, "bad-request", "Not a method of this path.");
}

//----------------------------------------------------------------------------------
// The web build, read-only
//----------------------------------------------------------------------------------
const char* ContentTypeOf(const std::string& path)
{
    const size_t dot = path.rfind('.');
    const std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
    if (ext == "html") return "text/html; charset=utf-8";
    if (ext == "js") return "text/javascript";
    if (ext == "wasm") return "application/wasm";
    if (ext == "css") return "text/css";
    if (ext == "png") return "image/png";
    if (ext == "json") return "application/json";
    return "application/octet-stream";
}

// Guards in two stages: first the names in the request, then the place the file really has after
// symlinks are resolved. Every failure gives the same 404, so the answer does not tell why a file
// was not served.
ScoresAnswer WebFile(ScoresFront& front, const std::string& path)
{
    const ScoresAnswer missing = Error(404, "not-found", "No such file.");
    if (front.options.webRoot.empty()) return missing;
    // The caller has matched the "/play/" prefix, so cutting 6 characters is in range. For
    // "/play/" itself rel is empty, which gives one empty segment and so a 404: there is no
    // default page.
    const std::string rel = path.substr(6);  // after "/play/"
    // Names only: no empty, "." or ".." segment, no escape, no backslash or zero byte.
    for (const std::string& s : Segments("/" + rel)) {
        if (s.empty() || s == "." || s == "..") return missing;
        for (char c : s) {
            if (c == '%' || c == '\\' || c == '\0' || (unsigned char)c < 32) return missing;
        }
    }
    char rootReal[PATH_MAX], fileReal[PATH_MAX];
    if (!realpath(front.options.webRoot.c_str(), rootReal)) return missing;
    const std::string joined = front.options.webRoot + "/" + rel;
    if (!realpath(joined.c_str(), fileReal)) return missing;
    // Both paths are now absolute and free of links, so they can be compared as text. The '/'
    // after the root counts: with root "/srv/web", the file "/srv/web2/a.js" begins with the same
    // 8 characters, but its next one is '2', so it is refused.
    const std::string root = rootReal, file = fileReal;
    // A symlink may point anywhere: only what resolves under the root is served.
    if (file.size() <= root.size() + 1 || file.compare(0, root.size(), root) != 0 ||
        file[root.size()] != '/')
        return missing;
    struct stat st;
    // Directories and devices are turned away, and so are files over 64 MiB (64 << 20 = 67108864
    // bytes), because the file is read whole into memory below.
    if (stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > (64 << 20))
        return missing;
    std::ifstream in(file, std::ios::binary);
    if (!in) return missing;
    ScoresAnswer a;
    a.contentType = ContentTypeOf(file);
    a.body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return a;
}

}  // namespace

// Decodes a query key or value: "a+b%21" becomes "a b!". Returns 0 for a broken escape or a zero
// byte, and out then holds only the part decoded so far. A '+' that comes from %2B stays a '+',
// since only the raw character is turned into a space.
int32_t PercentDecode(const std::string& in, std::string& out)
{
    out.clear();
    const auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (size_t k = 0; k < in.size(); k++) {
        char c = in[k];
        if (c == '+') {
            c = ' ';
        } else if (c == '%') {
            // Both digits must be inside the string: "%41" passes with k + 2 = 2 and size 3, while
            // "%4" fails with size 2.
            if (k + 2 >= in.size()) return 0;
            const int hi = hex(in[k + 1]), lo = hex(in[k + 2]);
            if (hi < 0 || lo < 0) return 0;
            c = (char)(hi * 16 + lo);
            k += 2;
        }
        // Tested after decoding, so that %00 is caught as well as a raw zero byte.
        if (c == '\0') return 0;
        out += c;
    }
    return 1;
}

// A sliding window of one hour per address. With limit 2, now = 10000 and times 6400 and 7000, the
// first is dropped (6400 <= 10000 - 3600), one is left, and the call is allowed and recorded.
// Times are appended in call order, so the front is the oldest and the back the newest as long as
// now does not go backwards.
int32_t RateLimitAllows(RateLimiter& limiter, const std::string& address, int64_t now,
                        int32_t limit)
{
    // Now and then the addresses with nothing in the last hour are forgotten.
    if (now - limiter.lastSweep > 600) {
        // Without this sweep, at most once in ten minutes, the map would keep an entry for each
        // address ever seen.
        limiter.lastSweep = now;
        for (auto it = limiter.times.begin(); it != limiter.times.end();) {
            if (it->second.empty() || it->second.back() <= now - 3600) {
                // erase returns the next entry; the erased iterator itself must not be advanced.
                it = limiter.times.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Taken after the sweep, which could otherwise erase the entry this reference leads to. An
    // address not seen before gets an empty queue here.
    std::deque<int64_t>& times = limiter.times[address];
    while (!times.empty() && times.front() <= now - 3600) times.pop_front();
    if ((int64_t)times.size() >= limit) return 0;
    // Only allowed calls are recorded, so a sender who keeps trying while refused does not push
    // back the time of the next allowed one.
    times.push_back(now);
    return 1;
}

// Needs no ScoresRequest, so it can answer for a body that was never read in full, and the refusal
// is still counted.
ScoresAnswer TooLargeAnswer(ScoresFront& front)
{
    std::string error;
    (void)front.store->CountRefusal("too-large", error);
    return Error(413, "too-large", "The request is larger than any replay can be.");
}

// Routes by exact path first, then by segments. The query is split once here and passed on; each
// route decides which keys it takes. A path that matches no route ends in the 404 at the bottom.
ScoresAnswer HandleScoresRequest(ScoresFront& front, const ScoresRequest& req, int64_t now)
{
    const Target t = SplitTarget(req.target);
    if (!t.ok) return Error(400, "bad-request", "The query does not read.");
    const std::string& p = t.path;
    const std::string& m = req.method;
    if (p == "/" || p == "/tables") {
        if (m != "GET") return Error(405, "bad-request", "Not a method of this path.");
        return GetPage(front, t, now);
    }
    if (p.rfind("/play/", 0) == 0) {
        if (m != "GET") return Error(405, "bad-request", "Not a method of this path.");
        return WebFile(front, p);
    }
    const std::vector<std::string> seg = Segments(p);
    // The size is tested first, so seg[0] to seg[2] can be read here and in the routes below.
    if (seg.size() < 3 || seg[0] != "api" || seg[1] != "v1")
        return Error(404, "not-found", "No such path.");
    if (seg[2] == "scores" && seg.size() == 3) {
        if (m != "POST") return Error(405, "bad-request", "Not a method of this path.");
        return PostScore(front, req, t, now);
    }
    if (seg[2] == "scores" && seg.size() == 4 && m == "GET") {
        const int64_t id = ParseId(seg[3]);
        if (id == 0) return Error(404, "not-found", "There is no such upload.");
        return GetScore(front, id, now);
    }
    if (seg[2] == "tables" && seg.size() == 3 && m == "GET") return GetTables(front, t, now);
    if (seg[2] == "replays" && seg.size() == 4 && m == "GET") {
        const int64_t id = ParseId(seg[3]);
        std::string bytes;
        if (id == 0 || !front.store->VerifiedReplay(id, bytes))
            return Error(404, "not-found", "There is no verified game with that id.");
        ScoresAnswer a;
        a.contentType = "application/octet-stream";
        a.body = bytes;
        return a;
    }
    if (seg[2] == "stats" && seg.size() == 3 && m == "GET") {
        // Starts as an object so that with no refusals yet the client gets {} and not null.
        json refusals = json::object();
        for (const auto& kv : front.store->RefusalCounts()) refusals[kv.first] = kv.second;
        return Json(200, json{{"refusals", refusals}, {"queue", front.store->QueueLength()}});
    }
    if (seg[2] == "levels" && seg.size() >= 3 && seg.size() <= 5)
        return Levels(front, req, t, seg, now);
    return Error(404, "not-found", "No such path.");
}
