// net_messages_test.cpp — the session's messages: every kind back bit for bit, and the
// bytes the decoder must refuse (short, long, foreign, another version, out of range).
#include <gtest/gtest.h>

#include <cmath>    // NAN, INFINITY
#include <cstring>  // memcpy
#include <functional>
#include <vector>

#include "net/net_messages.h"

namespace {

// Mixes different periods in i, so neighbouring inputs differ and one decoded into the wrong slot
// shows up. The values must stay inside what the decoder accepts, or the round trip fails on the
// sample itself.
OnlinePlayerInput SomeInput(int32_t i)
{
    OnlinePlayerInput in;
    // Left and right are the two low bits of i: 0 gives neither, 1 left, 2 right, 3 both.
    in.left = i % 2;
    in.right = (i / 2) % 2;
    in.stickX = i % 3 == 0 ? -0.75f : 0.3f;
    in.padSpeedFactor = 1.4f;
    in.pointerValid = i % 5 == 0;
    // A pointer below zero is legal on the wire: i = 0 gives -12.5 and i = 5 gives -7.5. Without a
    // valid pointer the field stays 0.
    in.pointerX = in.pointerValid ? -12.5f + (float)i : 0.0f;
    in.firePressed = i % 7 == 0;
    in.fireHeld = i % 3 == 1;
    in.pause = i == 3;
    in.active = 1;
    return in;
}

// The order matters, since the tests below pick samples by index: 0 hello, 1 full inputs, 2 empty
// inputs, 3 digest, 4 ping, 5 pong, 6 to 8 goodbyes. Add new samples at the end.
std::vector<NetMessage> SampleMessages()
{
    std::vector<NetMessage> all;
    NetMessage m;
    m.kind = NET_HELLO;
    // The two digests differ in every byte, so swapped fields or a wrong byte order cannot pass
    // unnoticed.
    m.hello.rulesDigest = 0x0123456789ABCDEFull;
    m.hello.packChecksum = 0xFEDCBA9876543210ull;
    m.hello.side = 0;
    m.hello.world = 1;
    m.hello.level = 80;
    m.hello.skill = 4;
    m.hello.mode = 2;
    // Each of the three takes two bytes in the message (25 to 30, between the mode at 24 and the
    // option at 31), and 65535 fills such a pair.
    m.hello.random = {1, 65535, 300};
    // The highest option accepted: the refusal test sends 24.
    m.hello.lastPickedOption = 23;
    // A negative value shows that the sign survives the trip.
    m.hello.config.extra_life = -7;
    all.push_back(m);

    m = NetMessage{};
    m.kind = NET_INPUTS;
    // Puts a full batch right under the frame limit: the last input falls on NET_MAX_FRAME - 2,
    // and the sender's frame below is one more.
    m.inputs.firstFrame = NET_MAX_FRAME - 1 - NET_MAX_INPUTS;
    m.inputs.count = NET_MAX_INPUTS;
    for (int32_t i = 0; i < NET_MAX_INPUTS; i++) m.inputs.inputs[i] = SomeInput(i);
    m.inputs.ack = 12345;
    m.inputs.senderFrame = NET_MAX_FRAME - 1;
    all.push_back(m);

    m = NetMessage{};
    m.kind = NET_INPUTS;  // nothing left to send: acks and the frame alone
    m.inputs.firstFrame = 40;
    m.inputs.count = 0;
    m.inputs.ack = 41;
    m.inputs.senderFrame = 42;
    all.push_back(m);

    m = NetMessage{};
    m.kind = NET_DIGEST;
    m.digest.frame = 600;
    // The top and bottom bits are both set, so losing either 32-bit half changes the value.
    m.digest.digest = 0x8000000000000001ull;
    all.push_back(m);

    // Both kinds carry the same body, read from m.ping whichever way the message goes.
    for (int32_t kind : {NET_PING, NET_PONG}) {
        m = NetMessage{};
        m.kind = kind;
        m.ping.sequence = 0xFFFFFFFFu;
        // Has more digits than a float holds, so narrowing it on the way would break the exact
        // comparison.
        m.ping.sentAt = 12345.678901234;
        all.push_back(m);
    }
    for (int32_t reason : {NET_BYE_LEFT, NET_BYE_DESYNC, NET_BYE_INCOMPATIBLE}) {
        m = NetMessage{};
        m.kind = NET_GOODBYE;
        m.goodbyeReason = reason;
        all.push_back(m);
    }
    return all;
}

void ExpectSameInput(const OnlinePlayerInput& a, const OnlinePlayerInput& b, int32_t i)
{
    EXPECT_TRUE(SameOnlineInput(a, b)) << "input " << i;
}

}  // namespace

