// relay_test.cpp — the relay's envelope and rooms: every kind round-trips, malformed
// envelopes are told from too large ones, and the rooms pair, forward, drop and count,
// cut off a flooding client, keep a dropped link's place for the grace time and forget
// a room once no one is in it.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "net/relay_envelope.h"
#include "server/relay.h"

namespace {

// The list takes ints so that a case can mix plain numbers, kind constants and letters without a
// cast at each one; anything above 255 would lose its high bits here.
std::vector<uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<uint8_t> out;
    for (int v : values) out.push_back(static_cast<uint8_t>(v));
    return out;
}

RelayCode Code(const char* text)
{
    return RelayCodeFromText(text);
}

//----------------------------------------------------------------------------------
// The envelope
//----------------------------------------------------------------------------------
TEST(RelayEnvelope, EveryKindRoundTrips)
{
    // The zero in the middle shows up an encoder that treats the payload as text and stops there.
    const uint8_t payload[3] = {7, 0, 255};
    RelayMessage messages[11];
    const uint8_t kinds[11] = {RELAY_CREATE,    RELAY_ROOM,      RELAY_JOIN,   RELAY_JOINED,
                               RELAY_PAIRED,    RELAY_DATA,      RELAY_REJOIN, RELAY_LEAVE,
                               RELAY_PEER_LEFT, RELAY_PEER_AWAY, RELAY_ERROR};
    // The same fields are filled for all the kinds, though a kind carries just some of them. After
    // decoding, the checks below compare the fields that belong to that kind.
    for (int i = 0; i < 11; i++) {
        RelayMessage& m = messages[i];
        m.kind = kinds[i];
        m.code = Code("K9XZ2");
        // 37 is odd, so the products modulo 256 do not repeat within 256 bytes, and a token that
        // comes back shifted or with bytes swapped differs from this one.
        for (int b = 0; b < RELAY_TOKEN_LENGTH; b++)
            m.token.bytes[b] = static_cast<uint8_t>(b * 37);
        // 1 rather than 0, so a decoder that left the side at zero would fail the check.
        m.side = 1;
        m.reason = RELAY_REASON_LINK_LOST;
        m.payload = payload;
        m.payloadSize = sizeof payload;
        std::vector<uint8_t> bytes;
        ASSERT_EQ(EncodeRelayMessage(m, bytes), 1) << int(kinds[i]);
        RelayMessage back;
        ASSERT_EQ(DecodeRelayMessage(bytes.data(), bytes.size(), back), RELAY_DECODE_OK)
            << int(kinds[i]);
        EXPECT_EQ(back.kind, kinds[i]);
        // A CREATE is sent before its room has a code, and an ERROR's code is not compared, so
        // both are left out here.
        if (kinds[i] != RELAY_CREATE && kinds[i] != RELAY_ERROR) {
            EXPECT_TRUE(RelayCodesEqual(back.code, m.code)) << int(kinds[i]);
        }
        if (kinds[i] == RELAY_ROOM || kinds[i] == RELAY_JOINED || kinds[i] == RELAY_REJOIN) {
            EXPECT_EQ(std::memcmp(back.token.bytes, m.token.bytes, RELAY_TOKEN_LENGTH), 0);
        }
        if (kinds[i] == RELAY_PAIRED) {
            EXPECT_EQ(back.side, 1);
        }
        if (kinds[i] == RELAY_PEER_LEFT || kinds[i] == RELAY_ERROR) {
            EXPECT_EQ(back.reason, RELAY_REASON_LINK_LOST);
        }
        if (kinds[i] == RELAY_DATA) {
            // The size must stop the test when it is wrong: memcmp below reads three bytes from
            // the decoded payload.
            ASSERT_EQ(back.payloadSize, sizeof payload);
            EXPECT_EQ(std::memcmp(back.payload, payload, sizeof payload), 0);
        }
    }
}

