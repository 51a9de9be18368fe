// verify_upload_test.cpp — the verdicts of VerifyUpload on real replays recorded with the
// game's match code, and on each way an upload can be wrong: edited bytes, frames that
// lead elsewhere, a claimed score, another version, configuration, pack or world, a
// duel, too many frames, too many bytes, and the names the name entry cannot make.
#include <gtest/gtest.h>

#include <cstring>  // memcpy

#include "scores_fixture.h"
#include "server/scores/verify_upload.h"

using namespace scores_fixture;

namespace {

// The file's trailing checksum written again, as an editor who knows the format would.
std::vector<uint8_t> Resealed(std::vector<uint8_t> bytes)
{
    uint32_t h = 2166136261u;
    for (size_t k = 0; k + 4 < bytes.size(); k++) h = (h ^ bytes[k]) * 16777619u;
    std::memcpy(&bytes[bytes.size() - 4], &h, 4);
    return bytes;
}

UploadVerdict Verify(const std::vector<uint8_t>& bytes, const std::string& name = "ada",
                     const LevelPack* shared = nullptr)
{
    return VerifyUpload(bytes.data(), bytes.size(), name, Packs(), shared);
}

const Recorded& Game0()
{
    static Recorded r = Record(0, MODE_ONE_PLAYER, 2, 4000);
    return r;
}

}  // namespace

TEST(VerifyUpload, TheRecordedGameIsRankedWithTheScoreItsFramesReach)
{
    static KnownPacks fresh;
    ASSERT_EQ(LoadKnownPacks(PacksFolder(), fresh), 2);
    const Recorded& r = Game0();
    ASSERT_GT(r.score, 0) << "the scripted player must score for the test to mean anything";
    const UploadVerdict v = Verify(r.bytes);
    EXPECT_EQ(v.code, UPLOAD_OK) << v.reason;
    EXPECT_EQ(v.score, r.score);
    EXPECT_EQ(v.level, r.level);
    EXPECT_EQ(v.frames, r.replay.stepCount);

    // Co-op on world 1 and hard: both players' points.
    const Recorded coop = Record(1, MODE_COOP, 4, 3000);
    const UploadVerdict c = Verify(coop.bytes);
    EXPECT_EQ(c.code, UPLOAD_OK) << c.reason;
    EXPECT_EQ(c.score, coop.score);
}

TEST(VerifyUpload, AClaimedScoreIsIgnoredAndTheReplayedOneRanked)
{
    Replay claimed = Game0().replay;
    claimed.score = 999990;
    const UploadVerdict v = Verify(ReplayToBytes(claimed));
    EXPECT_EQ(v.code, UPLOAD_OK);
    EXPECT_EQ(v.score, Game0().score);
}

TEST(VerifyUpload, EveryRefusalHasItsCode)
{
    const Recorded& r = Game0();
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string name;
        int32_t code;
    };
    std::vector<Case> cases;

    std::vector<uint8_t> flipped = r.bytes;
    flipped[REPLAY_HEADER_SIZE + REPLAY_RECORD_SIZE + 3] ^= 0x10;  // a byte of the stream
    cases.push_back({"a flipped byte", flipped, "ada", UPLOAD_EDITED});

    Replay otherDigest = r.replay;
    otherDigest.digest ^= 1;
    cases.push_back({"another digest", ReplayToBytes(otherDigest), "ada", UPLOAD_DIGEST_MISMATCH});

    // Five seconds played differently: the pointer held at the left wall mid-game.
    Replay otherFrames = r.replay;
    {
        otherFrames.stream.clear();
        ReplayStreamWriter w;
        ReplayStreamReader rd;
        ReplayFrame f;
        uint32_t k = 0;
        otherFrames.stepCount = 0;
        while (NextReplayFrame(r.replay, rd, f) == 1) {
            const uint32_t at = k++;
            if (at >= r.replay.stepCount / 2 && at < r.replay.stepCount / 2 + 300) {
                f.input.pointerValid = 1;
                f.input.pointerX = 120.0f;
            }
            AppendReplayFrame(otherFrames, w, f);
        }
        FinishReplayStream(otherFrames, w);
    }
    cases.push_back({"other frames", ReplayToBytes(otherFrames), "ada", UPLOAD_DIGEST_MISMATCH});

    std::vector<uint8_t> version = r.bytes;
    version[4] = 2;
    cases.push_back({"format 2", version, "ada", UPLOAD_OTHER_VERSION});
    version[4] = 9;
    cases.push_back({"format 9", Resealed(version), "ada", UPLOAD_OTHER_VERSION});

    Replay tuned = r.replay;
    tuned.start.config.startLives = 9;
    cases.push_back({"more lives", ReplayToBytes(tuned), "ada", UPLOAD_CONFIG});
    tuned = r.replay;
    tuned.start.config.freq_option[3][1] = 1;
    cases.push_back({"an option weight", ReplayToBytes(tuned), "ada", UPLOAD_CONFIG});
    tuned = r.replay;
    tuned.start.level = 40;
    cases.push_back({"started at level 40", ReplayToBytes(tuned), "ada", UPLOAD_CONFIG});

    Replay pack = r.replay;
    pack.start.packChecksum ^= 0x55;
    cases.push_back({"another pack", ReplayToBytes(pack), "ada", UPLOAD_UNKNOWN_PACK});
    pack = r.replay;
    pack.start.world = 1;  // world 0's pack claimed as world 1's
    cases.push_back({"the other world's pack", ReplayToBytes(pack), "ada", UPLOAD_UNKNOWN_PACK});
    pack = r.replay;
    pack.start.world = 2;  // a shared level the verifier was not given
    cases.push_back({"no shared level", ReplayToBytes(pack), "ada", UPLOAD_UNKNOWN_PACK});

    Replay duel = r.replay;
    duel.start.mode = MODE_DUEL;
    cases.push_back({"a duel", ReplayToBytes(duel), "ada", UPLOAD_NOT_RANKED});

    // Two hours and a frame of standing still: a stream of a few bytes.
    Replay idle = r.replay;
    {
        idle.stream.clear();
        idle.stepCount = 0;
        ReplayStreamWriter w;
        for (uint32_t k = 0; k < UPLOAD_MAX_FRAMES + 1; k++)
            AppendReplayFrame(idle, w, ReplayFrame{});
        FinishReplayStream(idle, w);
    }
    ASSERT_EQ(idle.stepCount, UPLOAD_MAX_FRAMES + 1);
    cases.push_back({"two hours and a frame", ReplayToBytes(idle), "ada", UPLOAD_TOO_LONG});

    std::vector<uint8_t> large = r.bytes;
    large.resize(UPLOAD_MAX_BYTES + 1);
    cases.push_back({"over a MiB", large, "ada", UPLOAD_TOO_LARGE});
    cases.push_back({"a truncated file", std::vector<uint8_t>(r.bytes.begin(), r.bytes.end() - 9),
                     "ada", UPLOAD_EDITED});
    cases.push_back({"no replay at all", std::vector<uint8_t>(40, 'x'), "ada", UPLOAD_EDITED});
    cases.push_back({"sixteen letters", r.bytes, "abcdefghijklmnop", UPLOAD_BAD_NAME});

    for (const Case& c : cases) {
        const UploadVerdict v = Verify(c.bytes, c.name);
        EXPECT_EQ(v.code, c.code) << c.what << ": " << UploadCodeName(v.code) << " " << v.reason;
        EXPECT_FALSE(v.reason.empty()) << c.what;
    }
}