TEST(NetMessages, EveryKindComesBackAsItWasAndFits)
{
    for (const NetMessage& m : SampleMessages()) {
        std::vector<uint8_t> bytes;
        EncodeNetMessage(m, bytes);
        // The decoder turns away anything longer than NET_MESSAGE_MAX, so an encoder that outgrew
        // it would write messages nobody can read.
        ASSERT_LE(bytes.size(), NET_MESSAGE_MAX) << "kind " << m.kind;
        static NetMessage back;
        // The object is static and shared by all rounds; clearing it keeps a field the decoder
        // forgot from matching on an earlier message's value.
        back = NetMessage{};
        ASSERT_EQ(DecodeNetMessage(bytes.data(), bytes.size(), back), NET_DECODE_OK)
            << "kind " << m.kind;
        ASSERT_EQ(back.kind, m.kind);
        // There is no default: a new kind added to the samples has only its kind checked until it
        // gets a case here.
        switch (m.kind) {
        case NET_HELLO:
            EXPECT_EQ(back.hello.rulesDigest, m.hello.rulesDigest);
            EXPECT_EQ(back.hello.packChecksum, m.hello.packChecksum);
            EXPECT_EQ(back.hello.side, m.hello.side);
            EXPECT_EQ(back.hello.world, m.hello.world);
            EXPECT_EQ(back.hello.level, m.hello.level);
            EXPECT_EQ(back.hello.skill, m.hello.skill);
            EXPECT_EQ(back.hello.mode, m.hello.mode);
            EXPECT_EQ(back.hello.random.a, m.hello.random.a);
            EXPECT_EQ(back.hello.random.b, m.hello.random.b);
            EXPECT_EQ(back.hello.random.c, m.hello.random.c);
            EXPECT_EQ(back.hello.lastPickedOption, m.hello.lastPickedOption);
            // Compares raw bytes, so a field added to GameConfig is covered without a change here.
            EXPECT_EQ(memcmp(&back.hello.config, &m.hello.config, sizeof(GameConfig)), 0);
            break;
        case NET_INPUTS:
            EXPECT_EQ(back.inputs.firstFrame, m.inputs.firstFrame);
            // Stops the test on a wrong count, before the loop compares inputs that were never
            // decoded.
            ASSERT_EQ(back.inputs.count, m.inputs.count);
            for (int32_t i = 0; i < m.inputs.count; i++)
                ExpectSameInput(back.inputs.inputs[i], m.inputs.inputs[i], i);
            EXPECT_EQ(back.inputs.ack, m.inputs.ack);
            EXPECT_EQ(back.inputs.senderFrame, m.inputs.senderFrame);
            break;
        case NET_DIGEST:
            EXPECT_EQ(back.digest.frame, m.digest.frame);
            EXPECT_EQ(back.digest.digest, m.digest.digest);
            break;
        case NET_PING:
        case NET_PONG:
            EXPECT_EQ(back.ping.sequence, m.ping.sequence);
            EXPECT_EQ(back.ping.sentAt, m.ping.sentAt);
            break;
        case NET_GOODBYE: EXPECT_EQ(back.goodbyeReason, m.goodbyeReason); break;
        }
    }
}

TEST(NetMessages, EveryCutAndEveryExtraByteIsRefused)
{
    for (const NetMessage& m : SampleMessages()) {
        std::vector<uint8_t> bytes;
        EncodeNetMessage(m, bytes);
        static NetMessage out;
        // Any refusal will do here, because the code depends on where the cut falls: an empty
        // buffer is NET_DECODE_NOT_OURS, not malformed.
        for (size_t n = 0; n < bytes.size(); n++) {
            EXPECT_NE(DecodeNetMessage(bytes.data(), n, out), NET_DECODE_OK)
                << "kind " << m.kind << " cut to " << n;
        }
        // Expecting "malformed" and not "too large" also means that the longest sample plus one
        // byte still fits in NET_MESSAGE_MAX.
        bytes.push_back(0);
        EXPECT_EQ(DecodeNetMessage(bytes.data(), bytes.size(), out), NET_DECODE_MALFORMED)
            << "kind " << m.kind << " with a byte more";
    }
}