// The decoder gives two different failures, and the relay counts them apart, so the rows pin down
// which one wins where an envelope could count as both.
TEST(RelayEnvelope, MalformedAndTooLargeAreTold)
{
    std::vector<uint8_t> fullData(RELAY_PAYLOAD_MAX, 0x55);
    // A DATA envelope puts nine bytes before its payload: version, kind, five code letters and a
    // two-byte length. With a full payload it has to land exactly on the message limit.
    const std::vector<uint8_t> biggest =
        RelayDataMessage(Code("ABCDE"), fullData.data(), fullData.size());
    ASSERT_EQ(biggest.size(), RELAY_MESSAGE_MAX);
    std::vector<uint8_t> overLong = biggest;
    // The length field still states the old size, so this envelope is also inconsistent. The table
    // expects TOO_LARGE, which means the total size has to be judged before the length field.
    overLong.push_back(0);
    // A DATA whose length field says 1201 and whose size fits that length.
    std::vector<uint8_t> payloadOver = Bytes({1, RELAY_DATA, 'A', 'B', 'C', 'D', 'E', 0xB1, 0x04});
    // The length is stored low byte first: 0xB1 + 4 * 256 = 177 + 1024 = 1201. Adding that many
    // bytes makes 1210 in all and keeps the field truthful, so a length mismatch cannot be what
    // gets it refused.
    payloadOver.resize(payloadOver.size() + 1201, 0);
    // Near misses of valid envelopes. The length rows fail in both directions: a stated 3 with one
    // byte following, and a stated 1 with two following. Sides are 0 and 1, so 2 is the first bad
    // one.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        RelayDecodeResult result;
    } cases[] = {
        {"empty", {}, RELAY_DECODE_MALFORMED},
        {"version only", Bytes({1}), RELAY_DECODE_MALFORMED},
        {"wrong version", Bytes({2, RELAY_CREATE}), RELAY_DECODE_MALFORMED},
        {"unknown kind", Bytes({1, 99}), RELAY_DECODE_MALFORMED},
        {"create with a body", Bytes({1, RELAY_CREATE, 0}), RELAY_DECODE_MALFORMED},
        {"join short", Bytes({1, RELAY_JOIN, 'A', 'B', 'C', 'D'}), RELAY_DECODE_MALFORMED},
        {"join with O", Bytes({1, RELAY_JOIN, 'A', 'B', 'O', 'D', 'E'}), RELAY_DECODE_MALFORMED},
        {"join with 1", Bytes({1, RELAY_JOIN, 'A', 'B', '1', 'D', 'E'}), RELAY_DECODE_MALFORMED},
        {"join lower case", Bytes({1, RELAY_JOIN, 'a', 'B', 'C', 'D', 'E'}),
         RELAY_DECODE_MALFORMED},
        {"data without length", Bytes({1, RELAY_DATA, 'A', 'B', 'C', 'D', 'E', 3}),
         RELAY_DECODE_MALFORMED},
        {"data length over its bytes", Bytes({1, RELAY_DATA, 'A', 'B', 'C', 'D', 'E', 3, 0, 9}),
         RELAY_DECODE_MALFORMED},
        {"data length under its bytes", Bytes({1, RELAY_DATA, 'A', 'B', 'C', 'D', 'E', 1, 0, 9, 9}),
         RELAY_DECODE_MALFORMED},
        {"paired side 2", Bytes({1, RELAY_PAIRED, 'A', 'B', 'C', 'D', 'E', 2}),
         RELAY_DECODE_MALFORMED},
        {"the largest data", biggest, RELAY_DECODE_OK},
        {"one byte over the largest", overLong, RELAY_DECODE_TOO_LARGE},
        {"payload over its limit", payloadOver, RELAY_DECODE_TOO_LARGE},
    };
    for (const Case& c : cases) {
        RelayMessage m;
        // For the empty row data() may be null with a size of 0, so the decoder has to look at the
        // size before it reads the version byte.
        EXPECT_EQ(DecodeRelayMessage(c.bytes.data(), c.bytes.size(), m), c.result) << c.what;
    }
    std::vector<uint8_t> out;
    RelayMessage data;
    data.kind = RELAY_DATA;
    data.code = Code("ABCDE");
    data.payload = fullData.data();
    // The size claims one byte more than fullData holds. The encoder therefore has to refuse
    // before it copies, or it would read past the buffer; a refusal also leaves the output empty.
    data.payloadSize = RELAY_PAYLOAD_MAX + 1;
    EXPECT_EQ(EncodeRelayMessage(data, out), 0);
    EXPECT_TRUE(out.empty());
}

