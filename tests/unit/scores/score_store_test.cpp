// score_store_test.cpp — the store on SQLite (the checks every database passes are in
// store_checks.h), and what the SQLite file itself must be: WAL with synchronous=FULL,
// and a database of a newer schema refused rather than misread.
#include <gtest/gtest.h>

#include "../temp_dir.h"
#include "store_checks.h"

TEST(ScoreStore, SqliteRanksQueuesAndKeepsLevels)
{
    TempDir tmp("korvane-store");
    ASSERT_FALSE(tmp.path().empty());
    store_checks::CheckStore("sqlite:" + tmp.Path("scores.sqlite"));
}

TEST(ScoreStore, SqliteFileIsDurableAndItsSchemaGuarded)
{
    TempDir tmp("korvane-store");
    const std::string url = "sqlite:" + tmp.Path("scores.sqlite");
    std::string error;
    std::unique_ptr<ScoreStore> s = ScoreStore::Open(url, error);
    ASSERT_TRUE(s) << error;
    std::vector<SqlRow> rows;
    ASSERT_TRUE(s->Connection().Exec("PRAGMA journal_mode", {}, &rows, error));
    EXPECT_EQ(rows.at(0).at(0).s, "wal");
    ASSERT_TRUE(s->Connection().Exec("PRAGMA synchronous", {}, &rows, error));
    EXPECT_EQ(rows.at(0).at(0).i, 2) << "FULL";
    ASSERT_TRUE(s->Connection().Exec("UPDATE schema_version SET version = ?",
                                     {SqlInt(SCHEMA_VERSION + 1)}, nullptr, error));
    EXPECT_FALSE(ScoreStore::Open(url, error));
    EXPECT_NE(error.find("newer"), std::string::npos) << error;
    EXPECT_FALSE(ScoreStore::Open("mysql://x", error));
    EXPECT_FALSE(ScoreStore::Open("sqlite:" + tmp.Path("no/such/folder/x.sqlite"), error));
}

TEST(ScoreStore, WeeksStartOnMondayUtc)
{
    EXPECT_EQ(WeekStart(0), -3 * 86400);                       // Thursday 1 January 1970
    EXPECT_EQ(WeekStart(1798761600), 1798761600 - 4 * 86400);  // Friday 1 January 2027
    EXPECT_EQ(WeekStart(1798416000), 1798416000);              // Monday 28 December 2026, 00:00
    EXPECT_EQ(WeekStart(1798416000 - 1), 1798416000 - 7 * 86400);
}
