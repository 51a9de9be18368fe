// server_main.cpp — korvane_server: the relay of online play. It listens on one address
// and port (127.0.0.1 unless told otherwise), reads each connection's HTTP request and
// routes it by path: a WebSocket upgrade at /relay becomes a relay client (relay.h does
// the rooms), anything else gets a plain HTTP answer, which is where later services of
// this program will sit. One io_context on one thread runs every connection; the relay
// itself is called only from that thread, so it needs no lock.
//
// The log (stderr) says when it listens, each client's arrival and departure, each
// room's pairing, who was cut off, and the relay's counters every few seconds when they
// changed. SIGTERM or SIGINT stops it cleanly: the listener closes, every link is
// closed, and the last counters are logged.
#include <boost/asio/ip/tcp.hpp>        // tcp::acceptor, tcp::socket, tcp::endpoint
#include <boost/asio/signal_set.hpp>    // signal_set
#include <boost/asio/steady_timer.hpp>  // steady_timer
#include <boost/beast/core.hpp>         // flat_buffer
#include <boost/beast/http.hpp>         // http::request, http::async_read, http::response
#include <boost/beast/websocket.hpp>    // websocket::stream, is_upgrade
#include <chrono>                       // steady_clock
#include <csignal>                      // SIGINT, SIGTERM
#include <cstdio>                       // fprintf, stderr
#include <cstdlib>                      // strtol
#include <cstring>                      // strcmp
#include <deque>                        // std::deque
#include <memory>                       // std::shared_ptr, std::enable_shared_from_this
#include <optional>                     // std::optional
#include <random>                       // std::random_device
#include <string>                       // std::string
#include <unordered_map>                // std::unordered_map
#include <vector>                       // std::vector

#include "net/relay_envelope.h"  // RELAY_MESSAGE_MAX
#include "server/relay.h"        // Relay, RelayReceive, RelayTick

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using ErrorCode = beast::error_code;

namespace {

//----------------------------------------------------------------------------------
// Tuning
//----------------------------------------------------------------------------------
constexpr const char* RELAY_PATH = "/relay";
constexpr int32_t DEFAULT_PORT = 47920;
// Frames above this are refused by the WebSocket layer itself and the link closed;
// between RELAY_MESSAGE_MAX and this they reach the relay, which drops and counts them.
constexpr size_t READ_LIMIT = 16 * 1024;
constexpr size_t REQUEST_LIMIT = 8 * 1024;  // the HTTP request that opens a link
constexpr int32_t SEND_QUEUE_MAX = 256;     // messages waiting for a slow reader: then cut off
constexpr auto HANDSHAKE_TIME = std::chrono::seconds(10);
constexpr auto IDLE_TIME = std::chrono::seconds(10);
constexpr auto TICK_TIME = std::chrono::milliseconds(250);
constexpr double COUNTERS_LOG_SECONDS = 10.0;

const char* HELP_TEXT =
    "korvane_server - the relay of Korvane's online play\n"
    "\n"
    "Usage: korvane_server [--address ADDR] [--port PORT]\n"
    "\n"
    "  --address ADDR  the address to listen on (default 127.0.0.1)\n"
    "  --port PORT     the TCP port (default 47920; 0 takes a free one, logged)\n"
    "  --help          this text\n"
    "\n"
    "Clients open a WebSocket at ws://ADDR:PORT/relay. The first line on stdout is\n"
    "\"listening on ADDR:PORT\" with the port in use. SIGTERM or SIGINT stops it.\n";

double Now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

class RelaySession;

// What every connection shares: the relay and the live links by client id.
struct Server {
    asio::io_context io{1};
    tcp::acceptor acceptor{io};
    Relay relay;
    std::unordered_map<RelayClientId, std::weak_ptr<RelaySession>> links;
    RelayClientId nextId = 1;
    int32_t stopping = 0;
    std::string lastCounters;
    double lastCountersAt = 0.0;
};

void Dispatch(Server& server, std::vector<RelayOutput>& out);

//----------------------------------------------------------------------------------
// A relay client: one WebSocket, its reads fed to the relay, its writes queued
//----------------------------------------------------------------------------------
class RelaySession : public std::enable_shared_from_this<RelaySession> {
public:
    RelaySession(Server& server, tcp::socket socket) : server_(server), ws_(std::move(socket)) {}

    void Start(http::request<http::string_body> request)
    {
        id_ = server_.nextId++;
        // A link that answers nothing (not even the pings sent at half that time) for
        // IDLE_TIME is closed, so a machine gone without a word frees its place.
        websocket::stream_base::timeout timeout;
        timeout.handshake_timeout = HANDSHAKE_TIME;
        timeout.idle_timeout = IDLE_TIME;
        timeout.keep_alive_pings = true;
        ws_.set_option(timeout);
        ws_.read_message_max(READ_LIMIT);
        ws_.binary(true);
        ws_.async_accept(request,
                         [self = shared_from_this()](ErrorCode ec) { self->Accepted(ec); });
    }