TEST(RelayEnvelope, RelayUrls)
{
    // A missing port becomes 80 and a missing path becomes "/", but a colon with no digits after
    // it is refused rather than given the default. Port 70000 is above the 65535 a port can hold,
    // and "8x" shows that digits followed by something else do not count.
    struct Case {
        const char* text;
        int ok;
        const char* host;
        int port;
        const char* path;
    } cases[] = {
        {"ws://127.0.0.1:47920/relay", 1, "127.0.0.1", 47920, "/relay"},
        {"ws://example.test/relay", 1, "example.test", 80, "/relay"},
        {"ws://host:9", 1, "host", 9, "/"},
        {"wss://host:9/relay", 0, "", 0, ""},
        {"http://host/relay", 0, "", 0, ""},
        {"ws://:80/relay", 0, "", 0, ""},
        {"ws://host:/relay", 0, "", 0, ""},
        {"ws://host:70000/relay", 0, "", 0, ""},
        {"ws://host:8x/relay", 0, "", 0, ""},
        {"ws://a b:80/", 0, "", 0, ""},
    };
    for (const Case& c : cases) {
        RelayUrl url;
        ASSERT_EQ(ParseRelayUrl(c.text, url), c.ok) << c.text;
        // The host, port and path of a refused row are fillers and are not compared.
        if (!c.ok) continue;
        EXPECT_EQ(url.host, c.host) << c.text;
        EXPECT_EQ(url.port, c.port) << c.text;
        EXPECT_EQ(url.path, c.path) << c.text;
    }
}

//----------------------------------------------------------------------------------
// The rooms
//----------------------------------------------------------------------------------
struct RelayFixture : ::testing::Test {
    Relay relay;
    // The clock in seconds, moved by hand and passed to the relay, so the grace time and the rates
    // are tested without waiting.
    double now = 100.0;
    // Shared by the direct relay calls and Send. Tests clear it before a direct call whose output
    // they count.
    std::vector<RelayOutput> out;

    // Runs before each test with the default limits. Tests that need other limits call InitRelay
    // again before they pair anyone.
    void SetUp() override { InitRelay(relay, 12345, RelayLimits{}); }

    // Sends bytes from a client and returns what the relay hands back.
    std::vector<RelayOutput> Send(RelayClientId id, const std::vector<uint8_t>& bytes)
    {
        // Cleared first, so the result holds this message's output alone. The caller gets a copy
        // that later sends do not change, while out keeps the same output until the next clear.
        out.clear();
        RelayReceive(relay, id, bytes.data(), bytes.size(), now, out);
        return out;
    }

    // A failed decode is recorded but does not stop the test; the caller then gets the message as
    // the decoder left it.
    static RelayMessage Decoded(const RelayOutput& o)
    {
        RelayMessage m;
        EXPECT_EQ(DecodeRelayMessage(o.bytes.data(), o.bytes.size(), m), RELAY_DECODE_OK);
        return m;
    }

    // Host 1 makes a room, guest 2 joins it; returns the room's code.
    RelayCode Pair(RelayClientId host, RelayClientId guest, RelayToken* hostToken = nullptr,
                   RelayToken* guestToken = nullptr)
    {
        // Both clients are connected before anything is sent. The create and the join also count
        // towards their senders' rates, which the flooding test relies on.
        RelayConnect(relay, host, now);
        RelayConnect(relay, guest, now);
        auto made = Send(host, RelayCreateMessage());
        EXPECT_EQ(made.size(), 1u);
        const RelayMessage room = Decoded(made[0]);
        EXPECT_EQ(room.kind, RELAY_ROOM);
        // The two members get separate tokens, handed out for tests that bring a dropped member
        // back.
        if (hostToken) *hostToken = room.token;
        auto joined = Send(guest, RelayJoinMessage(room.code));
        EXPECT_EQ(joined.size(), 3u);  // JOINED to the guest, PAIRED to both
        // The ASSERT macros return without a value, so they cannot be used in a function that
        // returns a code. The size is checked again here to keep the reads below in bounds.
        if (joined.size() == 3) {
            const RelayMessage j = Decoded(joined[0]);
            EXPECT_EQ(joined[0].to, guest);
            EXPECT_EQ(j.kind, RELAY_JOINED);
            if (guestToken) *guestToken = j.token;
            for (int i = 1; i < 3; i++) {
                const RelayMessage p = Decoded(joined[i]);
                EXPECT_EQ(p.kind, RELAY_PAIRED);
                // The order of the two PAIRED messages is left open: the side is checked against
                // the receiver, 0 for the host and 1 for the guest.
                EXPECT_EQ(p.side, joined[i].to == host ? 0 : 1);
            }
        }
        return room.code;
    }

