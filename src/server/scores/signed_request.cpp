// signed_request.cpp — Ed25519 request signatures (see signed_request.h).
#include "server/scores/signed_request.h"

#include <sodium.h>  // crypto_sign_*, crypto_hash_sha256, sodium_base642bin, sodium_bin2base64

namespace {

// Succeeds only when the text decodes to exactly size bytes. A shorter value would leave the end
// of out unset, so a 31-byte key is refused even though its base64 is well formed. With no ignore
// list, a space or line break also fails.
int32_t DecodeBase64(const std::string& text, unsigned char* out, size_t size)
{
    size_t length = 0;
    if (sodium_base642bin(out, size, text.data(), text.size(), nullptr, &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0)
        return 0;
    return length == size ? 1 : 0;
}

// The encoded length from libsodium counts a terminating zero: 32 bytes need 44 characters and 1
// more, so the string is made 45 long and then cut to 44.
std::string EncodeBase64(const unsigned char* bytes, size_t size)
{
    std::string out(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(&out[0], out.size(), bytes, size, sodium_base64_VARIANT_ORIGINAL);
    out.resize(out.size() - 1);  // the terminator
    return out;
}

}  // namespace

// Writes the high four bits of a byte first: 0xa7 becomes "a7".
std::string HexOf(const unsigned char* bytes, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t k = 0; k < size; k++) {
        out += digits[bytes[k] >> 4];
        out += digits[bytes[k] & 15];
    }
    return out;
}

// Signer and checker both build their bytes here, so any change to the layout makes existing
// signers fail. Method and path are part of the text, which keeps a signature made for one route
// from verifying on another.
std::string SignedText(const std::string& method, const std::string& path, int64_t time,
                       const nlohmann::json& bodyWithoutSig)
{
    const std::string body = bodyWithoutSig.dump();
    unsigned char hash[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(hash, reinterpret_cast<const unsigned char*>(body.data()), body.size());
    return "korvane-v1\n" + method + "\n" + path + "\n" + std::to_string(time) + "\n" +
           HexOf(hash, sizeof hash);
}

// Both ends of the time window are accepted: with now at 1000 and a window of 600 seconds, times
// from 400 to 1600 pass.
int32_t CheckSignature(const std::string& method, const std::string& path,
                       const nlohmann::json& body, int64_t now, SignedBy& by)
{
    if (!body.is_object()) return SIGNATURE_MISSING;
    const auto key = body.find("key"), time = body.find("time"), sig = body.find("sig");
    if (key == body.end() || time == body.end() || sig == body.end() || !key->is_string() ||
        !sig->is_string() || !time->is_number_integer())
        return SIGNATURE_MISSING;
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char signature[crypto_sign_BYTES];
    if (!DecodeBase64(key->get<std::string>(), publicKey, sizeof publicKey) ||
        !DecodeBase64(sig->get<std::string>(), signature, sizeof signature))
        return SIGNATURE_BAD;
    const int64_t t = time->get<int64_t>();
    // The body is const and the signature cannot cover itself, so "sig" is taken out of a copy.
    // The members "key" and "time" stay in and are hashed with the rest.
    nlohmann::json unsigned_ = body;
    unsigned_.erase("sig");
    const std::string text = SignedText(method, path, t, unsigned_);
    if (crypto_sign_verify_detached(signature, reinterpret_cast<const unsigned char*>(text.data()),
                                    text.size(), publicKey) != 0)
        return SIGNATURE_BAD;
    // The time is checked after the signature, so that a forged time is a bad signature.
    if (t < now - SIGNATURE_WINDOW_SECONDS || t > now + SIGNATURE_WINDOW_SECONDS)
        return SIGNATURE_OLD;
    by.keyHex = HexOf(publicKey, sizeof publicKey);
    by.sig = sig->get<std::string>();
    by.time = t;
    return SIGNATURE_OK;
}

void SignBody(const std::string& method, const std::string& path, int64_t time,
              const unsigned char* publicKey, const unsigned char* secretKey, nlohmann::json& body)
{
    // A signature left from an earlier call would be hashed here, while CheckSignature hashes the
    // body without it, and the two texts would differ.
    body.erase("sig");
    // Key and time must be in the body before SignedText runs, because the checker hashes them as
    // part of it. Only "sig" is added afterwards, and any later change to the body breaks the
    // signature.
    body["key"] = EncodeBase64(publicKey, crypto_sign_PUBLICKEYBYTES);
    body["time"] = time;
    const std::string text = SignedText(method, path, time, body);
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(text.data()),
                         text.size(), secretKey);
    body["sig"] = EncodeBase64(signature, sizeof signature);
}
