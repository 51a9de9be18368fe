// scores_http_test.cpp — the API's routes on a scratch SQLite store, the way a front and
// a verifier use them: an upload answered at once and ranked after the verifier's turn,
// its status, table, rows around it and replay; refusals with their codes and counted;
// the limit per address; strict query values; shared levels signed, checked, replaced
// and removed by their author only, rated, played and ranked on their own table; the
// web root served without a way out of it; and the page's names escaped.
#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>  // mkdir
#include <unistd.h>    // symlink

#include <fstream>

#include "../temp_dir.h"
#include "scores_fixture.h"
#include "server/scores/scores_http.h"
#include "server/scores/signed_request.h"
#include "server/scores/verifier.h"

using nlohmann::json;
using namespace scores_fixture;

namespace {

// Midnight UTC on Friday 1 January 2027. Requests, signatures and the verifier all take this one
// value as their time, so signature ages, weekly tables and row dates do not depend on when the
// tests run.
constexpr int64_t NOW = 1798761600;

// Calls the request handler directly, with no socket. An upload sent through Call only joins the
// queue; it gets its verdict when the test runs VerifyAll, so each test can look at the state
// before and after the verifier's turn.
class ScoresApi : public ::testing::Test {
protected:
    void SetUp() override
    {
        // sodium_init returns 0 the first time and 1 when the library is already initialised,
        // which happens here because SetUp runs again for each test in the process. Only a
        // negative value is a failure.
        ASSERT_GE(sodium_init(), 0);
        ASSERT_FALSE(tmp.path().empty());
        std::string error;
        store = ScoreStore::Open("sqlite:" + tmp.Path("scores.sqlite"), error);
        ASSERT_TRUE(store) << error;
        // The front holds plain pointers: the store stays owned by the fixture, and the packs are
        // one static set shared by all tests.
        front.store = store.get();
        front.packs = &Packs();
        // High enough that the limit stays out of the way; the pacing test lowers it for itself.
        front.options.uploadsPerHour = 1000;
    }

    // With the default address, calls from one test share one upload count. Pass another address
    // to be counted apart.
    ScoresAnswer Call(const std::string& method, const std::string& target,
                      const std::string& body = "", const std::string& address = "10.1.1.1")
    {
        ScoresRequest r;
        r.method = method;
        r.target = target;
        r.body = body;
        r.address = address;
        return HandleScoresRequest(front, r, NOW);
    }

    // A wrong status is reported with the answer's body but does not stop the test. The address
    // cannot be chosen here; use Call for that.
    json CallJson(const std::string& method, const std::string& target, const std::string& body,
                  int32_t status)
    {
        const ScoresAnswer a = Call(method, target, body);
        EXPECT_EQ(a.status, status) << method << " " << target << ": " << a.body;
        // The last argument turns exceptions off: a body that is not JSON gives a discarded value
        // instead of a throw.
        return json::parse(a.body, nullptr, false);
    }

    // Runs the verifier until the queue is empty.
    void VerifyAll()
    {
        VerifierCounters counters;
        // A return of 1 means an upload was taken, whether it ended verified or refused; any other
        // value ends the loop.
        while (VerifyNextUpload(*store, Packs(), NOW, 30, counters) == 1) {
        }
    }

    // Takes the body by value because SignBody completes it in place before it is dumped. Method
    // and path are part of what is signed, so they must match the request that carries the body.
    // Tests shift time to make fresh, older or expired signatures.
    std::string Signed(const char* method, const std::string& path, json body,
                       const unsigned char* pk, const unsigned char* sk, int64_t time = NOW)
    {
        SignBody(method, path, time, pk, sk, body);
        return body.dump();
    }

    // Members are destroyed in reverse order, so the front goes first, then the store it points
    // to, and the folder holding the database last. Keep this order.
    TempDir tmp{"korvane-api"};
    std::unique_ptr<ScoreStore> store;
    ScoresFront front;
};

}  // namespace