    // The reason is used directly as the index into the counters, so it must be one of the
    // RELAY_DROP_ values.
    uint64_t Dropped(int32_t reason) const { return relay.counters.dropped[reason]; }
};

// A client in a room may not create another, so each of the 500 rooms needs a client of its own.
TEST_F(RelayFixture, CodesAreFreshAndFreeOfLookAlikes)
{
    std::set<std::string> seen;
    for (RelayClientId id = 1; id <= 500; id++) {
        RelayConnect(relay, id, now);
        auto o = Send(id, RelayCreateMessage());
        ASSERT_EQ(o.size(), 1u);
        const RelayMessage m = Decoded(o[0]);
        ASSERT_EQ(m.kind, RELAY_ROOM);
        // Built with an explicit length, so the letters need no closing zero.
        const std::string code(m.code.letters, RELAY_CODE_LENGTH);
        EXPECT_EQ(code.find_first_of("O0I1"), std::string::npos) << code;
        // insert gives false in second when the code was already there, which is how a repeated
        // code shows.
        EXPECT_TRUE(seen.insert(code).second) << code;
    }
    EXPECT_EQ(relay.rooms.size(), 500u);
}

// Two rooms stand side by side, so data that strayed into the wrong one would show as an extra or
// wrong receiver.
TEST_F(RelayFixture, DataGoesToTheOtherMemberOnly)
{
    const RelayCode a = Pair(1, 2);
    const RelayCode b = Pair(3, 4);
    const uint8_t payload[4] = {1, 2, 3, 4};
    const std::vector<uint8_t> fromHost = RelayDataMessage(a, payload, sizeof payload);
    auto o = Send(1, fromHost);
    ASSERT_EQ(o.size(), 1u);
    EXPECT_EQ(o[0].to, 2u);
    // The relay passes the envelope on unchanged, so the receiver sees the same bytes the sender
    // built.
    EXPECT_EQ(o[0].bytes, fromHost);
    o = Send(2, RelayDataMessage(a, payload, 2));
    ASSERT_EQ(o.size(), 1u);
    EXPECT_EQ(o[0].to, 1u);
    o = Send(4, RelayDataMessage(b, payload, 1));
    ASSERT_EQ(o.size(), 1u);
    EXPECT_EQ(o[0].to, 3u);
    EXPECT_EQ(relay.counters.forwarded, 3u);
}

// These messages are dropped silently: the sender gets no answer and one counter goes up. Requests
// that are well formed but cannot be met get an ERROR instead.
TEST_F(RelayFixture, BadMessagesAreDroppedAndCounted)
{
    const RelayCode a = Pair(1, 2);
    const RelayCode b = Pair(3, 4);
    RelayConnect(relay, 9, now);  // in no room
    const uint8_t payload[2] = {5, 6};
    std::vector<uint8_t> huge(RELAY_MESSAGE_MAX + 1, 0);
    // A valid version and kind leave the size as what is wrong with this message.
    huge[0] = RELAY_VERSION;
    huge[1] = RELAY_DATA;
    std::vector<uint8_t> peerLeft = Bytes({1, RELAY_PEER_LEFT, 0, 0, 0, 0, 0, 0});
    // The code goes after the version and kind bytes. It is the sender's own room, so the row
    // tries a kind that a client may not send, not a wrong code.
    std::memcpy(&peerLeft[2], a.letters, RELAY_CODE_LENGTH);
    struct Case {
        const char* what;
        RelayClientId from;
        std::vector<uint8_t> bytes;
        int32_t counter;
    } cases[] = {
        {"garbage", 1, Bytes({0xde, 0xad, 0xbe, 0xef}), RELAY_DROP_MALFORMED},
        {"a text line", 2, Bytes({'h', 'e', 'l', 'l', 'o'}), RELAY_DROP_MALFORMED},
        {"a server's kind", 1, peerLeft, RELAY_DROP_MALFORMED},
        {"too large", 1, huge, RELAY_DROP_TOO_LARGE},
        {"names another room", 1, RelayDataMessage(b, payload, 2), RELAY_DROP_OTHER_ROOM},
        {"leave of another room", 2, RelayLeaveMessage(b), RELAY_DROP_OTHER_ROOM},
        {"data from outside a room", 9, RelayDataMessage(a, payload, 2), RELAY_DROP_NOT_IN_ROOM},
        {"leave from outside a room", 9, RelayLeaveMessage(a), RELAY_DROP_NOT_IN_ROOM},
    };
    for (const Case& c : cases) {
        // Read anew for each row because the counters add up: three of the rows raise the
        // malformed one.
        const uint64_t before = Dropped(c.counter);
        EXPECT_TRUE(Send(c.from, c.bytes).empty()) << c.what;
        EXPECT_EQ(Dropped(c.counter), before + 1) << c.what;
    }
    EXPECT_EQ(relay.counters.forwarded, 0u);
    EXPECT_EQ(relay.rooms.size(), 2u);  // nothing of it disturbed the rooms
    // And both rooms still forward.
    EXPECT_EQ(Send(1, RelayDataMessage(a, payload, 2)).size(), 1u);
    EXPECT_EQ(Send(4, RelayDataMessage(b, payload, 2)).size(), 1u);
}