    void Send(const std::vector<uint8_t>& bytes)
    {
        if (closing_) return;
        if (static_cast<int32_t>(queue_.size()) >= SEND_QUEUE_MAX) {
            std::fprintf(stderr, "client %llu: reads too slowly, cut off\n",
                         static_cast<unsigned long long>(id_));
            Close();
            return;
        }
        queue_.push_back(bytes);
        if (queue_.size() == 1) WriteNext();
    }

    // Ends the link: what is queued is dropped, the relay hears of it once.
    void Close()
    {
        if (closing_) return;
        closing_ = 1;
        queue_.clear();
        ErrorCode ignored;
        ws_.next_layer().shutdown(tcp::socket::shutdown_both, ignored);
        ws_.next_layer().close(ignored);
        Gone();
    }

private:
    void Accepted(ErrorCode ec)
    {
        if (ec) return;  // a failed handshake never reached the relay
        server_.links[id_] = weak_from_this();
        RelayConnect(server_.relay, id_, Now());
        connected_ = 1;
        std::fprintf(stderr, "client %llu: connected\n", static_cast<unsigned long long>(id_));
        Read();
    }

    void Read()
    {
        ws_.async_read(buffer_,
                       [self = shared_from_this()](ErrorCode ec, size_t) { self->OnRead(ec); });
    }

    void OnRead(ErrorCode ec)
    {
        if (ec) {
            if (ec == websocket::error::message_too_big) {
                std::fprintf(stderr, "client %llu: frame over %zu bytes, link closed\n",
                             static_cast<unsigned long long>(id_), READ_LIMIT);
            }
            Close();
            return;
        }
        std::vector<RelayOutput> out;
        const auto data = buffer_.cdata();
        // A text frame is no envelope: it goes to the relay as it is and fails to parse.
        RelayReceive(server_.relay, id_, static_cast<const uint8_t*>(data.data()), data.size(),
                     Now(), out);
        buffer_.consume(buffer_.size());
        Dispatch(server_, out);
        if (!closing_) Read();
    }

    void WriteNext()
    {
        ws_.async_write(asio::buffer(queue_.front()),
                        [self = shared_from_this()](ErrorCode ec, size_t) { self->OnWrite(ec); });
    }

    void OnWrite(ErrorCode ec)
    {
        if (ec) {
            Close();
            return;
        }
        if (!queue_.empty()) queue_.pop_front();
        if (!queue_.empty()) WriteNext();
    }

    void Gone()
    {
        if (!connected_) return;
        connected_ = 0;
        server_.links.erase(id_);
        std::fprintf(stderr, "client %llu: left\n", static_cast<unsigned long long>(id_));
        std::vector<RelayOutput> out;
        RelayDisconnect(server_.relay, id_, Now(), out);
        Dispatch(server_, out);
    }

    Server& server_;
    websocket::stream<tcp::socket> ws_;
    beast::flat_buffer buffer_;
    std::deque<std::vector<uint8_t>> queue_;
    RelayClientId id_ = 0;
    int32_t connected_ = 0;
    int32_t closing_ = 0;
};

void Dispatch(Server& server, std::vector<RelayOutput>& out)
{
    for (RelayOutput& o : out) {
        auto found = server.links.find(o.to);
        if (found == server.links.end()) continue;
        std::shared_ptr<RelaySession> link = found->second.lock();
        if (!link) continue;
        if (!o.bytes.empty()) link->Send(o.bytes);
        if (o.close) {
            std::fprintf(stderr, "client %llu: over the rate limit, cut off\n",
                         static_cast<unsigned long long>(o.to));
            link->Close();
        }
    }
    out.clear();
}

//----------------------------------------------------------------------------------
// The HTTP request that opens every connection, routed by path
//----------------------------------------------------------------------------------
class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(Server& server, tcp::socket socket)
        : server_(server), socket_(std::move(socket)), timer_(server.io)
    {
    }

    void Start()
    {
        parser_.emplace();
        parser_->header_limit(REQUEST_LIMIT);
        parser_->body_limit(REQUEST_LIMIT);
        // A connection that sends no request in time is closed under the read.
        timer_.expires_after(HANDSHAKE_TIME);
        timer_.async_wait([self = shared_from_this()](ErrorCode ec) {
            if (ec) return;
            ErrorCode ignored;
            self->socket_.close(ignored);
        });
        http::async_read(
            socket_, buffer_, *parser_,
            [self = shared_from_this()](ErrorCode ec, size_t) { self->OnRequest(ec); });
    }

private:
    void OnRequest(ErrorCode ec)
    {
        timer_.cancel();
        if (ec) return;  // the connection goes with this record
        http::request<http::string_body> request = parser_->release();
        if (websocket::is_upgrade(request) && request.target() == RELAY_PATH) {
            std::make_shared<RelaySession>(server_, std::move(socket_))->Start(std::move(request));
            return;
        }
        // No other route yet: a plain request is answered and the connection closed.
        response_.version(request.version());
        response_.result(http::status::not_found);
        response_.set(http::field::content_type, "text/plain");
        response_.keep_alive(false);
        response_.body() = "not found\n";
        response_.prepare_payload();
        http::async_write(socket_, response_, [self = shared_from_this()](ErrorCode, size_t) {
            ErrorCode ignored;
            self->socket_.shutdown(tcp::socket::shutdown_send, ignored);
        });
    }

