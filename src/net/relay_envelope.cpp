// relay_envelope.cpp — encoding and decoding of the relay's envelope (relay_envelope.h).
#include "net/relay_envelope.h"

#include <cstring>  // memcpy

namespace {

// The body's size of each kind, or -1 for DATA whose size follows its length field.
int32_t BodySize(uint8_t kind)
{
    // Besides -1 for DATA, -2 marks an unknown kind, which both the decoder and the encoder refuse
    // before going further.
    switch (kind) {
    case RELAY_CREATE: return 0;
    case RELAY_ROOM: return RELAY_CODE_LENGTH + RELAY_TOKEN_LENGTH;
    case RELAY_JOIN: return RELAY_CODE_LENGTH;
    case RELAY_JOINED: return RELAY_CODE_LENGTH + RELAY_TOKEN_LENGTH;
    // The extra byte is the side; in PEER_LEFT, as in ERROR, it is the reason.
    case RELAY_PAIRED: return RELAY_CODE_LENGTH + 1;
    case RELAY_DATA: return -1;
    case RELAY_REJOIN: return RELAY_CODE_LENGTH + RELAY_TOKEN_LENGTH;
    case RELAY_LEAVE: return RELAY_CODE_LENGTH;
    case RELAY_PEER_LEFT: return RELAY_CODE_LENGTH + 1;
    case RELAY_PEER_AWAY: return RELAY_CODE_LENGTH;
    case RELAY_ERROR: return 1;
    default: return -2;
    }
}

// Answers 1 for unknown kinds as well, so callers must have ruled those out through BodySize
// first.
int32_t HasCode(uint8_t kind)
{
    return (kind != RELAY_CREATE && kind != RELAY_ERROR) ? 1 : 0;
}

// Each kind with a token also has a code, and the token comes right after it.
int32_t HasToken(uint8_t kind)
{
    return (kind == RELAY_ROOM || kind == RELAY_JOINED || kind == RELAY_REJOIN) ? 1 : 0;
}

}  // namespace

int32_t RelayCodeValid(const RelayCode& code)
{
    for (char c : code.letters) {
        // Zero is refused on its own, so the result does not depend on whether the lookup would
        // reach a terminator.
        if (c == 0 || std::memchr(RELAY_CODE_ALPHABET, c, RELAY_CODE_SYMBOLS) == nullptr) return 0;
    }
    return 1;
}

int32_t RelayCodesEqual(const RelayCode& a, const RelayCode& b)
{
    return std::memcmp(a.letters, b.letters, RELAY_CODE_LENGTH) == 0 ? 1 : 0;
}

// Reads up to the terminator or RELAY_CODE_LENGTH letters and ignores what follows. Nothing is
// checked here: whether the result is a usable code is for RelayCodeValid to say.
RelayCode RelayCodeFromText(const char* text)
{
    RelayCode code;
    for (int32_t i = 0; i < RELAY_CODE_LENGTH && text[i] != 0; i++) {
        char c = text[i];
        // Lower case is accepted from the player: 'b' (98) becomes 98 - 97 + 65 = 66, 'B'.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        code.letters[i] = c;
    }
    return code;
}

// Checks the size, version and kind, then walks the body with at as the offset of the next unread
// field: code, token, then the kind's own fields. After a refusal out may be partly filled, so
// only RELAY_DECODE_OK makes it usable.
RelayDecodeResult DecodeRelayMessage(const uint8_t* bytes, size_t size, RelayMessage& out)
{
    out = RelayMessage{};
    if (size > RELAY_MESSAGE_MAX) return RELAY_DECODE_TOO_LARGE;
    // The size test comes first so that the two header bytes exist before they are read.
    if (size < 2 || bytes[0] != RELAY_VERSION) return RELAY_DECODE_MALFORMED;
    const uint8_t kind = bytes[1];
    const int32_t body = BodySize(kind);
    if (body == -2) return RELAY_DECODE_MALFORMED;
    const uint8_t* p = bytes + 2;
    const size_t rest = size - 2;
    // A fixed body must match exactly. The token copy and the single-byte reads below depend on
    // this and have no length check of their own.
    if (body >= 0 && rest != static_cast<size_t>(body)) return RELAY_DECODE_MALFORMED;
    out.kind = kind;
    size_t at = 0;
    if (HasCode(kind)) {
        // Only DATA can fail here, since the other kinds have already matched their size.
        if (rest < static_cast<size_t>(RELAY_CODE_LENGTH)) return RELAY_DECODE_MALFORMED;
        std::memcpy(out.code.letters, p, RELAY_CODE_LENGTH);
        if (!RelayCodeValid(out.code)) return RELAY_DECODE_MALFORMED;
        at += RELAY_CODE_LENGTH;
    }
    if (HasToken(kind)) {
        std::memcpy(out.token.bytes, p + at, RELAY_TOKEN_LENGTH);
        at += RELAY_TOKEN_LENGTH;
    }
    switch (kind) {
    case RELAY_PAIRED:
        out.side = p[at];
        if (out.side > 1) return RELAY_DECODE_MALFORMED;
        break;
    case RELAY_PEER_LEFT:
    // Any reason value passes; unlike the side, it is not held to a range.
    case RELAY_ERROR: out.reason = p[at]; break;
    case RELAY_DATA: {
        if (rest < at + 2) return RELAY_DECODE_MALFORMED;
        // Little-endian: bytes 44 and 1 give 44 + 256 = 300.
        const size_t length = static_cast<size_t>(p[at]) | (static_cast<size_t>(p[at + 1]) << 8);
        at += 2;
        // Judged on the declared length alone, so an excessive one is reported as too large even
        // when the bytes are not there.
        if (length > RELAY_PAYLOAD_MAX) return RELAY_DECODE_TOO_LARGE;
        // Refuses both a payload cut short and bytes left over. The subtraction cannot wrap, as at
        // least at bytes were found above.
        if (rest - at != length) return RELAY_DECODE_MALFORMED;
        // The payload is not copied: it points into the caller's bytes and is valid only as long
        // as they are.
        out.payload = p + at;
        out.payloadSize = length;
        break;
    }
    default: break;
    }
    return RELAY_DECODE_OK;
}

