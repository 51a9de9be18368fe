// relay_client_web.cpp — the browser's link to the relay (relay_client.h): emscripten's
// WebSocket. Every call and callback runs on the page's main thread (the thread that
// made the socket), between frames, so the queues need no lock.
#include <emscripten/websocket.h>  // emscripten_websocket_*

#include <deque>  // std::deque

#include "net/relay_client.h"
#include "net/relay_envelope.h"  // ParseRelayUrl, RELAY_MESSAGE_MAX

namespace {
constexpr size_t INBOX_MAX = 1024;  // messages kept for a frame that does not take them
}  // namespace

// The callbacks get this record's address as their user pointer, so it must stay at one heap
// address until RelayLinkClose has unhooked them.
struct RelayLinkImpl {
    // Stays 0 when no socket was made; RelayLinkClose then has only the record to free.
    EMSCRIPTEN_WEBSOCKET_T socket = 0;
    RelayLinkState state = RELAY_LINK_CONNECTING;
    std::string reason;
    std::deque<std::vector<uint8_t>> inbox;
};

namespace {

EM_BOOL OnOpen(int, const EmscriptenWebSocketOpenEvent*, void* user)
{
    RelayLinkImpl* impl = static_cast<RelayLinkImpl*>(user);
    // Only a connecting link may open, so an open event cannot revive one already marked closed.
    if (impl->state == RELAY_LINK_CONNECTING) impl->state = RELAY_LINK_OPEN;
    return EM_TRUE;
}

// A full inbox drops the newest message and keeps the older ones in order.
EM_BOOL OnMessage(int, const EmscriptenWebSocketMessageEvent* event, void* user)
{
    RelayLinkImpl* impl = static_cast<RelayLinkImpl*>(user);
    // The relay speaks binary only; a text frame is nothing of ours.
    if (event->isText || impl->inbox.size() >= INBOX_MAX) return EM_TRUE;
    // The bytes are copied because the event's buffer is not ours to keep once the callback
    // returns.
    impl->inbox.emplace_back(event->data, event->data + event->numBytes);
    return EM_TRUE;
}

// Records a reason but leaves the state alone: the link counts as closed only when OnClose runs,
// which then keeps this reason instead of its close code.
EM_BOOL OnError(int, const EmscriptenWebSocketErrorEvent*, void* user)
{
    RelayLinkImpl* impl = static_cast<RelayLinkImpl*>(user);
    if (impl->state != RELAY_LINK_CLOSED && impl->reason.empty()) impl->reason = "link error";
    return EM_TRUE;
}

EM_BOOL OnClose(int, const EmscriptenWebSocketCloseEvent* event, void* user)
{
    RelayLinkImpl* impl = static_cast<RelayLinkImpl*>(user);
    impl->state = RELAY_LINK_CLOSED;
    if (impl->reason.empty()) {
        // With no earlier error the close code is all there is to tell, for example "link closed
        // (1006)".
        impl->reason = std::string("link closed (") + std::to_string(event->code) + ")";
    }
    return EM_TRUE;
}

}  // namespace

void RelayLinkConnect(RelayLink& link, const std::string& url)
{
    RelayLinkClose(link);
    link.impl = new RelayLinkImpl;
    RelayLinkImpl& impl = *link.impl;
    RelayUrl parsed;
    if (!ParseRelayUrl(url, parsed) || !emscripten_websocket_is_supported()) {
        // The record is kept after a refusal, since RelayLinkStatus would report IDLE and
        // RelayLinkReason nothing without it.
        impl.state = RELAY_LINK_CLOSED;
        impl.reason = "not a relay address: " + url;
        return;
    }
    EmscriptenWebSocketCreateAttributes attributes;
    emscripten_websocket_init_create_attributes(&attributes);
    attributes.url = url.c_str();
    attributes.protocols = nullptr;
    attributes.createOnMainThread = EM_TRUE;
    const EMSCRIPTEN_WEBSOCKET_T socket = emscripten_websocket_new(&attributes);
    // Zero or a negative value is a failure, not a handle, so it is never stored in the record.
    if (socket <= 0) {
        impl.state = RELAY_LINK_CLOSED;
        impl.reason = "cannot open a WebSocket";
        return;
    }
    impl.socket = socket;
    // Events are delivered only after this code returns to the browser's event loop, so hooking
    // the callbacks after creation misses none.
    emscripten_websocket_set_onopen_callback(socket, &impl, OnOpen);
    emscripten_websocket_set_onmessage_callback(socket, &impl, OnMessage);
    emscripten_websocket_set_onerror_callback(socket, &impl, OnError);
    emscripten_websocket_set_onclose_callback(socket, &impl, OnClose);
}

void RelayLinkSend(RelayLink& link, const uint8_t* bytes, size_t size)
{
    // Messages sent while still connecting are dropped, not held back, so the caller has to wait
    // for RELAY_LINK_OPEN.
    if (!link.impl || link.impl->state != RELAY_LINK_OPEN) return;
    if (size == 0 || size > RELAY_MESSAGE_MAX) return;
    emscripten_websocket_send_binary(link.impl->socket, const_cast<uint8_t*>(bytes),
                                     static_cast<uint32_t>(size));
}

int32_t RelayLinkReceive(RelayLink& link, std::vector<uint8_t>& message)
{
    if (!link.impl || link.impl->inbox.empty()) return 0;
    message = std::move(link.impl->inbox.front());
    link.impl->inbox.pop_front();
    return 1;
}

RelayLinkState RelayLinkStatus(const RelayLink& link)
{
    return link.impl ? link.impl->state : RELAY_LINK_IDLE;
}

std::string RelayLinkReason(const RelayLink& link)
{
    return link.impl ? link.impl->reason : std::string();
}

// Unhooks, closes and deletes the socket before freeing the record. Clearing impl makes a second
// call harmless, which RelayLinkConnect relies on when it closes a link that was never made.
void RelayLinkClose(RelayLink& link)
{
    if (!link.impl) return;
    if (link.impl->socket > 0) {
        // No callback may reach the record once it is gone.
        emscripten_websocket_set_onopen_callback(link.impl->socket, nullptr, nullptr);
        emscripten_websocket_set_onmessage_callback(link.impl->socket, nullptr, nullptr);
        emscripten_websocket_set_onerror_callback(link.impl->socket, nullptr, nullptr);
        emscripten_websocket_set_onclose_callback(link.impl->socket, nullptr, nullptr);
        // 1000 is the WebSocket standard's code for a normal closure.
        emscripten_websocket_close(link.impl->socket, 1000, "left");
        emscripten_websocket_delete(link.impl->socket);
    }
    delete link.impl;
    link.impl = nullptr;
}
