// net_messages.h — the messages of an online game's session, as the relay carries them
// (opaque payloads inside its own envelope): hello, inputs, digest, ping, pong, goodbye.
// Versioned little-endian binary, at most NET_MESSAGE_MAX bytes each; the decoder takes
// outside bytes and refuses anything short, long, of another version or with a value out
// of range, and never reads past the end.
//
// Layout, every message: "KN", version (u8), kind (u8), then by kind:
//   hello    u64 rules digest, u64 pack checksum, u8 side (0 host, 1 guest), u8 world
//            (0, 1), u8 level (1..80), u8 skill (1, 2, 4), u8 mode (1 co-op, 2 duel),
//            3 x u16 generator words, u16 last picked option, 89 x i32 configuration
//   inputs   u32 first frame, u8 count (0..NET_MAX_INPUTS), count x 13 bytes of input
//            (u8 flags: left, right, pointerValid, firePressed, fireHeld, pause, active
//            from bit 0, bit 7 clear; f32 stickX, f32 padSpeedFactor, f32 pointerX),
//            u32 ack (the other's frames received, in order), u32 sender's frame
//   digest   u32 frame (a confirmed frame: the digest of the match after it), u64 digest
//   ping     u32 sequence, f64 the sender's time (seconds); pong echoes a ping's two
//   goodbye  u8 reason (NET_BYE_*)
// Nothing may follow a message's last field.
#pragma once

#include <cstddef>  // size_t
#include <cstdint>  // int32_t, uint8_t, uint32_t, uint64_t
#include <vector>   // std::vector

#include "base/random.h"       // RandomState
#include "content/config.h"    // GameConfig
#include "net/online_input.h"  // OnlinePlayerInput

//----------------------------------------------------------------------------------
// Defines
//----------------------------------------------------------------------------------
constexpr uint8_t NET_MESSAGE_VERSION = 1;
constexpr size_t NET_MESSAGE_MAX = 1200;  // bytes, any message
constexpr int32_t NET_MAX_INPUTS = 64;    // inputs in one message
constexpr size_t NET_INPUT_BYTES = 13;
constexpr int32_t NET_MAX_FRAME = 1 << 30;  // frame numbers stay below (about 207 days)

enum NetMessageKind : int32_t {
    NET_HELLO = 1,
    NET_INPUTS = 2,
    NET_DIGEST = 3,
    NET_PING = 4,
    NET_PONG = 5,
    NET_GOODBYE = 6,
};

enum NetGoodbyeReason : int32_t {
    NET_BYE_LEFT = 0,          // the player closed the window or left the game
    NET_BYE_DESYNC = 1,        // the sender found a confirmed frame's digests differ
    NET_BYE_INCOMPATIBLE = 2,  // another build: rules, pack or message version differ
};

// Why DecodeNetMessage refused bytes.
enum NetDecodeResult : int32_t {
    NET_DECODE_OK = 0,
    NET_DECODE_TOO_LARGE = 1,  // more than NET_MESSAGE_MAX bytes
    NET_DECODE_NOT_OURS = 2,   // too short for the header, or no "KN"
    NET_DECODE_VERSION = 3,    // another message version
    NET_DECODE_MALFORMED = 4,  // unknown kind, wrong size or a value out of range
};

//----------------------------------------------------------------------------------
// Types
//----------------------------------------------------------------------------------
struct NetHello {
    uint64_t rulesDigest = 0;   // OnlineRulesDigest of the sender's build
    uint64_t packChecksum = 0;  // PackChecksum of the pack of the world (the host's choice)
    int32_t side = 0;           // 0 host, 1 guest
    // The host's choices (the guest sends its own, which are not used).
    int32_t world = 0;
    int32_t level = 1;
    int32_t skill = 2;
    int32_t mode = 1;
    RandomState random;
    int32_t lastPickedOption = 0;
    GameConfig config;
};

struct NetInputs {
    int32_t firstFrame = 0;  // the frame of inputs[0]
    int32_t count = 0;
    OnlinePlayerInput inputs[NET_MAX_INPUTS];
    int32_t ack = 0;          // the other side's frames received, in order
    int32_t senderFrame = 0;  // the frame the sender simulates next (for the time sync)
};

struct NetDigest {
    int32_t frame = 0;
    uint64_t digest = 0;
};

struct NetPing {  // also the pong
    uint32_t sequence = 0;
    double sentAt = 0.0;
};

// One decoded message: kind says which member holds it.
struct NetMessage {
    int32_t kind = 0;
    NetHello hello;
    NetInputs inputs;
    NetDigest digest;
    NetPing ping;
    int32_t goodbyeReason = NET_BYE_LEFT;
};

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// The bytes of a message (out is replaced). The caller keeps values in range (counts
// above NET_MAX_INPUTS are cut); every message fits NET_MESSAGE_MAX.
void EncodeNetMessage(const NetMessage& message, std::vector<uint8_t>& out);

// Reads outside bytes: NET_DECODE_OK with out filled, else a refusal (out may be
// partly written).
int32_t DecodeNetMessage(const uint8_t* bytes, size_t size, NetMessage& out);

// The version byte of bytes that begin as our messages do, -1 otherwise: tells a peer of
// another build from noise.
int32_t PeekNetMessageVersion(const uint8_t* bytes, size_t size);
