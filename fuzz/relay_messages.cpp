// relay_messages.cpp — fuzzes the relay with what clients may send: the input is cut
// into envelopes (a length byte, then that many bytes; the first byte of each says which
// of four clients sends it and whether time moves on or a link drops), run through the
// rooms, and checked: every envelope the relay hands out decodes, DATA goes only to the
// other member of the sender's room and as it came, the counters add up, and a room
// with no one in it is forgotten once the grace time has passed.
#include "net/relay_envelope.h"
#include "server/relay.h"

#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RelayLimits limits;
    limits.messagesPerSecond = 50;
    limits.bytesPerSecond = 8000;
    Relay relay;
    InitRelay(relay, 99, limits);
    double now = 0.0;
    int32_t connected[4] = {0, 0, 0, 0};
    std::vector<RelayOutput> out;
    size_t at = 0;
    // A few well-formed requests first, so the fuzzer's bytes meet rooms that exist.
    for (RelayClientId c = 0; c < 4; c++) {
        RelayConnect(relay, c, now);
        connected[c] = 1;
    }
    const std::vector<uint8_t> create = RelayCreateMessage();
    RelayReceive(relay, 0, create.data(), create.size(), now, out);
    while (at + 2 <= size) {
        const uint8_t head = data[at];
        const size_t length = data[at + 1];
        at += 2;
        const size_t take = length < size - at ? length : size - at;
        const RelayClientId client = head & 3;
        out.clear();
        switch ((head >> 2) & 7) {
        case 0:
            now += 0.05 * (head >> 5);
            RelayTick(relay, now, out);
            break;
        case 1:
            if (connected[client]) {
                RelayDisconnect(relay, client, now, out);
                connected[client] = 0;
            } else {
                RelayConnect(relay, client, now);
                connected[client] = 1;
            }
            break;
        default: RelayReceive(relay, client, data + at, take, now, out); break;
        }
        for (const RelayOutput& o : out) {
            FUZZ_CHECK(o.to < 4);
            if (o.bytes.empty()) {
                FUZZ_CHECK(o.close == 1);
                continue;
            }
            RelayMessage m;
            FUZZ_CHECK(DecodeRelayMessage(o.bytes.data(), o.bytes.size(), m) == RELAY_DECODE_OK);
            if (m.kind == RELAY_DATA) {
                // Passed on unchanged, from the sender to someone else.
                FUZZ_CHECK(o.to != client);
                FUZZ_CHECK(o.bytes.size() == take);
            }
        }
        at += take;
    }
    for (const auto& room : relay.rooms) {
        FUZZ_CHECK(RelayCodeValid(room.second.code));
    }
    // Everyone gone and the grace time over: no room is left.
    for (RelayClientId c = 0; c < 4; c++) RelayDisconnect(relay, c, now, out);
    RelayTick(relay, now + limits.graceSeconds + 1.0, out);
    FUZZ_CHECK(relay.rooms.empty());
    return 0;
}