// Each refusal answers the sender alone and changes no membership. Client 5 therefore stays
// outside any room, and all rows can share one pairing.
TEST_F(RelayFixture, RefusedRequests)
{
    const RelayCode a = Pair(1, 2);
    RelayConnect(relay, 5, now);
    struct Case {
        const char* what;
        RelayClientId from;
        std::vector<uint8_t> bytes;
        uint8_t reason;
    } cases[] = {
        {"join an unknown room", 5, RelayJoinMessage(Code("ZZZZZ")), RELAY_REASON_NO_ROOM},
        {"join a full room", 5, RelayJoinMessage(a), RELAY_REASON_ROOM_FULL},
        {"create while in a room", 1, RelayCreateMessage(), RELAY_REASON_ALREADY_IN},
        {"join while in a room", 2, RelayJoinMessage(a), RELAY_REASON_ALREADY_IN},
        {"rejoin with no one away", 5, RelayRejoinMessage(a, RelayToken{}), RELAY_REASON_NO_ROOM},
    };
    for (const Case& c : cases) {
        auto o = Send(c.from, c.bytes);
        ASSERT_EQ(o.size(), 1u) << c.what;
        EXPECT_EQ(o[0].to, c.from) << c.what;
        const RelayMessage m = Decoded(o[0]);
        EXPECT_EQ(m.kind, RELAY_ERROR) << c.what;
        EXPECT_EQ(m.reason, c.reason) << c.what;
    }
}

