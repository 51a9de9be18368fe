// relay.cpp — rooms, forwarding, the checks and the rate limit (relay.h).
#include "server/relay.h"

#include <cstdio>    // snprintf
#include <iterator>  // std::next

namespace {

// Advances the relay's own state and returns a scrambled copy of it, so each call changes what
// later room codes and tokens will be. The same seed and the same order of calls repeat the same
// codes and tokens.
uint64_t NextRandom(Relay& relay)
{
    // splitmix64: every seed gives a full-period sequence of well-mixed values.
    uint64_t z = (relay.random += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

std::string CodeKey(const RelayCode& code)
{
    return std::string(code.letters, RELAY_CODE_LENGTH);
}

void Send(std::vector<RelayOutput>& out, RelayClientId to, const RelayMessage& message)
{
    RelayOutput o;
    o.to = to;
    EncodeRelayMessage(message, o.bytes);
    out.push_back(std::move(o));
}

void SendError(std::vector<RelayOutput>& out, RelayClientId to, uint8_t reason)
{
    RelayMessage m;
    m.kind = RELAY_ERROR;
    m.reason = reason;
    Send(out, to, m);
}

// message is taken by value so that the room's code can be filled in here without touching the
// caller's copy. A member that is empty, away or gone is skipped silently, so callers may address
// either side without looking at its state first.
void SendToMember(const RelayRoom& room, int32_t side, std::vector<RelayOutput>& out,
                  RelayMessage message)
{
    const RelayMember& member = room.members[side];
    if (member.state != MEMBER_PRESENT) return;
    message.code = room.code;
    Send(out, member.client, message);
}

void SendPeerLeft(const RelayRoom& room, int32_t side, uint8_t reason,
                  std::vector<RelayOutput>& out)
{
    RelayMessage m;
    m.kind = RELAY_PEER_LEFT;
    m.reason = reason;
    SendToMember(room, side, out, m);
}

void SendPaired(const RelayRoom& room, int32_t side, std::vector<RelayOutput>& out)
{
    RelayMessage m;
    m.kind = RELAY_PAIRED;
    m.side = static_cast<uint8_t>(side);
    SendToMember(room, side, out, m);
}

// A member still counts while it is in the room or may come back.
int32_t MemberHolds(const RelayMember& member)
{
    return (member.state == MEMBER_PRESENT || member.state == MEMBER_AWAY) ? 1 : 0;
}

// A place still EMPTY does not hold the room, so a host leaving before a guest came ends it. After
// the erase, the iterator and references into the room are dead, and callers must use neither.
void ForgetRoomIfEmpty(Relay& relay, std::map<std::string, RelayRoom>::iterator it)
{
    if (MemberHolds(it->second.members[0]) || MemberHolds(it->second.members[1])) return;
    relay.rooms.erase(it);
    relay.counters.roomsForgotten++;
}

RelayToken NewToken(Relay& relay)
{
    RelayToken token;
    // One draw supplies the whole token, lowest byte first: byte 0 is bits 0 to 7, byte 1 bits 8
    // to 15. RELAY_TOKEN_LENGTH must therefore stay at 8 or less, since shifting a 64-bit value by
    // 64 is undefined.
    const uint64_t value = NextRandom(relay);
    for (int32_t i = 0; i < RELAY_TOKEN_LENGTH; i++) {
        token.bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    }
    return token;
}

int32_t TokensEqual(const RelayToken& a, const RelayToken& b)
{
    uint8_t diff = 0;
    for (int32_t i = 0; i < RELAY_TOKEN_LENGTH; i++) diff |= a.bytes[i] ^ b.bytes[i];
    return diff == 0 ? 1 : 0;
}

// Takes the client out of its room for good (LEAVE or a cut-off): the other hears why.
void MemberGone(Relay& relay, RelayClientRecord& client, uint8_t reason,
                std::vector<RelayOutput>& out)
{
    if (!client.inRoom) return;
    client.inRoom = 0;
    auto it = relay.rooms.find(client.room);
    if (it == relay.rooms.end()) return;
    RelayRoom& room = it->second;
    // The state changes before ForgetRoomIfEmpty looks at it; left as PRESENT it would keep the
    // room. The news goes out first, because it reads the room that may be erased next.
    room.members[client.side].state = MEMBER_GONE;
    SendPeerLeft(room, 1 - client.side, reason, out);
    ForgetRoomIfEmpty(relay, it);
}

void Create(Relay& relay, RelayClientId id, RelayClientRecord& client,
            std::vector<RelayOutput>& out)
{
    if (client.inRoom) return SendError(out, id, RELAY_REASON_ALREADY_IN);
    if (relay.rooms.size() >= relay.limits.maxRooms) {
        return SendError(out, id, RELAY_REASON_SERVER_FULL);
    }
    RelayCode code;
    // Each letter takes five bits of one draw, letter i starting at bit 5 * i: letter 2 uses bits
    // 10 to 14, a number from 0 to 31. RELAY_CODE_ALPHABET thus needs 32 symbols, and one 64-bit
    // draw covers at most 12 letters. A code already in use is drawn again; after 64 draws the
    // client is told the server is full.
    for (int32_t attempt = 0;; attempt++) {
        if (attempt == 64) return SendError(out, id, RELAY_REASON_SERVER_FULL);
        const uint64_t value = NextRandom(relay);
        for (int32_t i = 0; i < RELAY_CODE_LENGTH; i++) {
            code.letters[i] = RELAY_CODE_ALPHABET[(value >> (5 * i)) & 31];
        }
        if (relay.rooms.count(CodeKey(code)) == 0) break;
    }
    RelayRoom room;
    room.code = code;
    room.members[0].state = MEMBER_PRESENT;
    room.members[0].client = id;
    room.members[0].token = NewToken(relay);
    relay.rooms[CodeKey(code)] = room;
    relay.counters.roomsMade++;
    client.inRoom = 1;
    client.room = CodeKey(code);
    client.side = 0;
    RelayMessage m;
    m.kind = RELAY_ROOM;
    m.code = code;
    m.token = room.members[0].token;
    Send(out, id, m);
}

void Join(Relay& relay, RelayClientId id, RelayClientRecord& client, const RelayMessage& message,
          std::vector<RelayOutput>& out)
{
    if (client.inRoom) return SendError(out, id, RELAY_REASON_ALREADY_IN);
    auto it = relay.rooms.find(CodeKey(message.code));
    if (it == relay.rooms.end()) return SendError(out, id, RELAY_REASON_NO_ROOM);
    RelayRoom& room = it->second;
    // The guest's place is given out once: a guest that is away or has left still blocks it, and
    // an away guest returns through Rejoin instead. A host that is merely away does not stop a
    // guest from joining.
    if (room.members[1].state != MEMBER_EMPTY || room.members[0].state == MEMBER_GONE) {
        return SendError(out, id, RELAY_REASON_ROOM_FULL);
    }
    room.members[1].state = MEMBER_PRESENT;
    room.members[1].client = id;
    room.members[1].token = NewToken(relay);
    client.inRoom = 1;
    client.room = it->first;
    client.side = 1;
    RelayMessage m;
    m.kind = RELAY_JOINED;
    m.code = room.code;
    m.token = room.members[1].token;
    // JOINED goes into out before PAIRED so that the guest has its token when the pairing is
    // announced. If the host is away its PAIRED is skipped, and Rejoin sends it when the host
    // returns.
    Send(out, id, m);
    SendPaired(room, 0, out);
    SendPaired(room, 1, out);
}

void Rejoin(Relay& relay, RelayClientId id, RelayClientRecord& client, const RelayMessage& message,
            std::vector<RelayOutput>& out)
{
    if (client.inRoom) return SendError(out, id, RELAY_REASON_ALREADY_IN);
    auto it = relay.rooms.find(CodeKey(message.code));
    if (it == relay.rooms.end()) return SendError(out, id, RELAY_REASON_NO_ROOM);
    RelayRoom& room = it->second;
    // The token picks the side, and only an AWAY place can be taken back: while the relay still
    // counts the old link as present, the newcomer is refused. A wrong token and an unknown code
    // get the same NO_ROOM.
    for (int32_t side = 0; side < 2; side++) {
        RelayMember& member = room.members[side];
        if (member.state != MEMBER_AWAY || !TokensEqual(member.token, message.token)) continue;
        member.state = MEMBER_PRESENT;
        // Data addresses the member by this id, so it must follow the new link.
        member.client = id;
        client.inRoom = 1;
        client.room = it->first;
        client.side = side;
        const RelayMember& other = room.members[1 - side];
        if (other.state == MEMBER_EMPTY) {
            RelayMessage m;
            m.kind = RELAY_ROOM;
            m.code = room.code;
            m.token = member.token;
            Send(out, id, m);
        } else {
            SendPaired(room, side, out);
            SendPaired(room, 1 - side, out);
        }
        return;
    }
    SendError(out, id, RELAY_REASON_NO_ROOM);
}

void Data(Relay& relay, RelayClientRecord& client, const RelayMessage& message,
          const uint8_t* bytes, size_t size, std::vector<RelayOutput>& out)
{
    if (!client.inRoom) {
        relay.counters.dropped[RELAY_DROP_NOT_IN_ROOM]++;
        return;
    }
    if (CodeKey(message.code) != client.room) {
        relay.counters.dropped[RELAY_DROP_OTHER_ROOM]++;
        return;
    }
    // A client with inRoom set has its place PRESENT, and a room with a present member is not
    // forgotten, so operator[] finds the room here and does not insert a blank one.
    const RelayRoom& room = relay.rooms[client.room];
    const RelayMember& other = room.members[1 - client.side];
    if (other.state != MEMBER_PRESENT) {
        relay.counters.dropped[RELAY_DROP_NO_PEER]++;
        return;
    }
    // The envelope decoded whole and names this room: it goes on as it came.
    RelayOutput o;
    o.to = other.client;
    o.bytes.assign(bytes, bytes + size);
    out.push_back(std::move(o));
    relay.counters.forwarded++;
}

// 1 when the client stays within the limit; counts this message into its window.
int32_t WithinRate(Relay& relay, RelayClientRecord& client, size_t size, double now)
{
    // Windows are fixed, not sliding: one that began at 10.0 still counts a message at 10.9, and a
    // message at 11.0 starts the next. A clock that steps back also starts a new window; otherwise
    // the old one would stay open until the clock caught up.
    if (now - client.windowStart >= 1.0 || now < client.windowStart) {
        client.windowStart = now;
        client.windowMessages = 0;
        client.windowBytes = 0;
    }
    client.windowMessages++;
    client.windowBytes += size;
    // The current message is already counted, and the limits are inclusive: with 240 messages
    // allowed, the 240th passes and the 241st gives 0.
    return (client.windowMessages <= relay.limits.messagesPerSecond &&
            client.windowBytes <= relay.limits.bytesPerSecond)
               ? 1
               : 0;
}

}  // namespace

void InitRelay(Relay& relay, uint64_t seed, const RelayLimits& limits)
{
    relay = Relay{};
    relay.limits = limits;
    relay.random = seed;
}

void RelayConnect(Relay& relay, RelayClientId client, double now)
{
    RelayClientRecord c;
    c.windowStart = now;
    relay.clients[client] = c;
}

void RelayReceive(Relay& relay, RelayClientId id, const uint8_t* bytes, size_t size, double now,
                  std::vector<RelayOutput>& out)
{
    auto found = relay.clients.find(id);
    if (found == relay.clients.end()) return;  // cut off already; its last bytes count for nothing
    RelayClientRecord& client = found->second;
    // The rate is checked before decoding, so malformed and oversized messages use up the
    // allowance too.
    if (!WithinRate(relay, client, size, now)) {
        relay.counters.cutOff++;
        // client refers into the map, so MemberGone must run before the erase. With the record
        // gone, a later RelayDisconnect for this id does nothing, and the place is GONE without a
        // grace time.
        MemberGone(relay, client, RELAY_REASON_FLOODING, out);
        relay.clients.erase(found);
        RelayOutput o;
        o.to = id;
        o.close = 1;
        out.push_back(std::move(o));
        return;
    }
    RelayMessage message;
    const RelayDecodeResult result = DecodeRelayMessage(bytes, size, message);
    if (result == RELAY_DECODE_TOO_LARGE) {
        relay.counters.dropped[RELAY_DROP_TOO_LARGE]++;
        return;
    }
    if (result != RELAY_DECODE_OK) {
        relay.counters.dropped[RELAY_DROP_MALFORMED]++;
        return;
    }
    switch (message.kind) {
    case RELAY_CREATE: Create(relay, id, client, out); break;
    case RELAY_JOIN: Join(relay, id, client, message, out); break;
    case RELAY_REJOIN: Rejoin(relay, id, client, message, out); break;
    case RELAY_DATA: Data(relay, client, message, bytes, size, out); break;
    case RELAY_LEAVE:
        if (!client.inRoom) {
            relay.counters.dropped[RELAY_DROP_NOT_IN_ROOM]++;
        } else if (CodeKey(message.code) != client.room) {
            relay.counters.dropped[RELAY_DROP_OTHER_ROOM]++;
        } else {
            MemberGone(relay, client, RELAY_REASON_LEFT, out);
        }
        break;
    default:
        // The kinds only the server sends mean nothing from a client.
        relay.counters.dropped[RELAY_DROP_MALFORMED]++;
        break;
    }
}

void RelayDisconnect(Relay& relay, RelayClientId id, double now, std::vector<RelayOutput>& out)
{
    auto found = relay.clients.find(id);
    if (found == relay.clients.end()) return;
    RelayClientRecord client = found->second;
    relay.clients.erase(found);
    if (!client.inRoom) return;
    auto it = relay.rooms.find(client.room);
    if (it == relay.rooms.end()) return;
    RelayMember& member = it->second.members[client.side];
    // The room is kept even if both members are now away; RelayTick is what ends it. The token
    // stays in the place for Rejoin to match.
    member.state = MEMBER_AWAY;
    member.awaySince = now;
    RelayMessage m;
    m.kind = RELAY_PEER_AWAY;
    SendToMember(it->second, 1 - client.side, out, m);
}

void RelayTick(Relay& relay, double now, std::vector<RelayOutput>& out)
{
    for (auto it = relay.rooms.begin(); it != relay.rooms.end();) {
        RelayRoom& room = it->second;
        for (int32_t side = 0; side < 2; side++) {
            RelayMember& member = room.members[side];
            // With a grace of 3 seconds, a link lost at 10.0 is still AWAY at 12.9 and GONE at the
            // first tick from 13.0 on. Rejoin looks at the state and not the time, so the place
            // can be taken back until that tick runs.
            if (member.state == MEMBER_AWAY &&
                now - member.awaySince >= relay.limits.graceSeconds) {
                member.state = MEMBER_GONE;
                SendPeerLeft(room, 1 - side, RELAY_REASON_LINK_LOST, out);
            }
        }
        // Taken before the possible erase, which invalidates the erased iterator but no other of a
        // std::map.
        auto next = std::next(it);
        ForgetRoomIfEmpty(relay, it);
        it = next;
    }
}

int32_t RelayHasRoom(const Relay& relay, const RelayCode& code)
{
    return relay.rooms.count(CodeKey(code)) ? 1 : 0;
}

std::string RelayCountersLine(const Relay& relay)
{
    const RelayCounters& c = relay.counters;
    char line[320];
    std::snprintf(line, sizeof line,
                  "rooms=%zu clients=%zu made=%llu forgotten=%llu forwarded=%llu "
                  "dropped: malformed=%llu too_large=%llu other_room=%llu not_in_room=%llu "
                  "no_peer=%llu cut_off=%llu",
                  relay.rooms.size(), relay.clients.size(),
                  static_cast<unsigned long long>(c.roomsMade),
                  static_cast<unsigned long long>(c.roomsForgotten),
                  static_cast<unsigned long long>(c.forwarded),
                  static_cast<unsigned long long>(c.dropped[RELAY_DROP_MALFORMED]),
                  static_cast<unsigned long long>(c.dropped[RELAY_DROP_TOO_LARGE]),
                  static_cast<unsigned long long>(c.dropped[RELAY_DROP_OTHER_ROOM]),
                  static_cast<unsigned long long>(c.dropped[RELAY_DROP_NOT_IN_ROOM]),
                  static_cast<unsigned long long>(c.dropped[RELAY_DROP_NO_PEER]),
                  static_cast<unsigned long long>(c.cutOff));
    return line;
}
