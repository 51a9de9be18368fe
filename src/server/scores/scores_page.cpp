// scores_page.cpp — the world tables as a plain HTML page: one table at a time, links
// to the other worlds, skills, modes and periods, and each row's replay opened in the
// web build (/play/index.html?replay=/api/v1/replays/N). Names are escaped: they are
// what players typed.
#include <ctime>  // gmtime_r, strftime

#include "server/scores/scores_http.h"

// Replaces the five characters that HTML reads as markup. Going over the input once means an
// ampersand it writes is not escaped again: a<b&c becomes a&lt;b&amp;c. Both quote characters are
// covered, so the result also fits inside a quoted attribute. Other bytes, UTF-8 sequences among
// them, pass unchanged.
std::string HtmlEscape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

namespace {

// Indexed by the skill number itself. The values in use are 1, 2 and 4, and the empty strings fill
// the places between them.
const char* const SKILL_NAMES[5] = {"", "easy", "medium", "", "hard"};
const char* const MODE_NAMES[2] = {"one player", "co-op"};

// The label goes into the page as given, so a caller must pass text that is already fit for HTML.
// The ampersands of the query are written &amp; because the address stands in an attribute; the
// browser turns them back to & before it sends the request.
std::string TableLink(int32_t world, int32_t skill, int32_t mode, int32_t week, int64_t levelId,
                      const std::string& label)
{
    std::string href = "/tables?world=" + std::to_string(world) +
                       "&amp;skill=" + std::to_string(skill) + "&amp;mode=" + std::to_string(mode) +
                       "&amp;period=" + (week ? "week" : "all");
    // Only world 2 has a table per shared level; for the other worlds levelId is ignored.
    if (world == 2) href += "&amp;level=" + std::to_string(levelId);
    return "<a href=\"" + href + "\">" + label + "</a>";
}

// Formats unix seconds as a UTC day, so the page does not depend on the server's time zone:
// 1700000000 gives 2023-11-14.
std::string Date(int64_t t)
{
    const time_t at = (time_t)t;
    struct tm parts;
    gmtime_r(&at, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
    return text;
}

}  // namespace

// Neither skill nor mode is checked here, and both index the name arrays directly: skill must be
// within 0 to 4 and mode 0 or 1.
std::string TablesPage(const std::vector<TableRow>& rows, int32_t world, int32_t skill,
                       int32_t mode, int32_t week, int64_t levelId)
{
    std::string title = "Korvane world " + std::to_string(world) + ", " + SKILL_NAMES[skill] +
                        ", " + MODE_NAMES[mode] + (week ? ", this week" : ", all time");
    if (world == 2) title += ", shared level " + std::to_string(levelId);
    std::string h =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title +
        "</title>\n<style>body{font-family:sans-serif;margin:2em}td,th{padding:2px 10px}"
        "td.n{text-align:right}</style></head><body>\n<h1>" +
        title + "</h1>\n<p>";
    // World 2 gets no link here, since its tables need a level id. The 0 passed as levelId never
    // reaches the address.
    for (int32_t w = 0; w < 2; w++)
        h += TableLink(w, skill, mode, week, 0, "world " + std::to_string(w)) + " ";
    h += "|";
    // Each link of this and the next groups changes one choice and keeps the others, so a reader
    // moves one step from the present table.
    for (int32_t s : {1, 2, 4}) h += " " + TableLink(world, s, mode, week, levelId, SKILL_NAMES[s]);
    h += " |";
    for (int32_t m = 0; m < 2; m++)
        h += " " + TableLink(world, skill, m, week, levelId, MODE_NAMES[m]);
    h += " | " + TableLink(world, skill, mode, 0, levelId, "all time") + " " +
         TableLink(world, skill, mode, 1, levelId, "this week") + "</p>\n";
    if (rows.empty()) {
        h += "<p>No verified game yet.</p>\n";
    } else {
        h += "<table>\n<tr><th>rank</th><th>name</th><th>score</th><th>level</th><th>date</th>"
             "<th>replay</th></tr>\n";
        for (const TableRow& r : rows) {
            // The name is the one cell with free text and so the one escaped; the others are
            // numbers and a formatted date.
            h += "<tr><td class=\"n\">" + std::to_string(r.rank) + "</td><td>" +
                 HtmlEscape(r.name) + "</td><td class=\"n\">" + std::to_string(r.score) +
                 "</td><td class=\"n\">" + std::to_string(r.level) + "</td><td>" + Date(r.date) +
                 "</td><td><a href=\"/play/index.html?replay=/api/v1/replays/" +
                 std::to_string(r.id) + "\">watch</a></td></tr>\n";
        }
        h += "</table>\n";
    }
    h += "</body></html>\n";
    return h;
}
