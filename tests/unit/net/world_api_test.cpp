// world_api_test.cpp — the world-scores answers read strictly: good answers, and the
// hostile ones (wrong types, missing members, arrays far too long, non-JSON, numbers
// out of range) that must read as "no answer" or be cut, never trusted; the request
// targets and the upload's name.
#include <gtest/gtest.h>

#include <string>  // std::string

#include "net/world_api.h"

TEST(WorldApi, UploadAnswerGivesTheIdOnlyFromAGoodBody)
{
    struct Case {
        const char* body;
        int64_t id;
    } cases[] = {
        {R"({"id": 17, "status": "queued"})", 17},
        {R"({"id": "17"})", 0},  // a string
        {R"({"id": 0})", 0},     // no upload has it
        {R"({"id": -4})", 0},
        {R"({"id": 1.5})", 0},           // not an integer
        {R"({"status": "queued"})", 0},  // missing
        {R"([17])", 0},
        {"17", 0},
        {"", 0},
        {"{\"id\": 17", 0},  // cut off
        {"<html>oops</html>", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseUploadAnswer(c.body), c.id) << c.body;
}

TEST(WorldApi, ScoreStatusReadsEachStateAndRefusesWhatDoesNotFit)
{
    struct Case {
        const char* body;
        int32_t ok, state;
        int64_t rank, week;
        int32_t score;
        const char* code;
    } cases[] = {
        {R"({"id":5,"status":"queued","world":0,"skill":2,"mode":0})", 1, WORLD_SCORE_QUEUED, 0, 0,
         0, ""},
        {R"({"id":5,"status":"verified","score":1230,"level":3,"rank":2,"rankWeek":1})", 1,
         WORLD_SCORE_VERIFIED, 2, 1, 1230, ""},
        {R"({"id":5,"status":"verified","score":1230,"rank":7})", 1, WORLD_SCORE_VERIFIED, 7, 0,
         1230, ""},
        {R"({"id":5,"status":"refused","error":"digest-mismatch","reason":"No."})", 1,
         WORLD_SCORE_REFUSED, 0, 0, 0, "digest-mismatch"},
        // Another upload's status is not this one's.
        {R"({"id":6,"status":"verified","score":1,"rank":1})", 0, 0, 0, 0, 0, ""},
        // Verified without its rank or score, or with them of the wrong type.
        {R"({"id":5,"status":"verified","score":1230})", 0, 0, 0, 0, 0, ""},
        {R"({"id":5,"status":"verified","score":"1230","rank":1})", 0, 0, 0, 0, 0, ""},
        {R"({"id":5,"status":"verified","score":-3,"rank":1})", 0, 0, 0, 0, 0, ""},
        {R"({"id":5,"status":"verified","score":99999999999,"rank":1})", 0, 0, 0, 0, 0, ""},
        {R"({"id":5,"status":"maybe"})", 0, 0, 0, 0, 0, ""},
        {R"({"id":5,"status":7})", 0, 0, 0, 0, 0, ""},
        {R"({"status":"queued"})", 0, 0, 0, 0, 0, ""},
        {"null", 0, 0, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        WorldScoreStatus s;
        s.rank = 99;  // untouched when the body is refused
        ASSERT_EQ(ParseScoreStatus(c.body, 5, s), c.ok) << c.body;
        if (!c.ok) {
            EXPECT_EQ(s.rank, 99) << c.body;
            continue;
        }
        EXPECT_EQ(s.state, c.state) << c.body;
        EXPECT_EQ(s.rank, c.rank) << c.body;
        EXPECT_EQ(s.rankWeek, c.week) << c.body;
        EXPECT_EQ(s.score, c.score) << c.body;
        EXPECT_EQ(s.code, c.code) << c.body;
    }
}

TEST(WorldApi, TableKeepsGoodRowsDropsBadOnesAndStopsAtItsMaximum)
{
    const std::string good = R"({"rank":1,"id":9,"name":"ana","score":500,"level":4,"date":1})";
    std::string body = R"({"rows":[)" + good +
                       R"(,{"rank":"2","id":10,"name":"bo","score":400,"level":3},)"
                       R"({"rank":3,"id":11,"score":300,"level":2},)"
                       R"({"rank":4,"id":12,"name":7,"score":300,"level":2},)"
                       R"(17,null,)"
                       R"({"rank":5,"id":13,"name":"cy","score":200,"level":1}],)"
                       R"("around":[{"rank":140,"id":99,"name":"me","score":5,"level":1}]})";
    WorldTable t;
    ASSERT_EQ(ParseWorldTable(body, t), 1);
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.rows[0].name, "ana");
    EXPECT_EQ(t.rows[0].id, 9);
    EXPECT_EQ(t.rows[1].rank, 5);
    ASSERT_EQ(t.around.size(), 1u);
    EXPECT_EQ(t.around[0].rank, 140);

    // A server (or something pretending) that sends ten thousand rows: only the top's
    // worth is kept, and "around" no more than its eleven.
    std::string huge = R"({"rows":[)";
    for (int i = 0; i < 10000; i++) huge += (i ? "," : "") + good;
    huge += R"(],"around":[)";
    for (int i = 0; i < 500; i++) huge += (i ? "," : "") + good;
    huge += "]}";
    ASSERT_EQ(ParseWorldTable(huge, t), 1);
    EXPECT_EQ(t.rows.size(), (size_t)WORLD_TABLE_ROWS_MAX);
    EXPECT_EQ(t.around.size(), (size_t)WORLD_AROUND_ROWS_MAX);

    // A name far longer than any: cut, and at a letter's start (é is two bytes).
    std::string longName(300, 'x');
    longName[WORLD_NAME_BYTES_MAX - 1] = '\xC3';
    longName[WORLD_NAME_BYTES_MAX] = '\xA9';
    ASSERT_EQ(
        ParseWorldTable(
            R"({"rows":[{"rank":1,"id":1,"score":1,"level":1,"name":")" + longName + "\"}]}", t),
        1);
    ASSERT_EQ(t.rows.size(), 1u);
    EXPECT_EQ(t.rows[0].name.size(), WORLD_NAME_BYTES_MAX - 1);

    for (const char* bad : {"", "[]", R"({"rows":{}})", R"({"around":[]})", R"({"rows":"x"})",
                            "{\"rows\":[", "\xFF\xFE"}) {
        t.rows.resize(3);
        EXPECT_EQ(ParseWorldTable(bad, t), 0) << bad;
        EXPECT_TRUE(t.rows.empty()) << bad;
    }
    // Larger than any answer: not even parsed.
    EXPECT_EQ(ParseWorldTable(std::string(WORLD_ANSWER_MAX + 1, ' ') + "{\"rows\":[]}", t), 0);
}