TEST_F(RelayFixture, AFloodingClientIsCutOff)
{
    RelayLimits limits;
    limits.messagesPerSecond = 10;
    limits.bytesPerSecond = 1999;
    // allowed includes the host's create. For bytes, the create is 2 and each envelope 990 + 9 =
    // 999: 2 + 999 = 1001 fits within 1999, but one more makes 2000, a single byte over.
    struct Case {
        const char* what;
        size_t payloadSize;  // each message's
        int allowed;         // messages within one second before the cut
    } cases[] = {
        {"too many messages", 1, 10},
        {"too many bytes", 990, 2},  // 999-byte envelopes: one fits beside the create
    };
    for (const Case& c : cases) {
        // Starts from an empty relay, so ids 1 and 2 can be used again and the counters below hold
        // this case's numbers alone.
        InitRelay(relay, 7, limits);
        const RelayCode a = Pair(1, 2);
        // Pairing cost the host one message and the guest one.
        std::vector<uint8_t> payload(c.payloadSize, 1);
        const std::vector<uint8_t> data = RelayDataMessage(a, payload.data(), payload.size());
        // Starts at 1 for the create. With 10 allowed, the loop sends nine data messages, and the
        // one after the loop is the eleventh.
        int sent = 1;
        for (; sent < c.allowed; sent++) {
            auto o = Send(1, data);
            ASSERT_EQ(o.size(), 1u) << c.what << " message " << sent;
            EXPECT_EQ(o[0].close, 0);
            // Small steps keep the whole burst within one second: nine of them are 0.09 s.
            now += 0.01;
        }
        // The message that breaks the limit is not forwarded. In its place the guest is told that
        // its peer left, and the host gets an output with close set.
        auto o = Send(1, data);
        ASSERT_EQ(o.size(), 2u) << c.what;
        EXPECT_EQ(o[0].to, 2u);
        const RelayMessage left = Decoded(o[0]);
        EXPECT_EQ(left.kind, RELAY_PEER_LEFT);
        EXPECT_EQ(left.reason, RELAY_REASON_FLOODING);
        EXPECT_EQ(o[1].to, 1u);
        EXPECT_EQ(o[1].close, 1);
        EXPECT_EQ(relay.counters.cutOff, 1u) << c.what;
        // What else arrives from it before its link closes counts for nothing.
        EXPECT_TRUE(Send(1, data).empty());
        // One less than allowed, since the create is not forwarded: 9 in the first case, 1 in the
        // second.
        EXPECT_EQ(relay.counters.forwarded, static_cast<uint64_t>(c.allowed - 1));
        // The guest keeps its link, in a room no one else may join; leaving forgets it.
        RelayConnect(relay, 3, now);
        auto refused = Send(3, RelayJoinMessage(a));
        ASSERT_EQ(refused.size(), 1u);
        // The host's place is not freed for others, so the answer is that the room is full, not
        // that it is missing.
        EXPECT_EQ(Decoded(refused[0]).reason, RELAY_REASON_ROOM_FULL);
        Send(2, RelayLeaveMessage(a));
        EXPECT_FALSE(RelayHasRoom(relay, a));
        now += 2.0;
    }
}

// 600 messages are ten times the limit, so this fails if the count is never renewed. The first
// second is the tightest: the create plus 59 data messages make 60, which just reaches the limit
// without passing it.
TEST_F(RelayFixture, APlayerWithinTheRateOverManySecondsStays)
{
    RelayLimits limits;
    limits.messagesPerSecond = 60;
    InitRelay(relay, 7, limits);
    const RelayCode a = Pair(1, 2);
    const uint8_t payload[8] = {};
    for (int frame = 0; frame < 600; frame++) {  // ten seconds at 59 messages a second
        now += 1.0 / 59.0;
        ASSERT_EQ(Send(1, RelayDataMessage(a, payload, sizeof payload)).size(), 1u) << frame;
    }
    EXPECT_EQ(relay.counters.cutOff, 0u);
}

// A place belongs to its token, not to the client id: the guest leaves as 2 and returns as 7.
TEST_F(RelayFixture, ADroppedLinkComesBackWithinTheGraceTime)
{
    RelayToken hostToken, guestToken;
    const RelayCode a = Pair(1, 2, &hostToken, &guestToken);
    out.clear();
    RelayDisconnect(relay, 2, now, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].to, 1u);
    EXPECT_EQ(Decoded(out[0]).kind, RELAY_PEER_AWAY);
    const uint8_t payload[1] = {42};
    // Data for a member who is away is dropped and counted, not kept: the rejoin below brings two
    // PAIRED messages and no data.
    EXPECT_TRUE(Send(1, RelayDataMessage(a, payload, 1)).empty());
    EXPECT_EQ(Dropped(RELAY_DROP_NO_PEER), 1u);

    // Still within the grace time, so the tick has nothing to report.
    now += 2.5;
    out.clear();
    RelayTick(relay, now, out);
    EXPECT_TRUE(out.empty());
    RelayConnect(relay, 7, now);
    // The host's token does not bring back the guest's place.
    EXPECT_EQ(Decoded(Send(7, RelayRejoinMessage(a, hostToken))[0]).kind, RELAY_ERROR);
    auto o = Send(7, RelayRejoinMessage(a, guestToken));
    ASSERT_EQ(o.size(), 2u);
    for (const RelayOutput& p : o) {
        EXPECT_EQ(Decoded(p).kind, RELAY_PAIRED);
        // The returning guest keeps side 1, and the host is told again that it is side 0.
        EXPECT_EQ(Decoded(p).side, p.to == 1 ? 0 : 1);
    }
    o = Send(1, RelayDataMessage(a, payload, 1));
    ASSERT_EQ(o.size(), 1u);
    EXPECT_EQ(o[0].to, 7u);
}

