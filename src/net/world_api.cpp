// world_api.cpp — the world-scores API's targets and answers (world_api.h).
#include "net/world_api.h"

#include <nlohmann/json.hpp>  // nlohmann::json::parse, without exceptions

#include "content/high_scores.h"    // CodePointOfNameByte
#include "content/settings_file.h"  // SettingsTextValues

using json = nlohmann::json;

namespace {

// The body parsed, or a discarded value (no exception: the parser's allow_exceptions off).
json ParseBody(const std::string& body)
{
    // The size is checked before parsing, so an oversized body costs no parse. A discarded value
    // is neither an object nor an array, so callers turn it away with the same type checks that
    // refuse malformed JSON.
    if (body.size() > WORLD_ANSWER_MAX) return json(json::value_t::discarded);
    return json::parse(body, nullptr, false);
}

// An integer member in [low, high]: 1 and *out, else 0.
int32_t IntMember(const json& object, const char* key, int64_t low, int64_t high, int64_t* out)
{
    // Numbers written as 5.0 are refused, because the parser stores them as floating point. An
    // unsigned value above INT64_MAX turns negative in the conversion and then fails the low
    // bound, which is 0 or 1 in the calls here. On failure *out keeps its value, so optional
    // members stay at the caller's default.
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer()) return 0;
    const int64_t v = it->get<int64_t>();
    if (v < low || v > high) return 0;
    *out = v;
    return 1;
}

// A string member cut to max bytes (at a letter's start, so UTF-8 stays whole): 1 and
// *out, else 0.
int32_t TextMember(const json& object, const char* key, size_t max, std::string* out)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return 0;
    std::string text = it->get<std::string>();
    if (text.size() > max) {
        // Bytes of the form 10xxxxxx continue a letter, so the cut moves back until it stands on a
        // letter's first byte. With max 8 and a two-byte letter at bytes 7 and 8, byte 8 is a
        // continuation, cut becomes 7 and the whole letter goes. Reading text[cut] is in range
        // because the text is longer than max.
        size_t cut = max;
        while (cut > 0 && ((unsigned char)text[cut] & 0xC0) == 0x80) cut--;
        text.resize(cut);
    }
    *out = std::move(text);
    return 1;
}

// Rank, id, score, level and name are required; the date is optional and stays 0 when missing or
// out of range. The caller drops the row on 0.
int32_t ReadRow(const json& r, WorldTableRow& row)
{
    if (!r.is_object()) return 0;
    int64_t rank = 0, id = 0, score = 0, level = 0, date = 0;
    if (!IntMember(r, "rank", 1, INT32_MAX, &rank) || !IntMember(r, "id", 1, INT64_MAX, &id) ||
        !IntMember(r, "score", 0, INT32_MAX, &score) || !IntMember(r, "level", 0, 1000, &level) ||
        !TextMember(r, "name", WORLD_NAME_BYTES_MAX, &row.name))
        return 0;
    (void)IntMember(r, "date", 0, INT64_MAX, &date);
    row.rank = rank;
    row.id = id;
    // These casts lose nothing: IntMember has already held score to INT32_MAX and level to 1000.
    row.score = (int32_t)score;
    row.level = (int32_t)level;
    row.date = date;
    return 1;
}

// Appends to out, and max counts the rows accepted, not the entries looked at: a bad entry is
// skipped without using up a place. A missing or mistyped array adds nothing and is no error here.
void ReadRows(const json& object, const char* key, size_t max, std::vector<WorldTableRow>& out)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_array()) return;
    for (const json& r : *it) {
        if (out.size() >= max) break;
        WorldTableRow row;
        if (ReadRow(r, row)) out.push_back(std::move(row));
    }
}

// Only the id and the title are required. The other members keep the defaults of WorldLevelInfo
// when they are missing or unusable.
int32_t ReadLevelInfo(const json& l, WorldLevelInfo& info)
{
    if (!l.is_object()) return 0;
    int64_t id = 0;
    if (!IntMember(l, "id", 1, INT64_MAX, &id) ||
        !TextMember(l, "title", WORLD_TITLE_BYTES_MAX, &info.title))
        return 0;
    info.id = id;
    (void)TextMember(l, "author", 8, &info.author);
    (void)IntMember(l, "plays", 0, INT64_MAX, &info.plays);
    (void)IntMember(l, "ratings", 0, INT64_MAX, &info.ratings);
    (void)IntMember(l, "date", 0, INT64_MAX, &info.date);
    const auto rating = l.find("rating");
    // is_number accepts whole numbers too, so a rating sent as 4 reads as 4.0. One outside 0..5
    // becomes 0.0 and is not clamped.
    if (rating != l.end() && rating->is_number()) {
        const double r = rating->get<double>();
        info.rating = (r >= 0.0 && r <= 5.0) ? r : 0.0;  // NaN fails both
    }
    return 1;
}

