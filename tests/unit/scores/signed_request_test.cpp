// signed_request_test.cpp — the signatures of shared-level requests: a good one, a body
// changed after signing, another key's signature, another method or path, a time too far
// from the clock, a signature missing or malformed, and one sent twice (refused by the
// store's list of signatures seen).
#include <gtest/gtest.h>
#include <sodium.h>

#include "../temp_dir.h"
#include "server/scores/score_store.h"
#include "server/scores/signed_request.h"

using nlohmann::json;

namespace {

// Each object holds its own random Ed25519 pair as raw bytes, so two objects act as two unrelated
// signers.
struct Keys {
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    Keys()
    {
        // libsodium must be initialised before keys are made. It returns 0 the first time, 1 when
        // already initialised and -1 on failure, so a second Keys object passes too.
        EXPECT_GE(sodium_init(), 0);
        crypto_sign_keypair(pk, sk);
    }
};

// A fixed clock, passed in wherever a time is needed, keeps the window cases independent of the
// machine's time.
constexpr int64_t NOW = 1798761600;

}  // namespace

TEST(SignedRequest, OnlyTheKeysOwnFreshSignatureOfThisRequestPasses)
{
    Keys me, other;
    const json level = {{"level", "world 2 \"x\"\n"}};
    json good = level;
    // Signing adds key, time and sig to the body itself, so the variants below are copied from it
    // afterwards and each spoils one thing.
    SignBody("POST", "/api/v1/levels", NOW - 5, me.pk, me.sk, good);

    json edited = good;
    edited["level"] = "world 2 \"y\"\n";
    json theirs = level;
    SignBody("POST", "/api/v1/levels", NOW - 5, other.pk, other.sk, theirs);
    json mixed = good;  // my signature presented with another's key
    mixed["key"] = theirs["key"];
    json old = level;
    // One second past the window on either side, with a signature that is otherwise valid, so that
    // only the time can refuse it.
    SignBody("POST", "/api/v1/levels", NOW - SIGNATURE_WINDOW_SECONDS - 1, me.pk, me.sk, old);
    json future = level;
    SignBody("POST", "/api/v1/levels", NOW + SIGNATURE_WINDOW_SECONDS + 1, me.pk, me.sk, future);
    json retimed = good;
    // NOW is inside the window, so the refusal has to come from the signature, which covers the
    // time.
    retimed["time"] = NOW;
    json noSig = good;
    noSig.erase("sig");
    json junkSig = good;
    junkSig["sig"] = "not base64!";
    json stringTime = good;
    stringTime["time"] = std::to_string(NOW);

    const struct {
        const char* what;
        const char* method;
        const char* path;
        const json* body;
        int32_t result;
    } cases[] = {
        {"good", "POST", "/api/v1/levels", &good, SIGNATURE_OK},
        {"edited body", "POST", "/api/v1/levels", &edited, SIGNATURE_BAD},
        {"other key", "POST", "/api/v1/levels", &mixed, SIGNATURE_BAD},
        {"other method", "PUT", "/api/v1/levels", &good, SIGNATURE_BAD},
        {"other path", "POST", "/api/v1/levels/3", &good, SIGNATURE_BAD},
        {"old time", "POST", "/api/v1/levels", &old, SIGNATURE_OLD},
        {"future time", "POST", "/api/v1/levels", &future, SIGNATURE_OLD},
        {"time changed", "POST", "/api/v1/levels", &retimed, SIGNATURE_BAD},
        {"no sig", "POST", "/api/v1/levels", &noSig, SIGNATURE_MISSING},
        {"junk sig", "POST", "/api/v1/levels", &junkSig, SIGNATURE_BAD},
        {"time as text", "POST", "/api/v1/levels", &stringTime, SIGNATURE_MISSING},
    };
    for (const auto& c : cases) {
        SignedBy by;
        EXPECT_EQ(CheckSignature(c.method, c.path, *c.body, NOW, by), c.result) << c.what;
        if (c.result == SIGNATURE_OK) {
            EXPECT_EQ(by.keyHex, HexOf(me.pk, sizeof me.pk));
        }
    }
    // The signed text is the documented one, so the game's client can make it alike.
    json unsignedBody = good;
    // A signature cannot cover itself, so sig is taken out before the text is built, while key and
    // time stay in.
    unsignedBody.erase("sig");
    const std::string text = SignedText("POST", "/api/v1/levels", NOW - 5, unsignedBody);
    EXPECT_EQ(text.rfind("korvane-v1\nPOST\n/api/v1/levels\n1798761595\n", 0), 0u) << text;
    // The prefix is 11 + 5 + 15 + 11 = 42 characters, newlines included, and 64 more follow it.
    EXPECT_EQ(text.size(), 42u + 64u);
}

TEST(SignedRequest, ASignatureIsUsedOnce)
{
    TempDir tmp("korvane-sig");
    std::string error;
    std::unique_ptr<ScoreStore> store = ScoreStore::Open("sqlite:" + tmp.Path("s.sqlite"), error);
    ASSERT_TRUE(store) << error;
    Keys me;
    json body = {{"stars", 4}};
    SignBody("POST", "/api/v1/levels/1/rating", NOW, me.pk, me.sk, body);
    SignedBy by;
    // CheckSignature is given no store, so it cannot notice a repeat; it fills the sig and time
    // that UseSignature records.
    ASSERT_EQ(CheckSignature("POST", "/api/v1/levels/1/rating", body, NOW, by), SIGNATURE_OK);
    EXPECT_EQ(store->UseSignature(by.sig, by.time, NOW), 1);
    // A second later the time is still within the window, so only the stored signature can cause
    // the 0.
    EXPECT_EQ(store->UseSignature(by.sig, by.time, NOW + 1), 0) << "sent again";
}