    Server& server_;
    tcp::socket socket_;
    asio::steady_timer timer_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    http::response<http::string_body> response_;
};

void Accept(Server& server)
{
    server.acceptor.async_accept([&server](ErrorCode ec, tcp::socket socket) {
        if (server.stopping) return;
        if (!ec) std::make_shared<HttpSession>(server, std::move(socket))->Start();
        Accept(server);
    });
}

void LogCounters(Server& server, int32_t always)
{
    const std::string line = RelayCountersLine(server.relay);
    if (!always && line == server.lastCounters) return;
    server.lastCounters = line;
    std::fprintf(stderr, "counters: %s\n", line.c_str());
}

void Tick(Server& server, asio::steady_timer& timer)
{
    timer.expires_after(TICK_TIME);
    timer.async_wait([&server, &timer](ErrorCode ec) {
        if (ec || server.stopping) return;
        std::vector<RelayOutput> out;
        const double now = Now();
        RelayTick(server.relay, now, out);
        Dispatch(server, out);
        if (now - server.lastCountersAt >= COUNTERS_LOG_SECONDS) {
            server.lastCountersAt = now;
            LogCounters(server, 0);
        }
        Tick(server, timer);
    });
}

struct Options {
    std::string address = "127.0.0.1";
    int32_t port = DEFAULT_PORT;
    int32_t help = 0;
    std::string error;
};

Options ParseOptions(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; i++) {
        const char* a = argv[i];
        if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
            o.help = 1;
        } else if (std::strcmp(a, "--address") == 0 && i + 1 < argc) {
            o.address = argv[++i];
        } else if (std::strcmp(a, "--port") == 0 && i + 1 < argc) {
            char* end = nullptr;
            const long port = std::strtol(argv[++i], &end, 10);
            if (*end != 0 || port < 0 || port > 65535) {
                o.error = std::string("not a port: ") + argv[i];
            } else {
                o.port = static_cast<int32_t>(port);
            }
        } else {
            o.error = std::string("unknown option: ") + a;
        }
    }
    return o;
}

}  // namespace

int main(int argc, char** argv)
{
    const Options options = ParseOptions(argc, argv);
    if (options.help) {
        std::fputs(HELP_TEXT, stdout);
        return 0;
    }
    if (!options.error.empty()) {
        std::fprintf(stderr, "korvane_server: %s\n\n%s", options.error.c_str(), HELP_TEXT);
        return 2;
    }

    Server server;
    std::random_device entropy;
    const uint64_t seed = (static_cast<uint64_t>(entropy()) << 32) ^ entropy();
    InitRelay(server.relay, seed, RelayLimits{});

    ErrorCode ec;
    const auto address = asio::ip::make_address(options.address, ec);
    if (ec) {
        std::fprintf(stderr, "korvane_server: not an address: %s\n", options.address.c_str());
        return 2;
    }
    const tcp::endpoint endpoint(address, static_cast<unsigned short>(options.port));
    server.acceptor.open(endpoint.protocol(), ec);
    if (!ec) server.acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) server.acceptor.bind(endpoint, ec);
    if (!ec) server.acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        std::fprintf(stderr, "korvane_server: cannot listen on %s:%d: %s\n",
                     options.address.c_str(), options.port, ec.message().c_str());
        return 1;
    }
    const tcp::endpoint bound = server.acceptor.local_endpoint(ec);
    std::printf("listening on %s:%u\n", bound.address().to_string().c_str(),
                static_cast<unsigned>(bound.port()));
    std::fflush(stdout);
    std::fprintf(stderr, "korvane_server: relay at ws://%s:%u%s\n",
                 bound.address().to_string().c_str(), static_cast<unsigned>(bound.port()),
                 RELAY_PATH);

    asio::signal_set signals(server.io, SIGINT, SIGTERM);
    signals.async_wait([&server](ErrorCode, int signal) {
        std::fprintf(stderr, "korvane_server: signal %d, stopping\n", signal);
        server.stopping = 1;
        ErrorCode ignored;
        server.acceptor.close(ignored);
        std::vector<std::shared_ptr<RelaySession>> open;
        for (auto& link : server.links) {
            if (auto s = link.second.lock()) open.push_back(s);
        }
        for (auto& s : open) s->Close();
        server.io.stop();
    });
    asio::steady_timer timer(server.io);
    Accept(server);
    Tick(server, timer);
    server.io.run();
    LogCounters(server, 1);
    std::fprintf(stderr, "korvane_server: stopped\n");
    return 0;
}