TEST(WorldApi, LevelListAndLevelAnswer)
{
    std::vector<WorldLevelInfo> list;
    ASSERT_EQ(ParseLevelList(R"({"levels":[{"id":3,"title":"caves","author":"0123abcdef99",)"
                             R"("plays":4,"rating":4.5,"ratings":2,"date":9},)"
                             R"({"id":4,"title":"nan","rating":"high"},)"
                             R"({"id":5,"title":"odd","rating":17.0},{"title":"no id"}]})",
                             list),
              1);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].author, "0123abcd");  // cut to the 8 digits the server names
    EXPECT_DOUBLE_EQ(list[0].rating, 4.5);
    EXPECT_DOUBLE_EQ(list[1].rating, 0.0);  // not a number: none
    EXPECT_DOUBLE_EQ(list[2].rating, 0.0);  // out of 0..5: none
    EXPECT_EQ(ParseLevelList(R"({"rows":[]})", list), 0);

    WorldLevelInfo info;
    std::string text = "kept";
    EXPECT_EQ(
        ParseLevelAnswer(R"({"id":3,"title":"caves","level":"title caves\n..."})", info, text), 1);
    EXPECT_EQ(text, "title caves\n...");
    EXPECT_EQ(ParseLevelAnswer(R"({"id":3,"title":"caves","level":5})", info, text), 0);
    EXPECT_EQ(ParseLevelAnswer(R"({"id":3,"title":"caves","level":")" +
                                   std::string(WORLD_LEVEL_TEXT_MAX + 1, 'a') + "\"}",
                               info, text),
              0);
    EXPECT_EQ(text, "title caves\n...");
}

TEST(WorldApi, ErrorsAndTargets)
{
    const WorldError e =
        ParseWorldError(R"({"error":"bad-name","reason":"The name must be 1 to 15 letters."})");
    EXPECT_EQ(e.code, "bad-name");
    EXPECT_EQ(e.reason, "The name must be 1 to 15 letters.");
    EXPECT_EQ(ParseWorldError(R"({"error":5})").code, "");
    EXPECT_EQ(ParseWorldError("Bad Gateway").reason, "");

    EXPECT_EQ(ScoreUploadTarget("jürgen o&k"), "/api/v1/scores?name=j%C3%BCrgen%20o%26k");
    EXPECT_EQ(TableTarget(1, 4, 1, 1, 12, 0),
              "/api/v1/tables?world=1&skill=4&mode=1&period=week&around=12");
    EXPECT_EQ(TableTarget(2, 2, 0, 0, 0, 33),
              "/api/v1/tables?world=2&skill=2&mode=0&period=all&level=33");
    EXPECT_EQ(LevelListTarget(WORLD_LEVELS_RATED, 50), "/api/v1/levels?order=rated&offset=50");
    EXPECT_EQ(LevelTarget(8, 1), "/api/v1/levels/8?play=1");
    EXPECT_EQ(LevelRatingPath(8), "/api/v1/levels/8/rating");
}

TEST(WorldApi, UploadNameOfARowIsItsUtf8WithoutThePadding)
{
    struct Case {
        const char* row;  // 15 bytes as the table keeps them (Latin-1)
        const char* name;
    } cases[] = {
        {"ana            ", "ana"},
        {"j\xFCrgen m      ", "j\xC3\xBCrgen m"},
        {"  x            ", "  x"},
        {"               ", ""},  // no letter: nothing to send
    };
    for (const Case& c : cases) EXPECT_EQ(UploadNameOfRow(c.row, 15), c.name) << c.row;
}

TEST(WorldApi, ServerAddressFromTheSettingsText)
{
    struct Case {
        const char* text;
        const char* server;
    } cases[] = {
        {"", WORLD_DEFAULT_SERVER},
        {"world_server = http://scores.example:8080\n", "http://scores.example:8080"},
        {"World_Server=http://10.0.0.2 # lan\n", "http://10.0.0.2"},
        {"world_server = https://a.example\n", WORLD_DEFAULT_SERVER},  // not ours to speak
        {"world_server = http://a.example/path\n", WORLD_DEFAULT_SERVER},
        {"world_server = http://a.example:99999\n", WORLD_DEFAULT_SERVER},
        {"server = ws://relay:1\n", WORLD_DEFAULT_SERVER},  // the relay's line, not this
        {"world_server = http://a:1\nworld_server = junk\n", "http://a:1"},
    };
    for (const Case& c : cases) {
        const std::string t = c.text;
        EXPECT_EQ(WorldServerFromSettings(t.data(), t.size()), c.server) << c.text;
    }
}