TEST_F(ScoresApi, AnUploadIsQueuedAtOnceThenRankedByItsReplayedScore)
{
    // Up to 3000 ticks; recording stops earlier if the match reaches its ending or game over.
    const Recorded game = Record(0, MODE_ONE_PLAYER, 2, 3000);
    Replay claimed = game.replay;
    claimed.score = 999990;  // the file claims more: only the replay counts
    const std::string bytes = AsString(ReplayToBytes(claimed));
    // The name travels percent-encoded as UTF-8, with + for a space, and must come back decoded in
    // the table row below.
    const json queued = CallJson("POST", "/api/v1/scores?name=Ad%C3%A0+Z", bytes, 202);
    EXPECT_EQ(queued["status"], "queued");
    const int64_t id = queued["id"].get<int64_t>();
    json status = CallJson("GET", "/api/v1/scores/" + std::to_string(id), "", 200);
    EXPECT_EQ(status["status"], "queued");
    // The query gave only a name, so world and skill have to come from the uploaded replay itself,
    // before the verifier has run.
    EXPECT_EQ(status["world"], 0);
    EXPECT_EQ(status["skill"], 2);

    // A second, lower game of the same table, and a refused one.
    const Recorded lower = Record(0, MODE_ONE_PLAYER, 2, 600, nullptr, 11);
    const int64_t id2 =
        CallJson("POST", "/api/v1/scores?name=bo", AsString(lower.bytes), 202)["id"].get<int64_t>();
    Replay wrong = game.replay;
    // Encoded again after the change, so the file is well formed and is queued with 202. Only
    // playing it back shows that the end state does not match.
    wrong.digest ^= 7;
    const int64_t id3 =
        CallJson("POST", "/api/v1/scores?name=cy", AsString(ReplayToBytes(wrong)), 202)["id"]
            .get<int64_t>();
    VerifyAll();

    status = CallJson("GET", "/api/v1/scores/" + std::to_string(id), "", 200);
    EXPECT_EQ(status["status"], "verified");
    EXPECT_EQ(status["score"], game.score);
    EXPECT_EQ(status["level"], game.level);
    // Which recording scores higher depends on how the games went, so both orders are allowed for.
    // On equal scores the earlier upload ranks first.
    EXPECT_EQ(status["rank"], game.score >= lower.score ? 1 : 2);
    // Both games arrived at NOW, so they fall in the same week and the two ranks must agree.
    EXPECT_EQ(status["rankWeek"], status["rank"]);
    status = CallJson("GET", "/api/v1/scores/" + std::to_string(id3), "", 200);
    EXPECT_EQ(status["status"], "refused");
    EXPECT_EQ(status["error"], "digest-mismatch");
    EXPECT_FALSE(status.contains("rank"));

    const json table = CallJson(
        "GET", "/api/v1/tables?world=0&skill=2&mode=0&period=week&around=" + std::to_string(id2),
        "", 200);
    ASSERT_EQ(table["rows"].size(), 2u);
    EXPECT_EQ(table["rows"][0]["rank"], 1);
    EXPECT_EQ(table["around"].size(), 2u);
    const json& mine = table["rows"][game.score >= lower.score ? 0 : 1];
    EXPECT_EQ(mine["id"], id);
    EXPECT_EQ(mine["name"], "Ad\xc3\xa0 Z");
    EXPECT_EQ(mine["date"], NOW);
    EXPECT_TRUE(CallJson("GET", "/api/v1/tables?world=0&skill=2&mode=1&period=all", "", 200)["rows"]
                    .empty());

    const ScoresAnswer replay = Call("GET", "/api/v1/replays/" + std::to_string(id));
    EXPECT_EQ(replay.status, 200);
    // The stored file is given back byte for byte, still with its claimed 999990; the replayed
    // score lives in the status and the table only.
    EXPECT_EQ(replay.body, bytes);
    EXPECT_EQ(Call("GET", "/api/v1/replays/" + std::to_string(id3)).status, 404);

    const ScoresAnswer page = Call("GET", "/tables?world=0&skill=2&mode=0&period=all");
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("/play/index.html?replay=/api/v1/replays/" + std::to_string(id)),
              std::string::npos);
}

