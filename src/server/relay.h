// relay.h — the relay's rooms, without sockets or a clock: korvane_server's sessions hand
// it each client's arrival, envelopes and departure with the time, and send what it hands
// back. A host asks for a room and gets a fresh code; a guest joins by the code; from
// then on each one's DATA reaches the other and no one else. The relay keeps no game
// state: a payload is passed on unread.
//
// What a client sends is checked before anything is done with it: a message that does
// not parse, is too large, names another room or comes from a client in no room is
// dropped and counted by reason, and a client over the rate limit (messages or bytes in
// one second) is cut off. A member whose link drops keeps its place for a grace time
// (RelayLimits.graceSeconds) and may come back with the room's token (REJOIN); after
// it, or after a LEAVE, the other is told. A room is forgotten when neither member is
// in it or coming back.
#pragma once

#include <cstddef>        // size_t
#include <cstdint>        // int32_t, uint64_t
#include <map>            // std::map
#include <string>         // std::string
#include <unordered_map>  // std::unordered_map
#include <vector>         // std::vector

#include "net/relay_envelope.h"  // RelayCode, RelayToken, RelayMessage

using RelayClientId = uint64_t;

struct RelayLimits {
    int32_t messagesPerSecond = 240;     // a session sends about one a display frame
    size_t bytesPerSecond = 256 * 1024;  // counted over the envelopes received
    double graceSeconds = 3.0;           // how long a dropped link keeps its place
    size_t maxRooms = 10000;
};

enum RelayDrop : int32_t {
    RELAY_DROP_MALFORMED = 0,  // does not parse (or is a kind only the server sends)
    RELAY_DROP_TOO_LARGE,      // over RELAY_MESSAGE_MAX, or a payload over RELAY_PAYLOAD_MAX
    RELAY_DROP_OTHER_ROOM,     // names a room the client is not in
    RELAY_DROP_NOT_IN_ROOM,    // DATA or LEAVE from a client in no room
    RELAY_DROP_NO_PEER,        // DATA while the other member is not there (yet, or for now)
    RELAY_DROP_COUNT,
};

struct RelayCounters {
    uint64_t dropped[RELAY_DROP_COUNT] = {};
    uint64_t forwarded = 0;  // DATA passed to the other member
    uint64_t cutOff = 0;     // clients cut off for flooding
    uint64_t roomsMade = 0;
    uint64_t roomsForgotten = 0;
};

// What the caller must do: send bytes to a client, then close its link when close is 1.
struct RelayOutput {
    RelayClientId to = 0;
    std::vector<uint8_t> bytes;  // may be empty with close
    int32_t close = 0;
};

enum RelayMemberState : int32_t {
    MEMBER_EMPTY = 0,  // the guest's place before a guest came
    MEMBER_PRESENT,
    MEMBER_AWAY,  // the link dropped at awaySince; REJOIN within the grace time comes back
    MEMBER_GONE,  // left, cut off, or away past the grace time
};

struct RelayMember {
    int32_t state = MEMBER_EMPTY;
    RelayClientId client = 0;  // with MEMBER_PRESENT
    double awaySince = 0.0;    // seconds, with MEMBER_AWAY
    RelayToken token;
};

struct RelayRoom {
    RelayCode code;
    RelayMember members[2];  // 0 the host, 1 the guest
};

struct RelayClientRecord {
    int32_t inRoom = 0;
    std::string room;          // the room's code, with inRoom
    int32_t side = 0;          // 0 host, 1 guest
    double windowStart = 0.0;  // the rate limit's one-second window
    int32_t windowMessages = 0;
    size_t windowBytes = 0;
};

struct Relay {
    RelayLimits limits;
    std::map<std::string, RelayRoom> rooms;  // by code
    std::unordered_map<RelayClientId, RelayClientRecord> clients;
    RelayCounters counters;
    uint64_t random = 0;  // splitmix64 state for codes and tokens
};

// A relay with no room; seed gives the codes and tokens (korvane_server seeds it from
// the system's entropy, the tests with a fixed number).
void InitRelay(Relay& relay, uint64_t seed, const RelayLimits& limits);

// A client's link opened at now (seconds).
void RelayConnect(Relay& relay, RelayClientId client, double now);

// One envelope from a client. Appends what to send (and whom to cut off) to out.
void RelayReceive(Relay& relay, RelayClientId client, const uint8_t* bytes, size_t size, double now,
                  std::vector<RelayOutput>& out);

// A client's link closed (by it, by the network or after a cut-off). Its place in its
// room waits for the grace time; the other member hears PEER_AWAY.
void RelayDisconnect(Relay& relay, RelayClientId client, double now, std::vector<RelayOutput>& out);

// Time passes: members away past the grace time are gone (the other hears PEER_LEFT),
// and rooms with no one left are forgotten. The server calls it a few times a second.
void RelayTick(Relay& relay, double now, std::vector<RelayOutput>& out);

// 1 when a room of that code exists.
int32_t RelayHasRoom(const Relay& relay, const RelayCode& code);

// One line of the counters, for the server's log.
std::string RelayCountersLine(const Relay& relay);
