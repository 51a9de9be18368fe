// relay_client.h — the game's link to korvane_server: one WebSocket that carries the
// relay's envelopes (relay_envelope.h). Two implementations behind these functions: the
// desktop's (relay_client.cpp: Boost.Beast on a thread of its own, the messages passed
// through queues under a mutex) and the browser's (relay_client_web.cpp: emscripten's
// WebSocket, called from the main thread). No call waits for the network: the frame
// sends and takes what is there, and reads the link's state.
#pragma once

#include <cstddef>  // size_t
#include <cstdint>  // int32_t, uint8_t
#include <string>   // std::string
#include <vector>   // std::vector

enum RelayLinkState : int32_t {
    RELAY_LINK_IDLE = 0,    // never connected
    RELAY_LINK_CONNECTING,  // the handshake is under way
    RELAY_LINK_OPEN,
    RELAY_LINK_CLOSED,  // by either side or by a failure: RelayLinkReason says why
};

struct RelayLinkImpl;  // the implementation's record (its thread, socket and queues)

// One link; made closed (IDLE). The owner calls RelayLinkClose before it goes.
struct RelayLink {
    RelayLinkImpl* impl = nullptr;
};

// Starts connecting to url (ws://HOST:PORT/PATH); a link already open is closed first.
// A url that does not parse closes the link at once with the reason.
void RelayLinkConnect(RelayLink& link, const std::string& url);

// Queues one binary message; dropped unless the link is open.
void RelayLinkSend(RelayLink& link, const uint8_t* bytes, size_t size);
inline void RelayLinkSend(RelayLink& link, const std::vector<uint8_t>& bytes)
{
    RelayLinkSend(link, bytes.data(), bytes.size());
}

// The oldest message received and not yet taken: 1 and message filled, or 0.
int32_t RelayLinkReceive(RelayLink& link, std::vector<uint8_t>& message);

RelayLinkState RelayLinkStatus(const RelayLink& link);
// Why the link closed (empty while it has not).
std::string RelayLinkReason(const RelayLink& link);

// Closes the link and frees what it held; the link is IDLE afterwards. On the desktop
// the network thread is told to stop and joined (it never blocks for long: the socket
// is closed under it).
void RelayLinkClose(RelayLink& link);