TEST_F(ScoresApi, RefusalsAreAnsweredWithTheirCodeAndCounted)
{
    const Recorded game = Record(0, MODE_ONE_PLAYER, 2, 600);
    std::string edited = AsString(game.bytes);
    // Flips one bit in the finished file without encoding it again, which the upload check reports
    // as edited. The tuned replay below is encoded again, so it passes that check and fails on its
    // configuration instead.
    edited[edited.size() / 2] ^= 1;
    Replay tuned = game.replay;
    tuned.start.config.extra_life = 100;
    // Status 422 is for a readable request whose name or replay is refused, 400 for a query that
    // is itself wrong: a NUL in the name, a parameter given twice, unknown or absent. The last
    // body is one byte over the limit.
    const struct {
        std::string target;
        std::string body;
        int32_t status;
        const char* code;
    } cases[] = {
        {"/api/v1/scores?name=ann", edited, 422, "edited"},
        {"/api/v1/scores?name=ann", AsString(ReplayToBytes(tuned)), 422, "config"},
        {"/api/v1/scores?name=%3Cscript%3E", AsString(game.bytes), 422, "bad-name"},
        {"/api/v1/scores?name=abcdefghijklmnop", AsString(game.bytes), 422, "bad-name"},
        {"/api/v1/scores?name=a%00b", AsString(game.bytes), 400, "bad-request"},
        {"/api/v1/scores?name=ann&name=bob", AsString(game.bytes), 400, "bad-request"},
        {"/api/v1/scores?name=ann&table=0", AsString(game.bytes), 400, "bad-request"},
        {"/api/v1/scores", AsString(game.bytes), 400, "bad-request"},
        {"/api/v1/scores?name=ann", std::string(UPLOAD_MAX_BYTES + 1, 'K'), 413, "too-large"},
    };
    for (const auto& c : cases) {
        const json a = CallJson("POST", c.target, c.body, c.status);
        EXPECT_EQ(a["error"], c.code) << c.target;
        EXPECT_FALSE(a["reason"].get<std::string>().empty());
    }
    const json stats = CallJson("GET", "/api/v1/stats", "", 200);
    // The two are the name with angle brackets and the one of 16 letters. The name holding %00
    // fails while decoding and counts as a bad request instead.
    EXPECT_EQ(stats["refusals"]["bad-name"], 2);
    EXPECT_EQ(stats["refusals"]["edited"], 1);
    EXPECT_EQ(stats["queue"], 0) << "nothing refused was queued";
}

TEST_F(ScoresApi, UploadsArePacedPerAddress)
{
    front.options.uploadsPerHour = 3;
    const Recorded game = Record(0, MODE_ONE_PLAYER, 2, 300);
    // The same file is accepted three times: repeats are not refused, but each one uses up the
    // allowance.
    for (int32_t k = 0; k < 3; k++)
        CallJson("POST", "/api/v1/scores?name=ann", AsString(game.bytes), 202);
    EXPECT_EQ(CallJson("POST", "/api/v1/scores?name=ann", AsString(game.bytes), 429)["error"],
              "rate-limited");
    EXPECT_EQ(Call("POST", "/api/v1/scores?name=ann", AsString(game.bytes), "10.9.9.9").status, 202)
        << "another address has its own count";
    RateLimiter limiter;
    // With a limit of 1 and a first upload at second 1000, second 4599 is still refused and second
    // 4600 is allowed. The refused try in between does not push the hour back.
    EXPECT_EQ(RateLimitAllows(limiter, "a", 1000, 1), 1);
    EXPECT_EQ(RateLimitAllows(limiter, "a", 1000 + 3599, 1), 0);
    EXPECT_EQ(RateLimitAllows(limiter, "a", 1000 + 3600, 1), 1) << "an hour later";
}