// Writes one to three bytes, enough for code points up to 0xFFFF; there is no four-byte form. For
// example 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
void AppendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += (char)cp;
    } else if (cp < 0x800) {
        out += (char)(0xC0 | (cp >> 6));
        out += (char)(0x80 | (cp & 0x3F));
    } else {
        out += (char)(0xE0 | (cp >> 12));
        out += (char)(0x80 | ((cp >> 6) & 0x3F));
        out += (char)(0x80 | (cp & 0x3F));
    }
}

}  // namespace

//----------------------------------------------------------------------------------
// Addresses
//----------------------------------------------------------------------------------
int32_t ParseWorldUrl(const std::string& text, WorldUrl& url)
{
    const std::string scheme = "http://";
    if (text.compare(0, scheme.size(), scheme) != 0) return 0;
    std::string rest = text.substr(scheme.size());
    // One closing slash is tolerated. A second one, or any path, leaves a '/' behind and is
    // refused on the next line.
    if (!rest.empty() && rest.back() == '/') rest.pop_back();
    if (rest.empty() || rest.find('/') != std::string::npos) return 0;
    // The last colon splits off the port. An earlier colon stays in the host and fails the letter
    // check below, so bracketed IPv6 addresses are refused.
    const size_t colon = rest.rfind(':');
    std::string host = rest;
    int32_t port = 80;
    if (colon != std::string::npos) {
        host = rest.substr(0, colon);
        const std::string digits = rest.substr(colon + 1);
        if (digits.empty() || digits.size() > 5) return 0;
        port = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return 0;
            port = port * 10 + (c - '0');
        }
        if (port < 1 || port > 65535) return 0;
    }
    if (host.empty()) return 0;
    for (char c : host) {
        const int ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '-';
        if (!ok) return 0;
    }
    // url is written only after every check has passed, so a refused text leaves it unchanged.
    url.host = host;
    url.port = port;
    return 1;
}

std::string WorldServerFromSettings(const char* text, size_t length)
{
    std::string found = WORLD_DEFAULT_SERVER;
    for (const std::string& value : SettingsTextValues(text, length, "world_server")) {
        WorldUrl url;
        // The parsed url serves only as the test; the value is kept as it was written, closing
        // slash included. An invalid later line does not undo a valid earlier one.
        if (ParseWorldUrl(value, url)) found = value;
    }
    return found;
}