TEST_F(RelayFixture, ALinkAwayPastTheGraceTimeHasLeft)
{
    const RelayCode a = Pair(1, 2);
    out.clear();
    RelayDisconnect(relay, 1, now, out);
    // The two ticks stand on either side of the grace time: 2.9 s after the drop the host is
    // merely away, at 3.1 s it has left.
    now += 2.9;
    out.clear();
    RelayTick(relay, now, out);
    EXPECT_TRUE(out.empty());
    now += 0.2;
    RelayTick(relay, now, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].to, 2u);
    const RelayMessage left = Decoded(out[0]);
    EXPECT_EQ(left.kind, RELAY_PEER_LEFT);
    EXPECT_EQ(left.reason, RELAY_REASON_LINK_LOST);
    EXPECT_TRUE(RelayHasRoom(relay, a));  // the guest is still in it
    out.clear();
    RelayDisconnect(relay, 2, now, out);
    // The host has already left, so there is no one to tell that the guest is away.
    EXPECT_TRUE(out.empty());
    // The guest's own grace time runs from its own drop, so the room lasts until this has passed
    // too.
    now += 3.0;
    RelayTick(relay, now, out);
    EXPECT_FALSE(RelayHasRoom(relay, a));
    EXPECT_TRUE(relay.rooms.empty());
    EXPECT_EQ(relay.counters.roomsForgotten, 1u);
}

TEST_F(RelayFixture, RoomsAreForgottenWhenBothHaveLeft)
{
    struct Case {
        const char* what;
        int hostLeaves;  // 1 LEAVE, 0 link dropped
        int guestLeaves;
    } cases[] = {{"both say leave", 1, 1},
                 {"host leaves, guest's link drops", 1, 0},
                 {"both links drop", 0, 0}};
    RelayClientId id = 10;
    for (const Case& c : cases) {
        // The ids keep rising, so no case meets a client of an earlier one: 10 and 11, then 12 and
        // 13, then 14 and 15.
        const RelayClientId host = id++, guest = id++;
        const RelayCode a = Pair(host, guest);
        out.clear();
        if (c.hostLeaves) {
            Send(host, RelayLeaveMessage(a));
            // Send leaves its output in out, which is what is read here.
            ASSERT_EQ(out.size(), 1u) << c.what;
            EXPECT_EQ(out[0].to, guest);
            EXPECT_EQ(Decoded(out[0]).reason, RELAY_REASON_LEFT);
        } else {
            RelayDisconnect(relay, host, now, out);
        }
        EXPECT_TRUE(RelayHasRoom(relay, a)) << c.what;
        if (c.guestLeaves) {
            Send(guest, RelayLeaveMessage(a));
        } else {
            RelayDisconnect(relay, guest, now, out);
        }
        out.clear();
        // Ticks three seconds ahead without moving now, which ends the grace time of any link
        // dropped above. Where both said leave, nothing is left to wait for.
        RelayTick(relay, now + 3.0, out);
        EXPECT_FALSE(RelayHasRoom(relay, a)) << c.what;
        // The host that left may make a new room at once.
        if (c.hostLeaves) {
            auto o = Send(host, RelayCreateMessage());
            ASSERT_EQ(o.size(), 1u);
            EXPECT_EQ(Decoded(o[0]).kind, RELAY_ROOM) << c.what;
            // Leaves the new room again, or the final check for no rooms would fail.
            Send(host, RelayLeaveMessage(Decoded(o[0]).code));
        }
        now += 10.0;
    }
    EXPECT_TRUE(relay.rooms.empty());
}

// With no guest there is no one to keep the room for, so it goes with the LEAVE itself and needs
// no tick. A later join finds no room rather than a full one.
TEST_F(RelayFixture, AHostAloneThatLeavesTakesTheRoom)
{
    RelayConnect(relay, 1, now);
    const RelayCode a = Decoded(Send(1, RelayCreateMessage())[0]).code;
    Send(1, RelayLeaveMessage(a));
    EXPECT_FALSE(RelayHasRoom(relay, a));
    RelayConnect(relay, 2, now);
    EXPECT_EQ(Decoded(Send(2, RelayJoinMessage(a))[0]).reason, RELAY_REASON_NO_ROOM);
}

}  // namespace