TEST_F(ScoresApi, QueriesAndPathsAreReadStrictly)
{
    // Each query has one fault: a value out of range, a leading zero, an unknown or absent
    // parameter, a broken escape, world 2 without its level, or a level given for a built-in
    // world.
    const char* bad[] = {
        "/api/v1/tables?world=3&skill=2&mode=0&period=all",
        "/api/v1/tables?world=0&skill=3&mode=0&period=all",
        "/api/v1/tables?world=0&skill=2&mode=2&period=all",
        "/api/v1/tables?world=0&skill=2&mode=0&period=year",
        "/api/v1/tables?world=0&skill=2&mode=0&period=all&around=-1",
        "/api/v1/tables?world=0&skill=2&mode=0&period=all&around=01",
        "/api/v1/tables?world=0&skill=2&mode=0&period=all&order=x",
        "/api/v1/tables?world=2&skill=2&mode=0&period=all",
        "/api/v1/tables?world=0&skill=2&mode=0&period=all&level=4",
        "/api/v1/tables?world=0&skill=2&mode=0&period=%zz",
        "/api/v1/tables?world=0&skill=2",
        "/api/v1/levels?order=best",
        "/api/v1/levels?offset=x",
    };
    for (const char* t : bad) EXPECT_EQ(Call("GET", t).status, 400) << t;
    EXPECT_EQ(Call("GET", "/api/v1/scores/abc").status, 404);
    // Twenty digits do not fit in 64 bits. An id in the path that cannot be read is answered like
    // an unknown one, with 404 and not 400.
    EXPECT_EQ(Call("GET", "/api/v1/scores/99999999999999999999").status, 404);
    EXPECT_EQ(Call("GET", "/api/v1/scores/5").status, 404);
    EXPECT_EQ(Call("GET", "/api/v2/scores/5").status, 404);
    EXPECT_EQ(Call("DELETE", "/api/v1/scores").status, 405);
    EXPECT_EQ(Call("GET", "/etc/passwd").status, 404);
    // No level 4 exists in this fresh store; a well-formed query for it still gets 200.
    EXPECT_EQ(Call("GET", "/api/v1/tables?world=2&skill=1&mode=1&period=week&level=4").status, 200);

    std::string out;
    EXPECT_EQ(PercentDecode("a%41+b%c3%a9", out), 1);
    EXPECT_EQ(out, "aA b\xc3\xa9");
    EXPECT_EQ(PercentDecode("%4", out), 0);
    EXPECT_EQ(PercentDecode("%", out), 0);
    EXPECT_EQ(PercentDecode("%00", out), 0);
}