// Writes the fields in the order DecodeRelayMessage reads them. out is cleared first, so a refusal
// leaves it empty. The code and the side are written as given, though the decoder refuses bad
// ones.
int32_t EncodeRelayMessage(const RelayMessage& message, std::vector<uint8_t>& out)
{
    out.clear();
    const int32_t body = BodySize(message.kind);
    if (body == -2) return 0;
    if (message.kind == RELAY_DATA && message.payloadSize > RELAY_PAYLOAD_MAX) return 0;
    out.push_back(RELAY_VERSION);
    out.push_back(message.kind);
    if (HasCode(message.kind)) {
        out.insert(out.end(), message.code.letters, message.code.letters + RELAY_CODE_LENGTH);
    }
    if (HasToken(message.kind)) {
        out.insert(out.end(), message.token.bytes, message.token.bytes + RELAY_TOKEN_LENGTH);
    }
    switch (message.kind) {
    case RELAY_PAIRED: out.push_back(message.side); break;
    case RELAY_PEER_LEFT:
    case RELAY_ERROR: out.push_back(message.reason); break;
    case RELAY_DATA:
        out.push_back(static_cast<uint8_t>(message.payloadSize & 0xff));
        // The high byte follows the low one: a size of 300 goes out as 44, then 1.
        out.push_back(static_cast<uint8_t>(message.payloadSize >> 8));
        // An empty payload may come with a null pointer, which is then never touched.
        if (message.payloadSize > 0) {
            out.insert(out.end(), message.payload, message.payload + message.payloadSize);
        }
        break;
    default: break;
    }
    return 1;
}

std::vector<uint8_t> RelayCreateMessage()
{
    RelayMessage m;
    m.kind = RELAY_CREATE;
    std::vector<uint8_t> out;
    EncodeRelayMessage(m, out);
    return out;
}

std::vector<uint8_t> RelayJoinMessage(const RelayCode& code)
{
    RelayMessage m;
    m.kind = RELAY_JOIN;
    m.code = code;
    std::vector<uint8_t> out;
    EncodeRelayMessage(m, out);
    return out;
}

std::vector<uint8_t> RelayRejoinMessage(const RelayCode& code, const RelayToken& token)
{
    RelayMessage m;
    m.kind = RELAY_REJOIN;
    m.code = code;
    m.token = token;
    std::vector<uint8_t> out;
    EncodeRelayMessage(m, out);
    return out;
}

std::vector<uint8_t> RelayLeaveMessage(const RelayCode& code)
{
    RelayMessage m;
    m.kind = RELAY_LEAVE;
    m.code = code;
    std::vector<uint8_t> out;
    EncodeRelayMessage(m, out);
    return out;
}

// A payload above RELAY_PAYLOAD_MAX yields an empty vector, which RelayLinkSend ignores. The
// payload is copied into the result, so the caller's buffer may go afterwards.
std::vector<uint8_t> RelayDataMessage(const RelayCode& code, const uint8_t* payload, size_t size)
{
    RelayMessage m;
    m.kind = RELAY_DATA;
    m.code = code;
    m.payload = payload;
    m.payloadSize = size;
    std::vector<uint8_t> out;
    EncodeRelayMessage(m, out);
    return out;
}

// Splits the text into host, optional port and optional path; a missing port or path keeps
// RelayUrl's default. out may be partly filled when 0 is returned.
int32_t ParseRelayUrl(const std::string& text, RelayUrl& out)
{
    out = RelayUrl{};
    const std::string scheme = "ws://";
    if (text.compare(0, scheme.size(), scheme) != 0) return 0;
    const size_t hostStart = scheme.size();
    const size_t slash = text.find('/', hostStart);
    // With "host:81/play" after the scheme, the slash is at 12, so 12 - 5 = 7 characters,
    // "host:81", are taken and the path is "/play".
    const std::string authority =
        text.substr(hostStart, slash == std::string::npos ? std::string::npos : slash - hostStart);
    if (slash != std::string::npos) out.path = text.substr(slash);
    const size_t colon = authority.rfind(':');
    // Without a colon the count is npos, which takes the whole authority as the host.
    out.host = authority.substr(0, colon);
    if (colon != std::string::npos) {
        const std::string port = authority.substr(colon + 1);
        // At most five digits keeps the sum below at 99999 or less, far from overflowing; the
        // range check then refuses what exceeds 65535.
        if (port.empty() || port.size() > 5) return 0;
        int32_t value = 0;
        for (char c : port) {
            if (c < '0' || c > '9') return 0;
            value = value * 10 + (c - '0');
        }
        if (value < 1 || value > 65535) return 0;
        out.port = value;
    }
    if (out.host.empty()) return 0;
    // A query or fragment with no slash before it ends up in the host, and is refused here along
    // with user names, spaces and control characters.
    for (char c : out.host) {
        if (c <= ' ' || c == '/' || c == '@' || c == '?' || c == '#') return 0;
    }
    return 1;
}
