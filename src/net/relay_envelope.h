// relay_envelope.h — the relay's own messages between a client and korvane_server: a
// small versioned binary envelope around the players' opaque payloads. The relay reads
// nothing inside a payload; the online session's messages carry their own version.
// Pure: the server, both clients and the tests encode and decode through these.
//
// Every message: [version 1 byte][kind 1 byte] then the kind's body, nothing after:
//   CREATE      client -> server  (no body)                    host asks for a room
//   ROOM        server -> client  code[5] token[8]             the host's fresh room
//   JOIN        client -> server  code[5]                      guest asks to enter
//   JOINED      server -> client  code[5] token[8]             the guest is in
//   PAIRED      server -> client  code[5] side[1]              both are in (side 0 host, 1 guest)
//   DATA        both ways         code[5] length[2 LE] payload one player's message
//   REJOIN      client -> server  code[5] token[8]             a lost link comes back
//   LEAVE       client -> server  code[5]                      this player leaves for good
//   PEER_LEFT   server -> client  code[5] reason[1]            the other player is gone
//   PEER_AWAY   server -> client  code[5]                      the other's link dropped (may come back)
//   ERROR       server -> client  reason[1]                    a request was refused
#pragma once

#include <cstddef>  // size_t
#include <cstdint>  // int32_t, uint8_t
#include <string>   // std::string
#include <vector>   // std::vector

constexpr uint8_t RELAY_VERSION = 1;
constexpr int32_t RELAY_CODE_LENGTH = 5;
constexpr int32_t RELAY_TOKEN_LENGTH = 8;
constexpr size_t RELAY_PAYLOAD_MAX = 1200;  // one session message, bytes
// The longest well-formed envelope (a full DATA); anything longer is too large.
constexpr size_t RELAY_MESSAGE_MAX = 2 + RELAY_CODE_LENGTH + 2 + RELAY_PAYLOAD_MAX;

// The room codes' alphabet: capitals and digits without the look-alikes O, 0, I and 1.
constexpr char RELAY_CODE_ALPHABET[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
constexpr int32_t RELAY_CODE_SYMBOLS = sizeof(RELAY_CODE_ALPHABET) - 1;
static_assert(RELAY_CODE_SYMBOLS == 32, "five bits a symbol");

enum RelayKind : uint8_t {
    RELAY_CREATE = 1,
    RELAY_ROOM = 2,
    RELAY_JOIN = 3,
    RELAY_JOINED = 4,
    RELAY_PAIRED = 5,
    RELAY_DATA = 6,
    RELAY_REJOIN = 7,
    RELAY_LEAVE = 8,
    RELAY_PEER_LEFT = 9,
    RELAY_PEER_AWAY = 10,
    RELAY_ERROR = 11,
};

// Why a request was refused (ERROR) or why the other player is gone (PEER_LEFT).
enum RelayReason : uint8_t {
    RELAY_REASON_NONE = 0,
    RELAY_REASON_NO_ROOM = 1,      // JOIN or REJOIN: no such room (or a wrong token)
    RELAY_REASON_ROOM_FULL = 2,    // JOIN: the room has its guest
    RELAY_REASON_ALREADY_IN = 3,   // CREATE or JOIN from a client already in a room
    RELAY_REASON_SERVER_FULL = 4,  // no room left to make
    RELAY_REASON_LEFT = 5,         // PEER_LEFT: the other said LEAVE
    RELAY_REASON_LINK_LOST = 6,    // PEER_LEFT: the other's link stayed down too long
    RELAY_REASON_FLOODING = 7,     // PEER_LEFT: the other was cut off for flooding
};

struct RelayCode {
    char letters[RELAY_CODE_LENGTH] = {};
};
struct RelayToken {
    uint8_t bytes[RELAY_TOKEN_LENGTH] = {};
};

// One decoded envelope. payload points into the decoded bytes (valid while they are).
struct RelayMessage {
    uint8_t kind = 0;
    RelayCode code;
    RelayToken token;
    uint8_t side = 0;
    uint8_t reason = 0;
    const uint8_t* payload = nullptr;
    size_t payloadSize = 0;
};

enum RelayDecodeResult : int32_t {
    RELAY_DECODE_OK = 0,
    RELAY_DECODE_MALFORMED =
        1,  // wrong version or kind, a size that does not fit its kind, a bad code
    RELAY_DECODE_TOO_LARGE =
        2,  // longer than RELAY_MESSAGE_MAX, or a payload over RELAY_PAYLOAD_MAX
};

// Reads one envelope; the whole of bytes must be exactly one message.
RelayDecodeResult DecodeRelayMessage(const uint8_t* bytes, size_t size, RelayMessage& out);

// Writes message as its kind asks (out is replaced). A DATA's payload over
// RELAY_PAYLOAD_MAX is not encoded: the result is 0 and out stays empty.
int32_t EncodeRelayMessage(const RelayMessage& message, std::vector<uint8_t>& out);

// 1 when every letter of the code is of the alphabet.
int32_t RelayCodeValid(const RelayCode& code);
// 1 when both codes are the same.
int32_t RelayCodesEqual(const RelayCode& a, const RelayCode& b);
// The code of five typed characters (lower case taken as upper); letters outside the
// alphabet are kept as they are, so RelayCodeValid tells.
RelayCode RelayCodeFromText(const char* text);

// Short builders of the messages the clients send.
std::vector<uint8_t> RelayCreateMessage();
std::vector<uint8_t> RelayJoinMessage(const RelayCode& code);
std::vector<uint8_t> RelayRejoinMessage(const RelayCode& code, const RelayToken& token);
std::vector<uint8_t> RelayLeaveMessage(const RelayCode& code);
// Empty when the payload is too large.
std::vector<uint8_t> RelayDataMessage(const RelayCode& code, const uint8_t* payload, size_t size);

// The relay's address as the settings give it: ws://HOST:PORT/PATH (the port and path
// may be left out: 80 and /). Returns 0 for anything else.
struct RelayUrl {
    std::string host;
    int32_t port = 80;
    std::string path = "/";
};
int32_t ParseRelayUrl(const std::string& text, RelayUrl& out);
