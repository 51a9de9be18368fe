// scores_server_test.cpp — the built korvane_server's scores with real processes and
// real databases: a server killed with SIGKILL in the middle of a stream of uploads
// loses none it acknowledged and, started again, verifies the rest of its queue; an
// oversized body refused at the socket, and the page and the API over real sockets; the
// store's checks on a real PostgreSQL and its verifiers woken by NOTIFY; and two fronts and two verifiers on one
// PostgreSQL, one of each killed mid-load, every acknowledged upload ranked once.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>

#include "../../unit/scores/scores_fixture.h"
#include "../../unit/scores/store_checks.h"
#include "../../unit/temp_dir.h"
#include "server_fixture.h"

using namespace server_fixture;
using nlohmann::json;

namespace {

// A few different games to upload (up to 20000 frames; three of the four end sooner by a
// game over: some 2 ms of a verifier's time on average, so the queue grows under the
// stream), with the score each reaches.
struct Games {
    std::vector<std::string> bytes;
    std::vector<int32_t> scores;
};

const Games& SomeGames()
{
    static Games g = [] {
        Games out;
        for (int32_t k = 0; k < 4; k++) {
            const scores_fixture::Recorded r = scores_fixture::Record(
                k % 2, k < 2 ? MODE_ONE_PLAYER : MODE_COOP, 2, 20000, nullptr, (uint16_t)(k + 3));
            out.bytes.push_back(scores_fixture::AsString(r.bytes));
            out.scores.push_back(r.score);
        }
        return out;
    }();
    return g;
}

struct Acked {
    std::mutex lock;
    std::map<int64_t, size_t> game;  // upload id -> which game
};

// Posts games in turn to the ports (the next one when a port does not answer) until
// stop; every 202 is noted.
void Stream(const std::vector<int>& ports, std::atomic<int>& stop, Acked& acked,
            std::atomic<int>& failures)
{
    const Games& g = SomeGames();
    size_t k = 0, p = 0;
    while (!stop) {
        const size_t which = k++ % g.bytes.size();
        const HttpResult r =
            Http(ports[p % ports.size()], "POST", "/api/v1/scores?name=load", g.bytes[which]);
        if (r.status == 202) {
            const json j = json::parse(r.body, nullptr, false);
            std::lock_guard<std::mutex> hold(acked.lock);
            acked.game[j["id"].get<int64_t>()] = which;
        } else {
            failures++;
            p++;  // that front is gone: the next one
        }
    }
}

int64_t QueueLength(int port)
{
    const HttpResult r = Http(port, "GET", "/api/v1/stats");
    if (r.status != 200) return -1;
    return json::parse(r.body, nullptr, false)["queue"].get<int64_t>();
}

void WaitUntilQueueEmpty(int port, int seconds)
{
    for (int t = 0; t < seconds * 10; t++) {
        const HttpResult r = Http(port, "GET", "/api/v1/stats");
        if (r.status == 200 && json::parse(r.body, nullptr, false)["queue"] == 0) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ADD_FAILURE() << "the queue was not emptied in " << seconds << " s";
}

// Every acknowledged upload verified with its game's score, each with a rank of its own
// in its table.
void CheckEveryAckRankedOnce(int port, Acked& acked)
{
    const Games& g = SomeGames();
    std::map<std::string, std::set<int64_t>> ranks;  // per table
    for (const auto& [id, which] : acked.game) {
        const HttpResult r = Http(port, "GET", "/api/v1/scores/" + std::to_string(id));
        ASSERT_EQ(r.status, 200) << id;
        const json j = json::parse(r.body, nullptr, false);
        ASSERT_EQ(j["status"], "verified") << id << " " << r.body;
        EXPECT_EQ(j["score"], g.scores[which]) << id;
        const std::string table =
            std::to_string(j["world"].get<int>()) + "/" + std::to_string(j["mode"].get<int>());
        EXPECT_TRUE(ranks[table].insert(j["rank"].get<int64_t>()).second)
            << "two uploads share rank " << j["rank"] << " in table " << table;
    }
}

}  // namespace

TEST(ScoresServer, SigkillLosesNoAcknowledgedUploadAndARestartFinishesTheQueue)
{
    TempDir tmp("korvane-kill");
    ASSERT_FALSE(tmp.path().empty());
    (void)SomeGames();
    const std::vector<std::string> args = {"--port",         "0",
                                           "--data",         tmp.Path("data"),
                                           "--packs",        scores_fixture::PacksFolder(),
                                           "--verifiers",    "1",
                                           "--lease",        "2",
                                           "--upload-limit", "1000000000"};
    Server server;
    ASSERT_TRUE(server.Start(args, tmp.Path("server.log")));
    ASSERT_GT(server.port, 0) << server.firstLine;

    Acked acked;
    std::atomic<int> stop{0}, failures{0};
    std::thread client(Stream, std::vector<int>{server.port}, std::ref(stop), std::ref(acked),
                       std::ref(failures));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    server.Kill();  // mid-stream: uploads in flight, the queue not empty
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    stop = 1;
    client.join();
    ASSERT_GT(acked.game.size(), 20u) << "the stream ran";

    Server again;
    ASSERT_TRUE(again.Start(args, tmp.Path("server.log")));
    const int64_t left = QueueLength(again.port);
    const auto drain = std::chrono::steady_clock::now();
    WaitUntilQueueEmpty(again.port, 60);
    const double drained =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - drain).count();
    CheckEveryAckRankedOnce(again.port, acked);
    EXPECT_EQ(again.Stop(), 0);
    std::fprintf(stderr,
                 "%zu uploads acknowledged before the kill, %lld left in the queue, verified "
                 "after the restart by one verifier thread in %.2f s\n",
                 acked.game.size(), (long long)left, drained);
}