// Each case spoils one thing in a valid message and expects the exact code, so a refusal for
// another reason fails too.
TEST(NetMessages, RefusesForeignLargeAndOutOfRangeBytes)
{
    auto encoded = [](const NetMessage& m) {
        std::vector<uint8_t> b;
        EncodeNetMessage(m, b);
        return b;
    };
    const std::vector<NetMessage> samples = SampleMessages();
    const std::vector<uint8_t> hello = encoded(samples[0]);
    const std::vector<uint8_t> inputs = encoded(samples[1]);
    // Offsets in an inputs message: header 4, first frame 4, count 1, then 13 a frame.
    constexpr size_t FIRST = 4, COUNT = 8, INPUT0 = 9;
    // Copies bytes because the offsets need not be aligned (the first stick is at 10). The float
    // goes in with this machine's byte order, which has to be the message's.
    auto setF32 = [](std::vector<uint8_t>& b, size_t at, float v) { memcpy(&b[at], &v, 4); };
    // The damage works on a copy of base, so cases can share one encoded message.
    struct Case {
        const char* what;
        std::vector<uint8_t> base;
        std::function<void(std::vector<uint8_t>&)> damage;
        int32_t expected;
    };
    const Case cases[] = {
        {"larger than a message", inputs,
         [](std::vector<uint8_t>& b) { b.resize(NET_MESSAGE_MAX + 1, 0); }, NET_DECODE_TOO_LARGE},
        {"nothing", inputs, [](std::vector<uint8_t>& b) { b.clear(); }, NET_DECODE_NOT_OURS},
        {"another magic", inputs, [](std::vector<uint8_t>& b) { b[1] = 'X'; }, NET_DECODE_NOT_OURS},
        {"version 2", inputs, [](std::vector<uint8_t>& b) { b[2] = 2; }, NET_DECODE_VERSION},
        {"version 0 hello", hello, [](std::vector<uint8_t>& b) { b[2] = 0; }, NET_DECODE_VERSION},
        {"unknown kind", inputs, [](std::vector<uint8_t>& b) { b[3] = 7; }, NET_DECODE_MALFORMED},
        {"kind 0", inputs, [](std::vector<uint8_t>& b) { b[3] = 0; }, NET_DECODE_MALFORMED},
        {"65 inputs claimed", inputs, [](std::vector<uint8_t>& b) { b[COUNT] = 65; },
         NET_DECODE_MALFORMED},
        {"a frame number past the limit", inputs,
         [](std::vector<uint8_t>& b) { b[FIRST + 3] = 0x40; }, NET_DECODE_MALFORMED},
        {"an input flag bit 7", inputs, [](std::vector<uint8_t>& b) { b[INPUT0] |= 0x80; },
         NET_DECODE_MALFORMED},
        {"stick beyond 1", inputs, [&](std::vector<uint8_t>& b) { setF32(b, INPUT0 + 1, 1.01f); },
         NET_DECODE_MALFORMED},
        {"stick NaN", inputs, [&](std::vector<uint8_t>& b) { setF32(b, INPUT0 + 1, NAN); },
         NET_DECODE_MALFORMED},
        {"negative steering speed", inputs,
         [&](std::vector<uint8_t>& b) { setF32(b, INPUT0 + 5, -1.0f); }, NET_DECODE_MALFORMED},
        {"pointer at infinity", inputs,
         [&](std::vector<uint8_t>& b) { setF32(b, INPUT0 + 9, INFINITY); }, NET_DECODE_MALFORMED},
        {"pointer far outside", inputs,
         [&](std::vector<uint8_t>& b) { setF32(b, INPUT0 + 9, 5000.0f); }, NET_DECODE_MALFORMED},
        // Hello: header 4, digests 16, then side, world, level, skill, mode.
        {"side 2", hello, [](std::vector<uint8_t>& b) { b[20] = 2; }, NET_DECODE_MALFORMED},
        {"world 2 (the player's own)", hello, [](std::vector<uint8_t>& b) { b[21] = 2; },
         NET_DECODE_MALFORMED},
        {"level 0", hello, [](std::vector<uint8_t>& b) { b[22] = 0; }, NET_DECODE_MALFORMED},
        {"skill 3", hello, [](std::vector<uint8_t>& b) { b[23] = 3; }, NET_DECODE_MALFORMED},
        {"one player's mode", hello, [](std::vector<uint8_t>& b) { b[24] = 0; },
         NET_DECODE_MALFORMED},
        {"option 24", hello, [](std::vector<uint8_t>& b) { b[31] = 24; }, NET_DECODE_MALFORMED},
        {"goodbye reason 3", encoded(samples[6]), [](std::vector<uint8_t>& b) { b[4] = 3; },
         NET_DECODE_MALFORMED},
        {"ping time NaN", encoded(samples[4]),
         [](std::vector<uint8_t>& b) {
             // NAN is a float; the message holds an 8-byte double at offset 8, after the header
             // and the 4-byte sequence.
             const double nan = NAN;
             memcpy(&b[8], &nan, 8);
         },
         NET_DECODE_MALFORMED},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b = c.base;
        c.damage(b);
        static NetMessage out;
        EXPECT_EQ(DecodeNetMessage(b.data(), b.size(), out), c.expected) << c.what;
    }
}

TEST(NetMessages, APeekTellsAnotherBuildFromNoise)
{
    std::vector<uint8_t> b;
    EncodeNetMessage(SampleMessages()[0], b);
    EXPECT_EQ(PeekNetMessageVersion(b.data(), b.size()), NET_MESSAGE_VERSION);
    // Decoding would refuse this version, but the peek still returns the number, which lets a
    // caller tell another build from noise.
    b[2] = 9;
    EXPECT_EQ(PeekNetMessageVersion(b.data(), b.size()), 9);
    // The magic is checked as well: byte 2 still says 9, yet the answer is -1.
    b[0] = 'X';
    EXPECT_EQ(PeekNetMessageVersion(b.data(), b.size()), -1);
    EXPECT_EQ(PeekNetMessageVersion(b.data(), 3), -1);
}
