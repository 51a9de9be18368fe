// signed_request.h — the signatures of the requests that change a shared level. Each
// installation of the game makes an Ed25519 key pair once (libsodium) and signs what it
// sends; the public key is the author's only name, so there are no accounts or passwords.
//
// The signed bytes: "korvane-v1\n" METHOD "\n" PATH "\n" TIME "\n" hex(SHA-256(BODY)),
// BODY being the request's JSON body without its "sig" member as nlohmann::json's dump()
// writes it (sorted keys, no spaces). A time more than SIGNATURE_WINDOW_SECONDS from the
// server's clock is refused; so is a signature seen before (the store keeps them).
#pragma once

#include <cstdint>  // int32_t, int64_t
#include <string>   // std::string

#include <nlohmann/json.hpp>  // nlohmann::json

constexpr int64_t SIGNATURE_WINDOW_SECONDS = 600;

enum SignatureResult : int32_t {
    SIGNATURE_OK = 0,
    SIGNATURE_MISSING = 1,  // no key, time or sig, or not of their types
    SIGNATURE_BAD = 2,      // the key or sig does not decode, or the signature does not verify
    SIGNATURE_OLD = 3,      // the time is too far from now
};

// What a good signature tells: who signed and the signature itself (for the seen list).
struct SignedBy {
    std::string keyHex;  // the public key, 64 hex digits
    std::string sig;     // the signature as sent (base64)
    int64_t time = 0;
};

// The bytes that are signed.
std::string SignedText(const std::string& method, const std::string& path, int64_t time,
                       const nlohmann::json& bodyWithoutSig);

// Checks the body's key, time and sig against the method and path. SIGNATURE_OK with by
// filled, else why not (by untouched).
int32_t CheckSignature(const std::string& method, const std::string& path,
                       const nlohmann::json& body, int64_t now, SignedBy& by);

// Adds "key", "time" and "sig" to body, signed with the secret key (64 bytes): what the
// game does before it sends; the tests sign with it.
void SignBody(const std::string& method, const std::string& path, int64_t time,
              const unsigned char* publicKey, const unsigned char* secretKey, nlohmann::json& body);

std::string HexOf(const unsigned char* bytes, size_t size);
