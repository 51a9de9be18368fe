// store_checks.h — the checks of ScoreStore that every database must pass, run on SQLite
// by the unit tests and on a real PostgreSQL by the integration tests: the schema made
// once and found again, the queue in order with leases, one place per upload, ranks with
// ties, this week against all time, the rows around an upload, the tables kept apart,
// the shared levels' author rule, plays and ratings, and the signatures used once.
#pragma once

#include <gtest/gtest.h>

#include <string>  // std::string
#include <vector>  // std::vector

#include "server/scores/score_store.h"

namespace store_checks {

constexpr int64_t NOW = 1798761600;  // Friday 1 January 2027, 00:00 UTC

inline int64_t Add(ScoreStore& s, int32_t world, int32_t skill, int32_t mode, int64_t levelId,
                   const std::string& name, int64_t when)
{
    NewUpload u;
    u.name = name;
    u.address = "10.0.0.1";
    u.world = world;
    u.skill = skill;
    u.mode = mode;
    u.levelId = levelId;
    u.replay = std::string("KVRP\0\x01", 6);
    u.now = when;
    std::string error;
    const int64_t id = s.AddUpload(u, error);
    EXPECT_GT(id, 0) << error;
    return id;
}

// Takes the next queued upload and verifies it with the score given.
inline void Verify(ScoreStore& s, int64_t expectId, int32_t score, int32_t level = 3)
{
    QueuedUpload job;
    std::string error;
    ASSERT_EQ(s.TakeUpload(NOW, 30, job, error), 1) << error;
    ASSERT_EQ(job.id, expectId);
    ASSERT_EQ(job.replay, std::string("KVRP\0\x01", 6)) << "the bytes come back exactly";
    ASSERT_EQ(s.FinishUpload(job.id, "", "", score, level, error), 1) << error;
}

inline std::vector<int64_t> Ids(const std::vector<TableRow>& rows)
{
    std::vector<int64_t> ids;
    for (const TableRow& r : rows) ids.push_back(r.id);
    return ids;
}

inline void CheckStore(const std::string& url)
{
    std::string error;
    std::unique_ptr<ScoreStore> s = ScoreStore::Open(url, error);
    ASSERT_TRUE(s) << error;
    std::unique_ptr<ScoreStore> again = ScoreStore::Open(url, error);
    ASSERT_TRUE(again) << "a second open finds the schema made: " << error;
    std::vector<SqlRow> rows;
    ASSERT_TRUE(s->Connection().Exec("SELECT version FROM schema_version", {}, &rows, error));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].i, SCHEMA_VERSION);

    // The queue: oldest first; a taken row is another's only after its lease.
    QueuedUpload job;
    EXPECT_EQ(s->TakeUpload(NOW, 30, job, error), 0) << "an empty queue";
    const int64_t a = Add(*s, 0, 2, 0, 0, "ann", NOW - 100);
    const int64_t b = Add(*s, 0, 2, 0, 0, "bob", NOW - 90);
    EXPECT_EQ(s->QueueLength(), 2);
    ASSERT_EQ(s->TakeUpload(NOW, 10, job, error), 1);
    EXPECT_EQ(job.id, a);
    QueuedUpload other;
    ASSERT_EQ(again->TakeUpload(NOW + 5, 10, other, error), 1);
    EXPECT_EQ(other.id, b) << "a row under lease is not taken twice";
    EXPECT_EQ(again->TakeUpload(NOW + 5, 10, other, error), 0);
    // a's verifier is gone: after its lease another takes it again.
    ASSERT_EQ(again->TakeUpload(NOW + 11, 10, other, error), 1);
    EXPECT_EQ(other.id, a);
    EXPECT_EQ(again->FinishUpload(a, "", "", 500, 4, error), 1);
    EXPECT_EQ(s->FinishUpload(a, "", "", 700, 4, error), 0) << "the late verifier changes nothing";
    EXPECT_EQ(again->FinishUpload(b, "digest-mismatch", "no", 0, 0, error), 1);
    EXPECT_EQ(s->QueueLength(), 0);
    UploadRow row;
    ASSERT_EQ(s->GetUpload(a, row), 1);
    EXPECT_EQ(row.status, "verified");
    EXPECT_EQ(row.score, 500);
    ASSERT_EQ(s->GetUpload(b, row), 1);
    EXPECT_EQ(row.status, "refused");
    EXPECT_EQ(row.code, "digest-mismatch");
    EXPECT_EQ(s->RankOf(row, 0), 0) << "a refused upload has no rank";
    EXPECT_EQ(s->GetUpload(b + 1000, row), 0);
    EXPECT_EQ(s->RefusalCounts()["digest-mismatch"], 1);
    std::string replay;
    EXPECT_EQ(s->VerifiedReplay(a, replay), 1);
    EXPECT_EQ(s->VerifiedReplay(b, replay), 0) << "a refused game is not served";

    // Ranks: higher first, the earlier of two equal scores first. A game of last week
    // (the week starts on Monday 28 December) is in all time only.
    const int64_t old = Add(*s, 0, 2, 0, 0, "old", NOW - 6 * 86400);
    Verify(*s, old, 900);
    const int64_t c = Add(*s, 0, 2, 0, 0, "cat", NOW - 80);
    Verify(*s, c, 300);
    const int64_t d = Add(*s, 0, 2, 0, 0, "dan", NOW - 70);
    Verify(*s, d, 500);
    // The same player in other tables: another skill, co-op, world 1, a shared level.
    const int64_t e = Add(*s, 0, 4, 0, 0, "eve", NOW - 60);
    Verify(*s, e, 5000);
    const int64_t f = Add(*s, 0, 2, 1, 0, "fay", NOW - 50);
    Verify(*s, f, 5000);
    const int64_t g = Add(*s, 1, 2, 0, 0, "gus", NOW - 40);
    Verify(*s, g, 5000);
    const int64_t h = Add(*s, 2, 2, 0, 7, "hal", NOW - 30);
    Verify(*s, h, 5000);
    const int64_t week = WeekStart(NOW);
    EXPECT_EQ(week, NOW - 4 * 86400);
    std::vector<TableRow> top;
    ASSERT_TRUE(s->TopRows(0, 2, 0, 0, 0, top));
    EXPECT_EQ(Ids(top), (std::vector<int64_t>{old, a, d, c}));
    ASSERT_EQ(top.size(), 4u);
    EXPECT_EQ(top[1].rank, 2);
    EXPECT_EQ(top[1].name, "ann");
    EXPECT_EQ(top[1].score, 500);
    EXPECT_EQ(top[1].level, 4);
    EXPECT_EQ(top[1].date, NOW - 100);
    ASSERT_TRUE(s->TopRows(0, 2, 0, 0, week, top));
    EXPECT_EQ(Ids(top), (std::vector<int64_t>{a, d, c}));
    ASSERT_EQ(s->GetUpload(d, row), 1);
    EXPECT_EQ(s->RankOf(row, 0), 3);
    EXPECT_EQ(s->RankOf(row, week), 2);
    ASSERT_EQ(s->GetUpload(old, row), 1);
    EXPECT_EQ(s->RankOf(row, week), 0);
    for (int32_t w = 0; w <= 2; w++) {
        ASSERT_TRUE(s->TopRows(w, 2, 0, w == 2 ? 7 : 0, 0, top));
        if (w > 0) {
            EXPECT_EQ(Ids(top), (std::vector<int64_t>{w == 1 ? g : h}));
        }
    }
    ASSERT_TRUE(s->TopRows(2, 2, 0, 8, 0, top));
    EXPECT_TRUE(top.empty()) << "another shared level's table";
    ASSERT_TRUE(s->TopRows(0, 4, 0, 0, 0, top));
    EXPECT_EQ(Ids(top), (std::vector<int64_t>{e}));
    ASSERT_TRUE(s->TopRows(0, 2, 1, 0, 0, top));
    EXPECT_EQ(Ids(top), (std::vector<int64_t>{f}));

    // 120 games on hard co-op: the top is 100 rows, the rows around one are its five
    // either side, or fewer at the top.
    std::vector<int64_t> many;
    for (int32_t k = 0; k < 120; k++) many.push_back(Add(*s, 1, 4, 1, 0, "p", NOW - 10));
    for (int32_t k = 0; k < 120; k++) Verify(*s, many[(size_t)k], 10 * (k + 1));  // last is best
    ASSERT_TRUE(s->TopRows(1, 4, 1, 0, 0, top));
    ASSERT_EQ(top.size(), (size_t)TABLE_ROWS);
    EXPECT_EQ(top[0].id, many[119]);
    EXPECT_EQ(top[99].rank, 100);
    ASSERT_EQ(s->GetUpload(many[9], row), 1);  // rank 111
    ASSERT_TRUE(s->AroundRows(row, 0, top));
    ASSERT_EQ(top.size(), 11u);
    EXPECT_EQ(top[0].rank, 106);
    EXPECT_EQ(top[5].id, many[9]);
    EXPECT_EQ(top[10].rank, 116);
    ASSERT_EQ(s->GetUpload(many[118], row), 1);  // rank 2
    ASSERT_TRUE(s->AroundRows(row, 0, top));
    EXPECT_EQ(top.size(), 7u);
    EXPECT_EQ(top[0].rank, 1);
    ASSERT_EQ(s->GetUpload(many[0], row), 1);  // the last
    ASSERT_TRUE(s->AroundRows(row, 0, top));
    EXPECT_EQ(top.size(), 6u);

    // Shared levels: only the author's key changes one; a rating per key; plays.
    LevelRow l;
    l.author = std::string(64, 'a');
    l.title = "One";
    l.text = "text one";
    l.checksum = "00000000000000aa";
    l.created = NOW - 20;
    const int64_t l1 = s->AddLevel(l, error);
    ASSERT_GT(l1, 0) << error;
    l.title = "Two";
    l.checksum = "00000000000000bb";
    l.created = NOW - 10;
    const int64_t l2 = s->AddLevel(l, error);
    ASSERT_GT(l2, 0);
    LevelRow change = l;
    change.id = l1;
    change.title = "One, better";
    change.checksum = "00000000000000cc";
    change.author = std::string(64, 'b');
    EXPECT_EQ(s->ReplaceLevel(change, error), LEVEL_NOT_AUTHOR);
    EXPECT_EQ(s->RemoveLevel(l1, change.author, error), LEVEL_NOT_AUTHOR);
    change.author = l.author;
    EXPECT_EQ(s->ReplaceLevel(change, error), LEVEL_CHANGED);
    LevelRow got;
    ASSERT_EQ(s->GetLevel(l1, 1, got), 1);
    ASSERT_EQ(s->GetLevel(l1, 1, got), 1);
    EXPECT_EQ(got.title, "One, better");
    EXPECT_EQ(got.plays, 2);
    EXPECT_EQ(s->FindLevelByChecksum("00000000000000cc", got), 1);
    EXPECT_EQ(got.id, l1);
    EXPECT_EQ(s->RateLevel(l2, std::string(64, 'c'), 2, NOW, error), LEVEL_CHANGED);
    EXPECT_EQ(s->RateLevel(l2, std::string(64, 'c'), 5, NOW, error), LEVEL_CHANGED);
    EXPECT_EQ(s->RateLevel(l2, std::string(64, 'd'), 4, NOW, error), LEVEL_CHANGED);
    EXPECT_EQ(s->RateLevel(l1, std::string(64, 'd'), 3, NOW, error), LEVEL_CHANGED);
    EXPECT_EQ(s->RateLevel(l2 + 100, std::string(64, 'd'), 3, NOW, error), LEVEL_NOT_FOUND);
    ASSERT_EQ(s->GetLevel(l2, 0, got), 1);
    EXPECT_EQ(got.ratings, 2) << "the second rating of a key replaces its first";
    EXPECT_EQ(got.ratingSum, 9);
    std::vector<LevelRow> list;
    ASSERT_TRUE(s->ListLevels(LEVELS_NEWEST, 0, list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].id, l2);
    ASSERT_TRUE(s->ListLevels(LEVELS_PLAYED, 0, list));
    EXPECT_EQ(list[0].id, l1);
    ASSERT_TRUE(s->ListLevels(LEVELS_RATED, 0, list));
    EXPECT_EQ(list[0].id, l2);
    ASSERT_TRUE(s->ListLevels(LEVELS_NEWEST, 1, list));
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(s->RemoveLevel(l1, l.author, error), LEVEL_CHANGED);
    EXPECT_EQ(s->GetLevel(l1, 0, got), 0);
    EXPECT_EQ(s->FindLevelByChecksum("00000000000000cc", got), 1)
        << "games played on a removed level stay verifiable";

    EXPECT_EQ(s->UseSignature("sig-1", NOW, NOW), 1);
    EXPECT_EQ(again->UseSignature("sig-1", NOW, NOW), 0);
    EXPECT_EQ(s->UseSignature("sig-2", NOW, NOW), 1);
}

}  // namespace store_checks
