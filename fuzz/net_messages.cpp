// net_messages.cpp — fuzzes the session's message reader and the session behind it: any
// bytes as a message from the other side. A message that reads writes back to the same
// bytes (the layout has one spelling of each message), and a guest session that has had
// the host's hello takes it, advances a frame and answers without touching memory it
// should not, and without rolling back deeper than its ring.
#include <cstring>  // memcmp
#include <vector>   // std::vector

#include "fuzz_util.h"
#include "net/net_messages.h"
#include "net/rollback_session.h"

namespace {

// A guest that heard the host's hello and played a few frames: what a message from
// the other side meets in a game.
OnlineSession& Guest(double& now)
{
    static OnlineSession session;
    static double clock = 0.0;
    if (session.status != SESSION_PLAYING && session.status != SESSION_WAITING &&
        session.status != SESSION_PEER_SILENT) {
        MatchStart start;
        start.mode = MODE_COOP;
        StartOnlineSession(session, start, 1, clock);
        NetMessage m;
        m.kind = NET_HELLO;
        m.hello.rulesDigest = session.rulesDigest;
        m.hello.side = 0;
        std::vector<uint8_t> bytes;
        EncodeNetMessage(m, bytes);
        SessionReceive(session, bytes.data(), bytes.size(), clock);
        m = NetMessage{};
        m.kind = NET_PONG;
        m.ping.sentAt = clock;
        EncodeNetMessage(m, bytes);
        SessionReceive(session, bytes.data(), bytes.size(), clock);
        (void)SessionAdvance(session, OnlinePlayerInput{}, clock);
    }
    now = clock;
    clock += 1.0 / 60.0;
    return session;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static NetMessage m;
    const int32_t got = DecodeNetMessage(data, size, m);
    if (got == NET_DECODE_OK) {
        std::vector<uint8_t> again;
        EncodeNetMessage(m, again);
        FUZZ_CHECK(again.size() == size && memcmp(again.data(), data, size) == 0);
    }
    double now = 0.0;
    OnlineSession& s = Guest(now);
    SessionReceive(s, data, size, now);
    OnlinePlayerInput own;
    own.left = (int32_t)(size & 1);
    (void)SessionAdvance(s, own, now);
    std::vector<uint8_t> out;
    while (SessionTakeOutgoing(s, out)) {
        NetMessage back;
        FUZZ_CHECK(out.size() <= NET_MESSAGE_MAX);
        FUZZ_CHECK(DecodeNetMessage(out.data(), out.size(), back) == NET_DECODE_OK);
    }
    FUZZ_CHECK(s.stats.deepestRollback <= ONLINE_RING_FRAMES);
    FUZZ_CHECK(s.frame - s.otherCount <= ONLINE_RING_FRAMES);
    return 0;
}
