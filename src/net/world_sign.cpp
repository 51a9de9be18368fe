// world_sign.cpp — the desktop's key pair and request signatures (world_sign.h), with
// libsodium.
#include "net/world_sign.h"

#include <sodium.h>  // crypto_sign_*, crypto_hash_sha256, sodium_bin2base64

#include <cerrno>   // errno, EEXIST, ENOENT
#include <cstdlib>  // free
#include <cstring>  // memcpy, strerror

#include "content/file_io.h"  // ReadFileBounded, WritePrivateNewFileAtomically

namespace {

constexpr const char* KEY_FILE_HEAD = "korvane-key-v1\n";  // then the secret key's hex, "\n"

// Two digits for each byte, the high half first: 0xA7 gives 10 and 7, so "a7". The digits are
// lower case, which matters where this text is itself signed.
std::string Hex(const unsigned char* bytes, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t k = 0; k < size; k++) {
        out += digits[bytes[k] >> 4];
        out += digits[bytes[k] & 15];
    }
    return out;
}

std::string Base64(const unsigned char* bytes, size_t size)
{
    // The macro's length counts the terminating zero: 45 for a 32-byte key, which leaves 44
    // characters once it is cut off below.
    std::string out(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(&out[0], out.size(), bytes, size, sodium_base64_VARIANT_ORIGINAL);
    out.resize(out.size() - 1);  // the terminator
    return out;
}

// The key file's text into keys: 1 when it is one the game wrote and its halves agree.
int32_t ReadKeyText(const uint8_t* text, size_t size, WorldKeys& keys)
{
    const size_t head = strlen(KEY_FILE_HEAD);
    // The length is compared first, so the later reads stay inside the text: 15 bytes of head, 128
    // hex digits and the newline make 144.
    if (size != head + 2 * WORLD_SECRET_KEY_BYTES + 1 || memcmp(text, KEY_FILE_HEAD, head) != 0 ||
        text[size - 1] != '\n')
        return 0;
    unsigned char secret[WORLD_SECRET_KEY_BYTES];
    size_t got = 0;
    // With no ignore list and no end pointer, libsodium refuses any character that is not a hex
    // digit, spaces included.
    if (sodium_hex2bin(secret, sizeof secret, reinterpret_cast<const char*>(text + head),
                       2 * WORLD_SECRET_KEY_BYTES, nullptr, &got, nullptr) != 0 ||
        got != sizeof secret)
        return 0;
    unsigned char pub[WORLD_PUBLIC_KEY_BYTES];
    // This only copies out the last 32 bytes of the secret key, so the pair still has to be
    // rebuilt from its seed to show that the halves belong together.
    if (crypto_sign_ed25519_sk_to_pk(pub, secret) != 0) return 0;
    // The public half derived from the seed must be the one stored after it.
    unsigned char seed[crypto_sign_SEEDBYTES], again[WORLD_PUBLIC_KEY_BYTES],
        remade[WORLD_SECRET_KEY_BYTES];
    crypto_sign_ed25519_sk_to_seed(seed, secret);
    crypto_sign_seed_keypair(again, remade, seed);
    if (memcmp(again, pub, sizeof pub) != 0) return 0;
    // keys is written only after every check has passed; a refused text leaves it as it was.
    memcpy(keys.publicKey, pub, sizeof pub);
    memcpy(keys.secretKey, secret, sizeof secret);
    keys.loaded = 1;
    sodium_memzero(secret, sizeof secret);
    sodium_memzero(remade, sizeof remade);
    sodium_memzero(seed, sizeof seed);
    return 1;
}

int32_t ReadKeyFile(const std::string& path, WorldKeys& keys, std::string& error)
{
    size_t size = 0;
    uint8_t* text = ReadFileBounded(path.c_str(), &size, 4096);
    if (text == nullptr) {
        error = path + ": " + strerror(errno);
        return 0;
    }
    const int32_t ok = ReadKeyText(text, size, keys);
    // The text holds the secret key in hex, so it is wiped before its memory goes back to the
    // heap.
    sodium_memzero(text, size);
    free(text);
    if (!ok) error = path + " is not a key file of the game (left as it is)";
    return ok;
}

}  // namespace

int32_t WorldSigningAvailable()
{
    return 1;
}

int32_t LoadOrMakeWorldKeys(const char* dataDir, WorldKeys& keys, std::string& error)
{
    // Cleared first, so that loaded stays 0 on every failing return.
    keys = WorldKeys{};
    // Needed before a pair is made; a repeated call returns 1, which is no failure.
    if (sodium_init() < 0) {
        error = "libsodium does not start";
        return 0;
    }
    const std::string path =
        std::string(dataDir != nullptr && dataDir[0] ? dataDir : ".") + "/" + WORLD_KEY_NAME;
    if (ReadKeyFile(path, keys, error)) return 1;
    if (errno != ENOENT) return 0;
    WorldKeys made;
    crypto_sign_keypair(made.publicKey, made.secretKey);
    std::string text = KEY_FILE_HEAD + Hex(made.secretKey, sizeof made.secretKey) + "\n";
    const int written = WritePrivateNewFileAtomically(path.c_str(), text.data(), text.size());
    // Kept at once, since later calls may change errno before it is examined.
    const int err = errno;
    sodium_memzero(&text[0], text.size());
    sodium_memzero(made.secretKey, sizeof made.secretKey);
    // EEXIST is no failure here: another copy's file is in place, and the read below takes its
    // pair.
    if (!written && err != EEXIST) {
        error = path + " cannot be written: " + strerror(err);
        return 0;
    }
    // Read back what is on disk: ours, or the pair a second copy of the game made first.
    return ReadKeyFile(path, keys, error);
}

std::string WorldSignedText(const std::string& method, const std::string& path, int64_t time,
                            const nlohmann::json& bodyWithoutSig)
{
    // The hash covers exactly these bytes, so the body sent must dump to the same text once "sig"
    // is removed. dump() throws on strings that are not valid UTF-8.
    const std::string body = bodyWithoutSig.dump();
    unsigned char hash[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(hash, reinterpret_cast<const unsigned char*>(body.data()), body.size());
    return "korvane-v1\n" + method + "\n" + path + "\n" + std::to_string(time) + "\n" +
           Hex(hash, sizeof hash);
}

std::string SignWorldBody(const std::string& method, const std::string& path, int64_t time,
                          const WorldKeys& keys, nlohmann::json body)
{
    // body must be a JSON object, as erase by key throws on other types. It is the function's own
    // copy, so the caller's stays unchanged.
    body.erase("sig");
    body["key"] = Base64(keys.publicKey, sizeof keys.publicKey);
    body["time"] = time;
    // Taken after "key" and "time" are set, so the signature covers both, and before "sig" is
    // added, which cannot cover itself.
    const std::string text = WorldSignedText(method, path, time, body);
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(text.data()),
                         text.size(), keys.secretKey);
    body["sig"] = Base64(signature, sizeof signature);
    return body.dump();
}

std::string WorldKeyHex(const WorldKeys& keys)
{
    return Hex(keys.publicKey, sizeof keys.publicKey);
}