//----------------------------------------------------------------------------------
// Requests
//----------------------------------------------------------------------------------
std::string PercentEncode(const std::string& text)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // The unsigned type matters: a byte such as 0xC3 must give the indexes 12 and 3 ("%C3"), where
    // a signed char could index digits with a negative number.
    for (unsigned char c : text) {
        const int keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                         (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (keep) {
            out += (char)c;
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

std::string UploadNameOfRow(const char* name, size_t size)
{
    std::string out;
    int32_t letters = 0;
    // Padding of spaces and zero bytes is trimmed from the end first; a zero byte still inside the
    // name ends it in the loop.
    size_t used = size;
    while (used > 0 && (name[used - 1] == ' ' || name[used - 1] == '\0')) used--;
    for (size_t k = 0; k < used; k++) {
        const uint8_t b = (uint8_t)name[k];
        if (b == 0) break;
        const uint32_t cp = CodePointOfNameByte(b);
        if (cp == 0) continue;
        // Any character other than a space counts, digits and signs included. A name of spaces
        // alone thus returns "" and not a blank name.
        if (cp != ' ') letters++;
        AppendUtf8(out, cp);
    }
    return letters > 0 ? out : std::string();
}

std::string ScoreUploadTarget(const std::string& utf8Name)
{
    return "/api/v1/scores?name=" + PercentEncode(utf8Name);
}

std::string ScoreStatusTarget(int64_t id)
{
    return "/api/v1/scores/" + std::to_string(id);
}

std::string TableTarget(int32_t world, int32_t skill, int32_t mode, int32_t week, int64_t around,
                        int64_t levelId)
{
    std::string t = "/api/v1/tables?world=" + std::to_string(world) +
                    "&skill=" + std::to_string(skill) + "&mode=" + std::to_string(mode) +
                    "&period=" + (week ? "week" : "all");
    if (around > 0) t += "&around=" + std::to_string(around);
    if (world == 2 && levelId > 0) t += "&level=" + std::to_string(levelId);
    return t;
}

std::string ReplayTarget(int64_t id)
{
    return "/api/v1/replays/" + std::to_string(id);
}

std::string LevelListTarget(int32_t order, int32_t offset)
{
    static const char* ORDERS[3] = {"newest", "played", "rated"};
    // An order outside the table falls back to "newest", so the index never leaves ORDERS.
    const char* o = (order >= 0 && order < 3) ? ORDERS[order] : ORDERS[0];
    return std::string(LEVELS_PATH) + "?order=" + o +
           "&offset=" + std::to_string(offset < 0 ? 0 : offset);
}

std::string LevelTarget(int64_t id, int32_t play)
{
    return LevelPath(id) + (play ? "?play=1" : "");
}

// Carries no query string, so LevelTarget and LevelRatingPath can append to it.
std::string LevelPath(int64_t id)
{
    return std::string(LEVELS_PATH) + "/" + std::to_string(id);
}

std::string LevelRatingPath(int64_t id)
{
    return LevelPath(id) + "/rating";
}

//----------------------------------------------------------------------------------
// Answers
//----------------------------------------------------------------------------------
WorldError ParseWorldError(const std::string& body)
{
    WorldError e;
    const json j = ParseBody(body);
    if (!j.is_object()) return e;
    (void)TextMember(j, "error", 32, &e.code);
    (void)TextMember(j, "reason", WORLD_REASON_BYTES_MAX, &e.reason);
    return e;
}

int64_t ParseUploadAnswer(const std::string& body)
{
    const json j = ParseBody(body);
    if (!j.is_object()) return 0;
    int64_t id = 0;
    return IntMember(j, "id", 1, INT64_MAX, &id) ? id : 0;
}

int32_t ParseScoreStatus(const std::string& body, int64_t id, WorldScoreStatus& out)
{
    const json j = ParseBody(body);
    if (!j.is_object()) return 0;
    int64_t got = 0;
    std::string status;
    // An answer about another id is refused even when it is well formed, so its score can't be
    // taken for this upload's.
    if (!IntMember(j, "id", 1, INT64_MAX, &got) || got != id ||
        !TextMember(j, "status", 16, &status))
        return 0;
    // The answer is gathered in s and moved to out only at the end, so a return of 0 leaves the
    // caller's status as it was.
    WorldScoreStatus s;
    s.id = id;
    if (status == "queued") {
        s.state = WORLD_SCORE_QUEUED;
    } else if (status == "verified") {
        // A verified answer without a score or a rank is refused whole, while level and rankWeek
        // may be missing and stay 0.
        int64_t score = 0, level = 0;
        if (!IntMember(j, "score", 0, INT32_MAX, &score) ||
            !IntMember(j, "rank", 1, INT64_MAX, &s.rank))
            return 0;
        (void)IntMember(j, "level", 0, 1000, &level);
        (void)IntMember(j, "rankWeek", 1, INT64_MAX, &s.rankWeek);
        s.state = WORLD_SCORE_VERIFIED;
        s.score = (int32_t)score;
        s.level = (int32_t)level;
    } else if (status == "refused") {
        s.state = WORLD_SCORE_REFUSED;
        (void)TextMember(j, "error", 32, &s.code);
        (void)TextMember(j, "reason", WORLD_REASON_BYTES_MAX, &s.reason);
    } else {
        // An unknown status word is no answer at all, so it is not mistaken for one of the three
        // states.
        return 0;
    }
    out = std::move(s);
    return 1;
}

int32_t ParseWorldTable(const std::string& body, WorldTable& out)
{
    // Cleared before parsing, so a failure never leaves an earlier table's rows in out.
    out = WorldTable{};
    const json j = ParseBody(body);
    if (!j.is_object()) return 0;
    const auto rows = j.find("rows");
    // An empty "rows" array is a valid table and returns 1; "around" may be missing.
    if (rows == j.end() || !rows->is_array()) return 0;
    ReadRows(j, "rows", WORLD_TABLE_ROWS_MAX, out.rows);
    ReadRows(j, "around", WORLD_AROUND_ROWS_MAX, out.around);
    return 1;
}

int32_t ParseLevelList(const std::string& body, std::vector<WorldLevelInfo>& out)
{
    out.clear();
    // The server answers a bare array; an object holding it as "levels" reads the same.
    const json j = ParseBody(body);
    // levels points into j, so j has to stay alive until the loop below is done.
    const json* levels = j.is_array() ? &j : nullptr;
    if (j.is_object()) {
        const auto in = j.find("levels");
        if (in != j.end() && in->is_array()) levels = &*in;
    }
    if (levels == nullptr) return 0;
    for (const json& l : *levels) {
        if ((int32_t)out.size() >= WORLD_LEVELS_MAX) break;
        WorldLevelInfo info;
        if (ReadLevelInfo(l, info)) out.push_back(std::move(info));
    }
    return 1;
}

int32_t ParseLevelAnswer(const std::string& body, WorldLevelInfo& info, std::string& text)
{
    const json j = ParseBody(body);
    WorldLevelInfo got;
    // No type check is needed after ParseBody, since ReadLevelInfo refuses whatever is not an
    // object.
    if (!ReadLevelInfo(j, got)) return 0;
    // The text's size is measured through a reference, before it is copied. Unlike a title, a text
    // that is too long is refused, not cut. info and text are written only once everything has
    // passed.
    const auto level = j.find("level");
    if (level == j.end() || !level->is_string() ||
        level->get_ref<const std::string&>().size() > WORLD_LEVEL_TEXT_MAX)
        return 0;
    text = level->get<std::string>();
    info = std::move(got);
    return 1;
}

int64_t ParseLevelId(const std::string& body)
{
    // The answer has the same shape as an upload's, a positive "id", so the same reader serves
    // both.
    return ParseUploadAnswer(body);
}