TEST_F(ScoresApi, SharedLevelsAreTheirAuthorsAndRankedOnTheirOwnTable)
{
    // The first key pair is the author's, the second belongs to another player.
    unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
    unsigned char pk2[crypto_sign_PUBLICKEYBYTES], sk2[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    crypto_sign_keypair(pk2, sk2);
    const std::string path = "/api/v1/levels";
    const json made =
        CallJson("POST", path, Signed("POST", path, {{"level", LevelText()}}, pk, sk), 201);
    const int64_t id = made["id"].get<int64_t>();
    const std::string one = path + "/" + std::to_string(id);

    // Refused: unfinishable, not signed, signed for another path, sent twice.
    std::string walled = LevelText("Walled");
    // Rows 4 and 8 become full rows of indestructible bricks, shutting the breakable ones in rows
    // 5 to 7 off from the ball. Both strings are 19 characters long, so the rest of the text keeps
    // its place.
    walled.replace(walled.find("  4 |.............|"), 19, "  4 |#############|");
    walled.replace(walled.find("  8 |.............|"), 19, "  8 |#############|");
    EXPECT_EQ(
        CallJson("POST", path, Signed("POST", path, {{"level", walled}}, pk, sk), 422)["error"],
        "unfinishable");
    EXPECT_EQ(CallJson("POST", path, json{{"level", LevelText()}}.dump(), 401)["error"],
              "bad-signature");
    EXPECT_EQ(
        CallJson("POST", path, Signed("POST", one, {{"level", LevelText()}}, pk, sk), 401)["error"],
        "bad-signature");
    const std::string twice =
        Signed("POST", path, {{"level", LevelText("Twice")}}, pk, sk, NOW - 1);
    CallJson("POST", path, twice, 201);
    // The very same bytes were accepted a moment ago: a signed request works once, even while its
    // time is still recent.
    EXPECT_EQ(CallJson("POST", path, twice, 401)["error"], "bad-signature");
    EXPECT_EQ(
        CallJson("POST", path, Signed("POST", path, {{"level", LevelText()}}, pk, sk, NOW - 3600),
                 401)["error"],
        "bad-signature");
    EXPECT_EQ(CallJson("POST", path, "{nope", 400)["error"], "bad-request");

    // Only the author replaces or removes it.
    EXPECT_EQ(CallJson("PUT", one, Signed("PUT", one, {{"level", LevelText("Theirs")}}, pk2, sk2),
                       403)["error"],
              "not-author");
    // The signature is valid but the key is not the author's, hence 403 where a bad signature
    // gives 401.
    EXPECT_EQ(
        CallJson("DELETE", one, Signed("DELETE", one, json::object(), pk2, sk2), 403)["error"],
        "not-author");
    CallJson("PUT", one, Signed("PUT", one, {{"level", LevelText("Mine, again")}}, pk, sk), 200);
    json level = CallJson("GET", one + "?play=1", "", 200);
    EXPECT_EQ(level["title"], "Mine, again");
    // The request with play=1 counts itself, so its own answer already shows one play.
    EXPECT_EQ(level["plays"], 1);
    // Authors are shown by the first 8 hex digits of their public key, that is its first 4 bytes.
    EXPECT_EQ(level["author"], HexOf(pk, sizeof pk).substr(0, 8));

    // Rated once per key.
    const std::string rating = one + "/rating";
    CallJson("POST", rating, Signed("POST", rating, {{"stars", 2}}, pk2, sk2, NOW - 2), 200);
    CallJson("POST", rating, Signed("POST", rating, {{"stars", 4}}, pk2, sk2, NOW - 1), 200);
    EXPECT_EQ(
        CallJson("POST", rating, Signed("POST", rating, {{"stars", 6}}, pk2, sk2), 400)["error"],
        "bad-request");
    const json list = CallJson("GET", "/api/v1/levels?order=rated", "", 200);
    // The first level and the one titled Twice; none of the refused posts left a level behind.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["id"], id);
    // The second rating replaced the first: one rating of 4, not two averaging 3. The refused 6
    // changed nothing.
    EXPECT_EQ(list[0]["ratings"], 1);
    EXPECT_EQ(list[0]["rating"], 4.0);

    // A game played on it: a one-level world 2 with a table of its own.
    SharedLevel shared;
    std::string reason;
    // The pack is rebuilt from the text the server gave out, so the recording carries the checksum
    // of the level as it now stands after the author's replacement.
    ASSERT_EQ(ReadSharedLevel(level["level"].get<std::string>(), shared, reason), SHARED_LEVEL_OK);
    const Recorded game = Record(2, MODE_ONE_PLAYER, 2, 2500, &shared.pack);
    const int64_t up =
        CallJson("POST", "/api/v1/scores?name=ann", AsString(game.bytes), 202)["id"].get<int64_t>();
    SharedLevel stranger;
    // Built from the other brick type and never posted, so its pack matches no known level and the
    // upload is refused at once, before any queueing.
    ASSERT_EQ(ReadSharedLevel(LevelText("Stranger", 'b'), stranger, reason), SHARED_LEVEL_OK);
    const Recorded unknown = Record(2, MODE_ONE_PLAYER, 2, 500, &stranger.pack);
    EXPECT_EQ(CallJson("POST", "/api/v1/scores?name=ann", AsString(unknown.bytes), 422)["error"],
              "unknown-pack");
    VerifyAll();
    const json status = CallJson("GET", "/api/v1/scores/" + std::to_string(up), "", 200);
    EXPECT_EQ(status["status"], "verified") << status.dump();
    EXPECT_EQ(status["levelId"], id);
    const json table = CallJson(
        "GET", "/api/v1/tables?world=2&skill=2&mode=0&period=all&level=" + std::to_string(id), "",
        200);
    ASSERT_EQ(table["rows"].size(), 1u);
    EXPECT_EQ(table["rows"][0]["id"], up);

    CallJson("DELETE", one, Signed("DELETE", one, json::object(), pk, sk), 200);
    EXPECT_EQ(Call("GET", one).status, 404);
}

TEST_F(ScoresApi, TheWebRootIsServedWithoutAWayOut)
{
    const std::string root = tmp.Path("web");
    ASSERT_EQ(mkdir(root.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((root + "/sub").c_str(), 0755), 0);
    std::ofstream(root + "/index.html") << "<p>game</p>";
    std::ofstream(root + "/sub/k.wasm") << "wasm";
    // Lies beside the web root, not in it; the refused paths below try to reach it by dots,
    // encoded dots and a link.
    std::ofstream(tmp.Path("secret.txt")) << "secret";
    ASSERT_EQ(symlink(tmp.Path("secret.txt").c_str(), (root + "/out.html").c_str()), 0);
    // A relative link whose target stays inside the root, to show that links are judged by where
    // they lead.
    ASSERT_EQ(symlink("index.html", (root + "/in.html").c_str()), 0);
    EXPECT_EQ(Call("GET", "/play/index.html").status, 404) << "no web root given: nothing";
    front.options.webRoot = root;
    // The query is for the page's own script and must not become part of the file name.
    const ScoresAnswer page = Call("GET", "/play/index.html?replay=/api/v1/replays/3");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.body, "<p>game</p>");
    EXPECT_EQ(page.contentType, "text/html; charset=utf-8");
    EXPECT_EQ(Call("GET", "/play/sub/k.wasm").contentType, "application/wasm");
    EXPECT_EQ(Call("GET", "/play/in.html").status, 200) << "a link inside the root";
    // Folders get 404 too, and so does a path with a single dot, although the file it leads to
    // exists.
    const char* refused[] = {"/play/../secret.txt",
                             "/play/sub/../../secret.txt",
                             "/play/%2e%2e/secret.txt",
                             "/play/out.html",
                             "/play/sub",
                             "/play/sub/",
                             "/play/",
                             "/play//etc/passwd",
                             "/play/./index.html",
                             "/play/missing.js"};
    for (const char* p : refused) {
        const ScoresAnswer a = Call("GET", p);
        EXPECT_EQ(a.status, 404) << p;
        // The answer must not repeat the path either, since several of these paths contain the
        // word.
        EXPECT_EQ(a.body.find("secret"), std::string::npos) << p;
    }
    EXPECT_EQ(Call("POST", "/play/index.html").status, 405);
}

TEST(ScoresPage, NamesAreEscaped)
{
    TableRow r;
    r.rank = 1;
    r.id = 42;
    // Holds all five characters that need escaping in HTML text and attributes.
    r.name = "<b>&\"'";
    r.score = 1230;
    r.level = 3;
    r.date = 1798761600;
    const std::string page = TablesPage({r}, 1, 4, 1, 1, 0);
    EXPECT_EQ(page.find("<b>&"), std::string::npos);
    EXPECT_NE(page.find("&lt;b&gt;&amp;&quot;&#39;"), std::string::npos);
    // The date is the first second of that day in UTC, so formatting it in a time zone west of
    // Greenwich would give 2026-12-31 and fail.
    EXPECT_NE(page.find("2027-01-01"), std::string::npos);
    EXPECT_NE(page.find("href=\"/play/index.html?replay=/api/v1/replays/42\""), std::string::npos);
    EXPECT_NE(page.find("world 1, hard, co-op, this week"), std::string::npos);
}
