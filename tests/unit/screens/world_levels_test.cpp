// world_levels_test.cpp — shared levels end to end in one process: the game's signed
// requests handed to the server's own front (its routes, signature check and a SQLite
// store in a scratch folder). A level of the player's world goes up as one level's
// text and comes back as the pack the server knows it by; only its author replaces or
// removes it; a request sent twice is refused; ratings are one per key.
#include <gtest/gtest.h>
#include <sys/stat.h>  // mkdir

#include <cstdlib>  // free
#include <cstring>  // memcpy

#include "../temp_dir.h"
#include "content/level_pack.h"  // ReadWholeFile, CountPackLevels
#include "net/world_api.h"       // ParseLevelId, ParseLevelList, ParseWorldError
#include "screens/world_levels.h"
#include "server/scores/score_store.h"   // ScoreStore
#include "server/scores/scores_http.h"   // ScoresFront, HandleScoresRequest
#include "server/scores/shared_level.h"  // ReadSharedLevel, PackChecksumHex

namespace {

constexpr int64_t NOW = 1767225600;

struct Front {
    TempDir dir{"korvane-levels"};
    std::unique_ptr<ScoreStore> store;
    KnownPacks packs;
    ScoresFront front;
    Front()
    {
        std::string error;
        store = ScoreStore::Open("sqlite:" + dir.Path("s.sqlite"), error);
        front.store = store.get();
        front.packs = &packs;
    }
    ScoresAnswer Send(const WorldRequestText& r, int64_t now = NOW)
    {
        ScoresRequest q;
        q.method = r.method;
        q.target = r.target;
        q.body = r.body;
        q.address = "127.0.0.1";
        return HandleScoresRequest(front, q, now);
    }
    ScoresAnswer Get(const std::string& target)
    {
        return Send(WorldRequestText{"GET", target, ""});
    }
};

// The player's world: the first levels of the built-in space world.
CustomWorld SpaceLevels()
{
    CustomWorld world;
    size_t size = 0;
    uint8_t* bytes = ReadWholeFile(KORVANE_GAME_DIR "/assets/levels/Korvane.lv0", &size);
    if (bytes == nullptr || size != sizeof world.pack) {
        free(bytes);
        return world;
    }
    memcpy(&world.pack, bytes, size);
    free(bytes);
    world.levelCount = CountPackLevels(reinterpret_cast<const uint8_t*>(&world.pack), size);
    for (int32_t n = 0; n < world.levelCount; n++) world.looks[n] = DefaultLevelLook(n + 1);
    return world;
}

WorldKeys Keys(const TempDir& dir, const char* sub)
{
    const std::string folder = dir.Path(sub);
    mkdir(folder.c_str(), 0700);
    WorldKeys keys;
    std::string error;
    EXPECT_EQ(LoadOrMakeWorldKeys(folder.c_str(), keys, error), 1) << error;
    return keys;
}

}  // namespace

