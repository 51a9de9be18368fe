// world_sign_test.cpp — the signed text of a shared-level request, byte for byte (the
// SHA-256 digests were computed apart from the game), the game's signatures checked by
// the server's own check (what it sends is accepted, anything changed after signing is
// not), and the key file: made once with mode 0600, read back the same, a damaged one
// left alone.
#include <gtest/gtest.h>
#include <sys/stat.h>  // stat

#include <cstdio>  // fopen, fputs

#include "../temp_dir.h"
#include "net/world_sign.h"
#include "server/scores/signed_request.h"  // CheckSignature: the server's side

using json = nlohmann::json;

TEST(WorldSign, SignedTextIsTheMethodPathTimeAndTheBodysDigest)
{
    struct Case {
        const char* method;
        const char* path;
        int64_t time;
        json body;
        const char* text;
    } cases[] = {
        {"POST", "/api/v1/levels", 5, json{{"time", 5}, {"key", "k"}},
         "korvane-v1\nPOST\n/api/v1/levels\n5\n"
         "f2d453662669c52fd9c78eb0ff96c0db831bdbfdf4780c8c1ef6015fb27486e8"},
        // Keys sorted, no spaces, whatever order they were set in.
        {"PUT", "/api/v1/levels/3", 1700000000,
         json{{"time", 1700000000}, {"level", "t"}, {"key", "AAAA"}},
         "korvane-v1\nPUT\n/api/v1/levels/3\n1700000000\n"
         "44d9105bba8160c0460c8048004730c26db437d63d817caf76f98bbaffd16bbd"},
        {"DELETE", "/api/v1/levels/3", 0, json::object(),
         "korvane-v1\nDELETE\n/api/v1/levels/3\n0\n"
         "44136fa355b3678a1146ad16f7e8649e94fb4fc21fe77e8310c060f61caaff8a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WorldSignedText(c.method, c.path, c.time, c.body), c.text) << c.path;
}

TEST(WorldSign, TheServerAcceptsWhatTheGameSignsAndNothingChangedAfter)
{
    TempDir dir("korvane-sign");
    ASSERT_FALSE(dir.path().empty());
    WorldKeys keys;
    std::string error;
    ASSERT_EQ(LoadOrMakeWorldKeys(dir.path().c_str(), keys, error), 1) << error;
    const int64_t now = 1767225600;
    const std::string path = "/api/v1/levels/7/rating";
    const json sent = json::parse(SignWorldBody("POST", path, now, keys, json{{"stars", 4}}));
    SignedBy by;
    ASSERT_EQ(CheckSignature("POST", path, sent, now + 30, by), SIGNATURE_OK);
    EXPECT_EQ(by.keyHex, WorldKeyHex(keys));

    struct Case {
        const char* what;
        std::string method, path;
        json body;
        int64_t now;
        int32_t result;
    } cases[] = {
        {"other stars", "POST", path, sent, now, SIGNATURE_BAD},
        {"other level", "POST", "/api/v1/levels/8/rating", sent, now, SIGNATURE_BAD},
        {"other method", "PUT", path, sent, now, SIGNATURE_BAD},
        {"an hour later", "POST", path, sent, now + 3600, SIGNATURE_OLD},
        {"no signature", "POST", path, sent, now, SIGNATURE_MISSING},
    };
    cases[0].body["stars"] = 5;
    cases[4].body.erase("sig");
    for (const Case& c : cases)
        EXPECT_EQ(CheckSignature(c.method, c.path, c.body, c.now, by), c.result) << c.what;
}

TEST(WorldSign, TheKeyFileIsMadeOncePrivateAndReadBackTheSame)
{
    TempDir dir("korvane-key");
    ASSERT_FALSE(dir.path().empty());
    WorldKeys first, second;
    std::string error;
    ASSERT_EQ(LoadOrMakeWorldKeys(dir.path().c_str(), first, error), 1) << error;
    struct stat st;
    ASSERT_EQ(stat(dir.Path(WORLD_KEY_NAME).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(LoadOrMakeWorldKeys(dir.path().c_str(), second, error), 1) << error;
    EXPECT_EQ(WorldKeyHex(first), WorldKeyHex(second)) << "a second start made a new key";

    // A damaged file: no key, and the file stays for the player to look at.
    FILE* f = fopen(dir.Path(WORLD_KEY_NAME).c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("korvane-key-v1\nnot hex at all\n", f);
    fclose(f);
    WorldKeys damaged;
    EXPECT_EQ(LoadOrMakeWorldKeys(dir.path().c_str(), damaged, error), 0);
    EXPECT_EQ(damaged.loaded, 0);
    ASSERT_EQ(stat(dir.Path(WORLD_KEY_NAME).c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 30);
}
