// world_sign_web.cpp — the browser has no libsodium (world_sign.h): nothing is signed
// there, and the shared-level page offers only browsing and playing.
#include "net/world_sign.h"

int32_t WorldSigningAvailable()
{
    return 0;
}

int32_t LoadOrMakeWorldKeys(const char*, WorldKeys& keys, std::string& error)
{
    keys = WorldKeys{};
    error = "the browser cannot sign: shared levels are sent from the desktop game";
    return 0;
}

std::string WorldSignedText(const std::string&, const std::string&, int64_t, const nlohmann::json&)
{
    return std::string();
}

std::string SignWorldBody(const std::string&, const std::string&, int64_t, const WorldKeys&,
                          nlohmann::json body)
{
    return body.dump();
}

std::string WorldKeyHex(const WorldKeys&)
{
    return std::string();
}
