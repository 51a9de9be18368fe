// world_sign.h — the installation's key pair and the signatures of the shared-level
// requests that change something (upload, replace, remove, rate). Each installation
// makes an Ed25519 pair on first use (libsodium), kept in the data folder as
// WORLD_KEY_NAME with mode 0600; its public key is the author's only name, so there
// are no accounts and no passwords. The signed bytes:
//   "korvane-v1\n" METHOD "\n" PATH "\n" TIME "\n" hex(SHA-256(BODY))
// BODY being the request's JSON body with "key" and "time" and without "sig", as
// nlohmann::json's dump() writes it (sorted keys, no spaces).
//
// The desktop's implementation is world_sign.cpp; the browser has no libsodium, and
// world_sign_web.cpp says so (WorldSigningAvailable 0): there shared levels are browsed
// and played, not sent.
#pragma once

#include <cstdint>  // int32_t, int64_t
#include <string>   // std::string

#include <nlohmann/json.hpp>  // nlohmann::json

constexpr const char* WORLD_KEY_NAME = "korvane.key";  // in the data folder
constexpr size_t WORLD_PUBLIC_KEY_BYTES = 32;
constexpr size_t WORLD_SECRET_KEY_BYTES = 64;  // libsodium's: the seed, then the public key

struct WorldKeys {
    int32_t loaded = 0;
    unsigned char publicKey[WORLD_PUBLIC_KEY_BYTES] = {};
    unsigned char secretKey[WORLD_SECRET_KEY_BYTES] = {};
};

// 1 where requests can be signed (the desktop), 0 in the browser.
int32_t WorldSigningAvailable();

// The key file of the data folder read, or on first use made and written as a new file
// (WritePrivateNewFileAtomically: a second copy of the game that made one first wins,
// and its pair is read). 1 and keys filled; 0 and error when neither worked (a damaged
// key file is left as it is).
int32_t LoadOrMakeWorldKeys(const char* dataDir, WorldKeys& keys, std::string& error);

// The bytes signed for a request (see above); body without "sig".
std::string WorldSignedText(const std::string& method, const std::string& path, int64_t time,
                            const nlohmann::json& bodyWithoutSig);

// body with "key", "time" and "sig" added, signed for method and path, as the text to
// send.
std::string SignWorldBody(const std::string& method, const std::string& path, int64_t time,
                          const WorldKeys& keys, nlohmann::json body);

// The key's hex, as the server names authors (their first 8 digits).
std::string WorldKeyHex(const WorldKeys& keys);