TEST(WorldLevels, ALevelGoesUpComesBackAsItsPackAndOnlyItsAuthorChangesIt)
{
    Front f;
    ASSERT_TRUE(f.store) << "no store";
    const CustomWorld world = SpaceLevels();
    ASSERT_GE(world.levelCount, 3);
    const WorldKeys author = Keys(f.dir, "a"), other = Keys(f.dir, "b");

    std::string text;
    ASSERT_EQ(SharedLevelText(world, 2, text), 1);
    std::string none;
    EXPECT_EQ(SharedLevelText(world, world.levelCount, none), 0);
    const WorldRequestText up = LevelUploadRequest(author, text, 0, NOW);
    const ScoresAnswer made = f.Send(up);
    ASSERT_EQ(made.status, 201) << made.body;
    const int64_t id = ParseLevelId(made.body);
    ASSERT_GT(id, 0);
    EXPECT_EQ(f.Send(up).status, 401) << "the same signed request a second time";

    // Back from the server: the pack the game plays is the level sent (its third), and
    // its checksum is the one the server ranks that level's games by.
    const ScoresAnswer got = f.Get(LevelTarget(id, 1));
    ASSERT_EQ(got.status, 200) << got.body;
    WorldLevelInfo info;
    std::string back;
    ASSERT_EQ(ParseLevelAnswer(got.body, info, back), 1);
    LevelPack pack;
    std::string title;
    ASSERT_EQ(SharedLevelPack(back, pack, title), 1);
    EXPECT_EQ(memcmp(pack.records[0], world.pack.records[2], LEVEL_RECORD_SIZE), 0);
    EXPECT_EQ(title, "level 3");
    SharedLevel server;
    std::string reason;
    ASSERT_EQ(ReadSharedLevel(back, server, reason), SHARED_LEVEL_OK) << reason;
    EXPECT_EQ(PackChecksumHex(pack), server.checksum);

    // Rated by both keys; the author's second rating replaces the first.
    EXPECT_EQ(f.Send(LevelRatingRequest(author, id, 2, NOW)).status, 200);
    EXPECT_EQ(f.Send(LevelRatingRequest(author, id, 4, NOW + 1)).status, 200);
    EXPECT_EQ(f.Send(LevelRatingRequest(other, id, 5, NOW)).status, 200);
    EXPECT_EQ(f.Send(LevelRatingRequest(other, id, 6, NOW + 2)).status, 400);
    std::vector<WorldLevelInfo> list;
    ASSERT_EQ(ParseLevelList(f.Get(LevelListTarget(WORLD_LEVELS_RATED, 0)).body, list), 1);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].ratings, 2);
    EXPECT_DOUBLE_EQ(list[0].rating, 4.5);
    EXPECT_EQ(list[0].plays, 1);  // the play=1 above
    EXPECT_EQ(list[0].author, WorldKeyHex(author).substr(0, 8));

    // Another key can neither replace nor remove it; its author can.
    std::string fourth;
    ASSERT_EQ(SharedLevelText(world, 3, fourth), 1);
    const ScoresAnswer stolen = f.Send(LevelUploadRequest(other, fourth, id, NOW));
    EXPECT_EQ(stolen.status, 403);
    EXPECT_EQ(ParseWorldError(stolen.body).code, "not-author");
    EXPECT_EQ(f.Send(LevelRemoveRequest(other, id, NOW)).status, 403);
    EXPECT_EQ(f.Send(LevelUploadRequest(author, fourth, id, NOW + 3)).status, 200);
    ASSERT_EQ(ParseLevelAnswer(f.Get(LevelTarget(id, 0)).body, info, back), 1);
    ASSERT_EQ(SharedLevelPack(back, pack, title), 1);
    EXPECT_EQ(memcmp(pack.records[0], world.pack.records[3], LEVEL_RECORD_SIZE), 0);
    EXPECT_EQ(f.Send(LevelRemoveRequest(author, id, NOW + 4)).status, 200);
    EXPECT_EQ(f.Get(LevelTarget(id, 0)).status, 404);
    // A request signed an hour ago is refused, whoever signed it.
    EXPECT_EQ(f.Send(LevelUploadRequest(author, text, 0, NOW - 3600)).status, 401);
}

TEST(WorldLevels, AnUnfinishableLevelIsRefusedWithTheReason)
{
    Front f;
    ASSERT_TRUE(f.store);
    CustomWorld world;
    world.levelCount = 1;
    memset(world.pack.records, LEVEL_END_MARKER, sizeof world.pack.records);
    memset(world.pack.records[0], 0, LEVEL_RECORD_SIZE);  // no brick at all
    world.looks[0] = DefaultLevelLook(1);
    std::string text;
    ASSERT_EQ(SharedLevelText(world, 0, text), 1);
    const ScoresAnswer a = f.Send(LevelUploadRequest(Keys(f.dir, "a"), text, 0, NOW));
    EXPECT_EQ(a.status, 422) << a.body;
    const WorldError e = ParseWorldError(a.body);
    EXPECT_EQ(e.code, "unfinishable");
    EXPECT_FALSE(e.reason.empty());
    // A text that holds no level is no shared level.
    LevelPack pack;
    std::string title;
    EXPECT_EQ(SharedLevelPack("world 2\n", pack, title), 0);
}
