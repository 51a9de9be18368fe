// relay_client.cpp — the desktop's link to the relay (relay_client.h): a Boost.Beast
// WebSocket run by one io_context on a thread of its own. The frame's calls only touch
// the queues and the state under the mutex, and post the writes to that thread.
#include "net/relay_client.h"

#include <boost/asio/connect.hpp>       // async_connect
#include <boost/asio/ip/tcp.hpp>        // tcp::resolver
#include <boost/asio/post.hpp>          // post
#include <boost/asio/steady_timer.hpp>  // steady_timer
#include <boost/beast/core.hpp>         // flat_buffer
#include <boost/beast/websocket.hpp>    // websocket::stream
#include <chrono>                       // seconds
#include <deque>                        // std::deque
#include <mutex>                        // std::mutex, std::lock_guard
#include <thread>                       // std::thread

#include "net/relay_envelope.h"  // ParseRelayUrl, RELAY_MESSAGE_MAX

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using ErrorCode = beast::error_code;

namespace {
constexpr auto CONNECT_TIME = std::chrono::seconds(5);  // resolve, TCP and handshake
constexpr size_t READ_LIMIT = 16 * 1024;  // the relay never sends more than one envelope
constexpr size_t INBOX_MAX = 1024;        // messages kept for a frame that does not take them
// A closing link's last messages (the goodbye, the leave) get this long to go out.
constexpr auto FLUSH_TIME = std::chrono::milliseconds(250);
}  // namespace

struct RelayLinkImpl {
    asio::io_context io{1};
    tcp::resolver resolver{io};
    websocket::stream<tcp::socket> ws{io};
    asio::steady_timer connectTimer{io};
    beast::flat_buffer buffer;
    RelayUrl url;
    std::thread thread;

    // Shared with the frame, under mutex.
    std::mutex mutex;
    RelayLinkState state = RELAY_LINK_CONNECTING;
    std::string reason;
    std::deque<std::vector<uint8_t>> inbox;

    // The network thread's own.
    std::deque<std::vector<uint8_t>> outbox;
    int32_t open = 0;
    int32_t closing = 0;  // RelayLinkClose: what is queued goes out, then the socket closes

    // Ends everything on the network thread, at once: the thread's run returns.
    void Shut()
    {
        ErrorCode ignored;
        connectTimer.cancel();
        resolver.cancel();
        ws.next_layer().shutdown(tcp::socket::shutdown_both, ignored);
        ws.next_layer().close(ignored);
        io.stop();
    }

    void Fail(const char* what, const ErrorCode& ec)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (state == RELAY_LINK_CLOSED) return;
        state = RELAY_LINK_CLOSED;
        reason = std::string(what) + (ec ? ": " + ec.message() : std::string());
        open = 0;
    }

    void Start()
    {
        resolver.async_resolve(url.host, std::to_string(url.port),
                               [this](ErrorCode ec, tcp::resolver::results_type results) {
                                   if (ec) return Fail("address not found", ec);
                                   asio::async_connect(ws.next_layer(), results,
                                                       [this](ErrorCode ec, const tcp::endpoint&) {
                                                           if (ec)
                                                               return Fail("cannot connect", ec);
                                                           Handshake();
                                                       });
                               });
        // Resolving, connecting and the handshake together get CONNECT_TIME; then the
        // socket is closed under them and they fail.
        connectTimer.expires_after(CONNECT_TIME);
        connectTimer.async_wait([this](ErrorCode ec) {
            if (ec || open) return;
            resolver.cancel();
            ErrorCode ignored;
            ws.next_layer().close(ignored);
            Fail("no answer from the relay", ErrorCode());
        });
    }

    void Handshake()
    {
        const std::string host = url.host + ":" + std::to_string(url.port);
        ws.async_handshake(host, url.path, [this](ErrorCode ec) {
            if (ec) return Fail("handshake refused", ec);
            connectTimer.cancel();
            ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
            ws.read_message_max(READ_LIMIT);
            ws.binary(true);
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (state == RELAY_LINK_CLOSED) return;
                state = RELAY_LINK_OPEN;
            }
            open = 1;
            Read();
            if (!outbox.empty()) WriteNext();
        });
    }

    void Read()
    {
        ws.async_read(buffer, [this](ErrorCode ec, size_t) {
            if (ec) return Fail("link closed", ec);
            const auto data = buffer.cdata();
            const uint8_t* p = static_cast<const uint8_t*>(data.data());
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (inbox.size() < INBOX_MAX) inbox.emplace_back(p, p + data.size());
            }
            buffer.consume(buffer.size());
            Read();
        });
    }

    // On the network thread: one message joins the outbox, written in order.
    void Queue(std::vector<uint8_t> bytes)
    {
        if (!open) return;
        outbox.push_back(std::move(bytes));
        if (outbox.size() == 1) WriteNext();
    }

    void WriteNext()
    {
        ws.async_write(asio::buffer(outbox.front()), [this](ErrorCode ec, size_t) {
            if (ec) return Fail("link closed", ec);
            outbox.pop_front();
            if (!outbox.empty()) {
                WriteNext();
            } else if (closing) {
                Shut();
            }
        });
    }
};

void RelayLinkConnect(RelayLink& link, const std::string& url)
{
    RelayLinkClose(link);
    link.impl = new RelayLinkImpl;
    RelayLinkImpl& impl = *link.impl;
    if (!ParseRelayUrl(url, impl.url)) {
        impl.state = RELAY_LINK_CLOSED;
        impl.reason = "not a relay address: " + url;
        return;
    }
    impl.Start();
    impl.thread = std::thread([&impl] {
        ErrorCode ignored;
        impl.io.run(ignored);
    });
}

void RelayLinkSend(RelayLink& link, const uint8_t* bytes, size_t size)
{
    if (!link.impl || size == 0 || size > RELAY_MESSAGE_MAX) return;
    RelayLinkImpl* impl = link.impl;
    std::vector<uint8_t> message(bytes, bytes + size);
    asio::post(impl->io,
               [impl, message = std::move(message)]() mutable { impl->Queue(std::move(message)); });
}

int32_t RelayLinkReceive(RelayLink& link, std::vector<uint8_t>& message)
{
    if (!link.impl) return 0;
    std::lock_guard<std::mutex> lock(link.impl->mutex);
    if (link.impl->inbox.empty()) return 0;
    message = std::move(link.impl->inbox.front());
    link.impl->inbox.pop_front();
    return 1;
}

RelayLinkState RelayLinkStatus(const RelayLink& link)
{
    if (!link.impl) return RELAY_LINK_IDLE;
    std::lock_guard<std::mutex> lock(link.impl->mutex);
    return link.impl->state;
}

std::string RelayLinkReason(const RelayLink& link)
{
    if (!link.impl) return std::string();
    std::lock_guard<std::mutex> lock(link.impl->mutex);
    return link.impl->reason;
}

void RelayLinkClose(RelayLink& link)
{
    if (!link.impl) return;
    RelayLinkImpl* impl = link.impl;
    if (impl->thread.joinable()) {
        // The socket closes on its own thread once the messages queued before this call
        // are written (or FLUSH_TIME has passed); stopping the context then ends the
        // thread, whatever it was waiting for.
        asio::post(impl->io, [impl] {
            impl->closing = 1;
            if (!impl->open || impl->outbox.empty()) return impl->Shut();
            impl->connectTimer.expires_after(FLUSH_TIME);
            impl->connectTimer.async_wait([impl](ErrorCode ec) {
                if (!ec) impl->Shut();
            });
        });
        impl->thread.join();
    }
    delete impl;
    link.impl = nullptr;
}