TEST(VerifyUpload, NamesAreThoseTheNameEntryCanMake)
{
    const struct {
        const char* name;
        int32_t ok;
    } cases[] = {
        {"ada", 1},
        {"ADA 2", 1},
        {"abcdefghijklmno", 1},   // fifteen
        {"abcdefghijklmnop", 0},  // sixteen
        {"zo\xc3\xab", 1},        // zoë: a letter of the font, two bytes
        {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
         "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9",
         1},  // fifteen é: thirty bytes, fifteen letters
        {"", 0},
        {"   ", 0},               // spaces only
        {"a<b>", 0},              // signs the font does not draw
        {"caf\xc3", 0},           // a cut UTF-8 sequence
        {"\xc0\xa1", 0},          // an overlong form
        {"snow\xe2\x98\x83", 0},  // a snowman: no glyph
        {"tab\there", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UploadNameIsValid(c.name, std::strlen(c.name)), c.ok) << c.name;
    }
    EXPECT_EQ(UploadNameIsValid("a\0b", 3), 0) << "a zero byte";
}

TEST(VerifyUpload, ASharedLevelIsPlayedOnItsOwnPack)
{
    SharedLevel level, other;
    std::string reason;
    ASSERT_EQ(ReadSharedLevel(LevelText(), level, reason), SHARED_LEVEL_OK) << reason;
    ASSERT_EQ(ReadSharedLevel(LevelText("Other", 'b'), other, reason), SHARED_LEVEL_OK);
    const Recorded r = Record(2, MODE_ONE_PLAYER, 1, 3000, &level.pack);
    const UploadVerdict v = Verify(r.bytes, "ada", &level.pack);
    EXPECT_EQ(v.code, UPLOAD_OK) << v.reason;
    EXPECT_EQ(v.score, r.score);
    EXPECT_EQ(Verify(r.bytes, "ada", &other.pack).code, UPLOAD_UNKNOWN_PACK);
    EXPECT_EQ(Verify(r.bytes, "ada", nullptr).code, UPLOAD_UNKNOWN_PACK);
}

TEST(SharedLevel, TheGamesOwnCheckRefusesWhatCannotBeFinished)
{
    SharedLevel level;
    std::string reason;
    EXPECT_EQ(ReadSharedLevel(LevelText(), level, reason), SHARED_LEVEL_OK) << reason;
    EXPECT_EQ(level.title, "Ring");
    EXPECT_EQ(level.checksum.size(), 16u);

    // Bricks walled in by indestructible ones.
    std::string walled = LevelText();
    const std::string open = "  4 |.............|", wall = "  4 |#############|";
    walled.replace(walled.find(open), open.size(), wall);
    const std::string below = "  8 |.............|", wall2 = "  8 |#############|";
    walled.replace(walled.find(below), below.size(), wall2);
    EXPECT_EQ(ReadSharedLevel(walled, level, reason), SHARED_LEVEL_UNFINISHABLE);
    EXPECT_NE(reason.find("out of"), std::string::npos) << reason;

    EXPECT_EQ(ReadSharedLevel(LevelText("Empty", '.'), level, reason), SHARED_LEVEL_UNFINISHABLE);
    EXPECT_EQ(ReadSharedLevel("world 2 \"x\"\nnonsense\n", level, reason), SHARED_LEVEL_BAD_TEXT);
    std::string two = LevelText();
    two.insert(two.find("end\n") + 4, LevelText().substr(LevelText().find("level 1")));
    const size_t second = two.rfind("level 1");
    two.replace(second, 7, "level 2");
    EXPECT_EQ(ReadSharedLevel(two, level, reason), SHARED_LEVEL_BAD_TEXT) << "two levels";
    EXPECT_EQ(ReadSharedLevel(std::string(SHARED_LEVEL_MAX_TEXT + 1, ';'), level, reason),
              SHARED_LEVEL_BAD_TEXT);
}