TEST(ScoresServer, TheFrontRefusesAnOversizedBodyAndServesThePageAndTheApi)
{
    TempDir tmp("korvane-front");
    Server server;
    ASSERT_TRUE(server.Start({"--port", "0", "--data", tmp.Path("data"), "--packs",
                              scores_fixture::PacksFolder(), "--verifiers", "1"},
                             tmp.Path("server.log")));
    ASSERT_GT(server.port, 0);
    // Over the limit: refused by the session before the body is read whole, and counted.
    HttpResult r = Http(server.port, "POST", "/api/v1/scores?name=ann",
                        std::string(UPLOAD_MAX_BYTES + 1, 'K'));
    EXPECT_EQ(r.status, 413);
    EXPECT_EQ(json::parse(r.body, nullptr, false)["error"], "too-large");
    r = Http(server.port, "GET", "/api/v1/stats");
    EXPECT_EQ(json::parse(r.body, nullptr, false)["refusals"]["too-large"], 1) << r.body;
    // A game up and verified through the sockets, then on the page.
    const std::string game = SomeGames().bytes[0];
    r = Http(server.port, "POST", "/api/v1/scores?name=%3Cann%3E", game);
    ASSERT_EQ(r.status, 422) << "a name outside the font";
    r = Http(server.port, "POST", "/api/v1/scores?name=ann", game);
    ASSERT_EQ(r.status, 202) << r.body;
    const int64_t id = json::parse(r.body, nullptr, false)["id"].get<int64_t>();
    WaitUntilQueueEmpty(server.port, 30);
    r = Http(server.port, "GET", "/api/v1/scores/" + std::to_string(id));
    EXPECT_EQ(json::parse(r.body, nullptr, false)["rank"], 1) << r.body;
    r = Http(server.port, "GET", "/");
    EXPECT_EQ(r.status, 200);
    EXPECT_NE(r.body.find("replay=/api/v1/replays/" + std::to_string(id)), std::string::npos);
    r = Http(server.port, "GET", "/api/v1/replays/" + std::to_string(id));
    EXPECT_EQ(r.body, game);
    EXPECT_EQ(server.Stop(), 0);

    // The relay alone answers no scores.
    Server relay;
    ASSERT_TRUE(relay.Start({"--port", "0", "--role", "relay"}, tmp.Path("relay.log")));
    EXPECT_EQ(Http(relay.port, "GET", "/api/v1/stats").status, 404);
    EXPECT_EQ(relay.Stop(), 0);
}

TEST(ScoresPostgres, TheStoreChecksPassOnARealServer)
{
    if (Postgres::FindBin().empty())
        GTEST_SKIP() << "no PostgreSQL binaries under /usr/lib/postgresql/*/bin (Debian's "
                        "postgresql package): the PostgreSQL store is not tested";
    TempDir tmp("korvane-pg");
    Postgres pg;
    ASSERT_TRUE(pg.Start(tmp.path())) << pg.LogText();
    store_checks::CheckStore(pg.url);

    // A waiting verifier is woken by an upload's commit, long before its wait is over.
    std::string error;
    std::unique_ptr<ScoreStore> waiter = ScoreStore::Open(pg.url, error);
    std::unique_ptr<ScoreStore> front = ScoreStore::Open(pg.url, error);
    ASSERT_TRUE(waiter && front) << error;
    waiter->Connection().WaitForUploads(1);  // listening from here on
    const auto started = std::chrono::steady_clock::now();
    std::thread upload([&front] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        store_checks::Add(*front, 0, 2, 0, 0, "wake", store_checks::NOW);
    });
    waiter->Connection().WaitForUploads(20000);
    const double waited =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    upload.join();
    EXPECT_GE(waited, 0.25);
    EXPECT_LT(waited, 5.0) << "the NOTIFY did not wake the waiting verifier";
    pg.Stop();
}

TEST(ScoresPostgres, TwoFrontsAndTwoVerifiersLoseNothingWhenOneOfEachIsKilled)
{
    if (Postgres::FindBin().empty())
        GTEST_SKIP() << "no PostgreSQL binaries under /usr/lib/postgresql/*/bin (Debian's "
                        "postgresql package): the scale test does not run";
    TempDir tmp("korvane-scale");
    Postgres pg;
    ASSERT_TRUE(pg.Start(tmp.path())) << pg.LogText();
    (void)SomeGames();
    const std::vector<std::string> common = {"--database",     pg.url,
                                             "--packs",        scores_fixture::PacksFolder(),
                                             "--lease",        "2",
                                             "--upload-limit", "1000000000",
                                             "--data",         tmp.Path("data")};
    const auto with = [&common](std::vector<std::string> a) {
        a.insert(a.end(), common.begin(), common.end());
        return a;
    };
    Server front1, front2, verifier1, verifier2;
    // The first start makes the schema; the others start together and find it.
    ASSERT_TRUE(front1.Start(with({"--role", "front", "--port", "0"}), tmp.Path("front1.log")));
    ASSERT_TRUE(front2.Start(with({"--role", "front", "--port", "0"}), tmp.Path("front2.log")));
    ASSERT_TRUE(verifier1.Start(with({"--role", "verifier", "--verifiers", "2"}),
                                tmp.Path("verifier1.log")));
    ASSERT_TRUE(verifier2.Start(with({"--role", "verifier", "--verifiers", "2"}),
                                tmp.Path("verifier2.log")));
    ASSERT_GT(front1.port, 0);
    ASSERT_GT(front2.port, 0);
    EXPECT_EQ(verifier1.firstLine, "verifying");

    Acked acked;
    std::atomic<int> stop{0}, failures{0};
    std::thread a(Stream, std::vector<int>{front1.port, front2.port}, std::ref(stop),
                  std::ref(acked), std::ref(failures));
    std::thread b(Stream, std::vector<int>{front2.port, front1.port}, std::ref(stop),
                  std::ref(acked), std::ref(failures));
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    front1.Kill();
    verifier1.Kill();
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    stop = 1;
    a.join();
    b.join();
    ASSERT_GT(acked.game.size(), 20u);
    WaitUntilQueueEmpty(front2.port, 60);
    CheckEveryAckRankedOnce(front2.port, acked);
    EXPECT_EQ(front2.Stop(), 0);
    EXPECT_EQ(verifier2.Stop(), 0);
    pg.Stop();
    std::fprintf(stderr, "%zu uploads acknowledged, %d requests to the killed front failed\n",
                 acked.game.size(), failures.load());
}
