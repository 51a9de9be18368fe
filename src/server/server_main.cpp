// server_main.cpp — korvane_server: the relay of online play, the world scores' front
// and their verifiers, as roles of one program (--role; all three by default). It
// listens on one address and port (127.0.0.1 unless told otherwise), reads each
// connection's HTTP request and routes it by path: a WebSocket upgrade at /relay becomes
// a relay client (relay.h does the rooms), anything else goes to the scores front
// (scores/scores_http.h: the API, the tables page, the web build). One io_context on
// one thread runs every connection; the relay and the front's store connection are used
// only from that thread, so they need no lock. The verifiers are threads of their own,
// each with its own connection to the database (scores/verifier.h); many processes of
// either role may share one PostgreSQL database.
//
// The log (stderr) says when it listens, each client's arrival and departure, each
// room's pairing, who was cut off, and the relay's counters every few seconds when they
// changed. SIGTERM or SIGINT stops it cleanly: the listener closes, every link is
// closed, and the last counters are logged.
#include <sodium.h>    // sodium_init
#include <sys/stat.h>  // mkdir
#include <unistd.h>    // readlink

#include <atomic>                       // std::atomic
#include <boost/asio/ip/tcp.hpp>        // tcp::acceptor, tcp::socket, tcp::endpoint
#include <boost/asio/signal_set.hpp>    // signal_set
#include <boost/asio/steady_timer.hpp>  // steady_timer
#include <boost/beast/core.hpp>         // flat_buffer
#include <boost/beast/http.hpp>         // http::request, http::async_read, http::response
#include <boost/beast/websocket.hpp>    // websocket::stream, is_upgrade
#include <cerrno>                       // errno, EEXIST
#include <chrono>                       // steady_clock
#include <csignal>                      // SIGINT, SIGTERM
#include <cstdio>                       // fprintf, stderr
#include <cstdlib>                      // strtol
#include <cstring>                      // strcmp
#include <ctime>                        // time
#include <deque>                        // std::deque
#include <memory>                       // std::shared_ptr, std::enable_shared_from_this
#include <optional>                     // std::optional
#include <random>                       // std::random_device
#include <string>                       // std::string
#include <thread>                       // std::thread
#include <unordered_map>                // std::unordered_map
#include <vector>                       // std::vector

#include "net/relay_envelope.h"           // RELAY_MESSAGE_MAX
#include "server/relay.h"                 // Relay, RelayReceive, RelayTick
#include "server/scores/score_store.h"    // ScoreStore
#include "server/scores/scores_http.h"    // ScoresFront, HandleScoresRequest
#include "server/scores/verifier.h"       // RunVerifier
#include "server/scores/verify_upload.h"  // KnownPacks, LoadKnownPacks, UPLOAD_MAX_BYTES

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
constexpr auto TICK_TIME = std::chrono::milliseconds(250);
constexpr double COUNTERS_LOG_SECONDS = 10.0;

const char* HELP_TEXT =
    "korvane_server - Korvane's online play relay and world scores\n"
    "\n"
    "Usage: korvane_server [--address ADDR] [--port PORT] [--role ROLES] [--data DIR]\n"
    "                      [--database URL] [--verifiers N] [--packs DIR] [--web-root DIR]\n"
    "                      [--upload-limit N] [--lease SECONDS]\n"
    "\n"
    "  --address ADDR      the address to listen on (default 127.0.0.1)\n"
    "  --port PORT         the TCP port (default 47920; 0 takes a free one, logged)\n"
    "  --role ROLES        comma-separated: relay, front, verifier (default all three)\n"
    "  --data DIR          the data folder (default ~/.local/share/korvane-server)\n"
    "  --database URL      sqlite:PATH or postgresql://... (default sqlite:DIR/scores.sqlite)\n"
    "  --verifiers N       verifier threads (default 2)\n"
    "  --packs DIR         the game's level packs Korvane.lv0/1 (default the build's\n"
    "                      game/assets/levels beside this program)\n"
    "  --web-root DIR      the web build, served read-only under /play/\n"
    "  --upload-limit N    uploads per address and hour at this front (default 20)\n"
    "  --lease SECONDS     a verifier's hold on the upload it took (default 30)\n"
    "  --help              this text\n"
    "\n"
    "Clients open a WebSocket at ws://ADDR:PORT/relay; the scores API is under\n"
    "http://ADDR:PORT/api/v1/ and the tables page at /. The first line on stdout is\n"
    "\"listening on ADDR:PORT\" with the port in use (a verifier alone prints\n"
    "\"verifying\"). SIGTERM or SIGINT stops it.\n";

double Now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

class RelaySession;

// What every connection shares: the relay and the live links by client id, the front.
struct Server {
    asio::io_context io{1};
    int32_t relayOn = 1;
    ScoresFront* front = nullptr;  // null: no scores front in this process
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
        ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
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
        // A replay is the largest body the front takes; the relay's opening request has none.
        parser_->body_limit(server_.front ? UPLOAD_MAX_BYTES : REQUEST_LIMIT);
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
        if (ec == http::error::body_limit && server_.front) {
            const ScoresAnswer a = TooLargeAnswer(*server_.front);
            Answer(11, a.status, a.contentType, a.body);
            return;
        }
        if (ec) return;  // the connection goes with this record
        http::request<http::string_body> request = parser_->release();
        if (server_.relayOn && websocket::is_upgrade(request) && request.target() == RELAY_PATH) {
            std::make_shared<RelaySession>(server_, std::move(socket_))->Start(std::move(request));
            return;
        }
        if (!server_.front) {
            Answer(request.version(), 404, "text/plain", "not found\n");
            return;
        }
        ScoresRequest r;
        r.method = std::string(request.method_string());
        r.target = std::string(request.target());
        r.body = std::move(request.body());
        ErrorCode peerError;
        const tcp::endpoint peer = socket_.remote_endpoint(peerError);
        r.address = peerError ? "" : peer.address().to_string();
        const ScoresAnswer a = HandleScoresRequest(*server_.front, r, (int64_t)std::time(nullptr));
        Answer(request.version(), a.status, a.contentType, a.body);
    }

    // One answer, then the connection is closed (no keep-alive).
    void Answer(unsigned version, int32_t status, const std::string& type, const std::string& body)
    {
        response_.version(version);
        response_.result(static_cast<unsigned>(status));
        response_.set(http::field::content_type, type);
        response_.set(http::field::cache_control, "no-store");
        response_.keep_alive(false);
        response_.body() = body;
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
    int32_t relay = 1, front = 1, verifier = 1;
    std::string data, database, packs, webRoot;
    int32_t verifiers = 2;
    int32_t uploadLimit = 20;
    int32_t lease = 30;
    int32_t help = 0;
    std::string error;
};

// A whole decimal number within lo..hi, or -1.
int64_t NumberArgument(const char* text, int64_t lo, int64_t hi)
{
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    if (end == text || *end != 0 || v < lo || v > hi) return -1;
    return v;
}

int32_t ParseRoles(const std::string& list, Options& o)
{
    o.relay = o.front = o.verifier = 0;
    size_t at = 0;
    while (at <= list.size()) {
        size_t end = list.find(',', at);
        if (end == std::string::npos) end = list.size();
        const std::string role = list.substr(at, end - at);
        if (role == "relay")
            o.relay = 1;
        else if (role == "front")
            o.front = 1;
        else if (role == "verifier")
            o.verifier = 1;
        else
            return 0;
        at = end + 1;
    }
    return 1;
}

// The folder of this program, from /proc/self/exe; "." when it cannot be read.
std::string ProgramFolder()
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    std::string s(path, (size_t)n);
    const size_t slash = s.rfind('/');
    return slash == std::string::npos ? "." : s.substr(0, slash);
}

// mkdir -p with mode 0700 for the folders it makes.
int32_t MakeFolders(const std::string& path)
{
    for (size_t at = 1; at <= path.size(); at++) {
        if (at == path.size() || path[at] == '/') {
            const std::string part = path.substr(0, at);
            struct stat st;
            if (stat(part.c_str(), &st) == 0) {
                if (!S_ISDIR(st.st_mode)) return 0;
                continue;
            }
            if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return 0;
        }
    }
    return 1;
}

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
        } else if (std::strcmp(a, "--role") == 0 && i + 1 < argc) {
            if (!ParseRoles(argv[++i], o)) o.error = std::string("not a list of roles: ") + argv[i];
        } else if (std::strcmp(a, "--data") == 0 && i + 1 < argc) {
            o.data = argv[++i];
        } else if (std::strcmp(a, "--database") == 0 && i + 1 < argc) {
            o.database = argv[++i];
        } else if (std::strcmp(a, "--packs") == 0 && i + 1 < argc) {
            o.packs = argv[++i];
        } else if (std::strcmp(a, "--web-root") == 0 && i + 1 < argc) {
            o.webRoot = argv[++i];
        } else if (std::strcmp(a, "--verifiers") == 0 && i + 1 < argc) {
            o.verifiers = (int32_t)NumberArgument(argv[++i], 0, 256);
            if (o.verifiers < 0) o.error = std::string("not a thread count: ") + argv[i];
        } else if (std::strcmp(a, "--upload-limit") == 0 && i + 1 < argc) {
            o.uploadLimit = (int32_t)NumberArgument(argv[++i], 1, 1000000000);
            if (o.uploadLimit < 0) o.error = std::string("not a limit: ") + argv[i];
        } else if (std::strcmp(a, "--lease") == 0 && i + 1 < argc) {
            o.lease = (int32_t)NumberArgument(argv[++i], 1, 86400);
            if (o.lease < 0) o.error = std::string("not a number of seconds: ") + argv[i];
        } else {
            o.error = std::string("unknown option: ") + a;
        }
    }
    if (o.data.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        if (xdg && xdg[0] == '/')
            o.data = std::string(xdg) + "/korvane-server";
        else
            o.data = std::string(home && home[0] ? home : ".") + "/.local/share/korvane-server";
    }
    if (o.database.empty()) o.database = "sqlite:" + o.data + "/scores.sqlite";
    if (o.packs.empty()) o.packs = ProgramFolder() + "/game/assets/levels";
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

    if (sodium_init() < 0) {
        std::fprintf(stderr, "korvane_server: libsodium cannot start\n");
        return 1;
    }
    Server server;
    server.relayOn = options.relay;
    std::random_device entropy;
    const uint64_t seed = (static_cast<uint64_t>(entropy()) << 32) ^ entropy();
    InitRelay(server.relay, seed, RelayLimits{});

    // The scores: the packs a replay may be played on, the database (its schema made or
    // brought up to date here, before anything is answered).
    static KnownPacks packs;
    std::unique_ptr<ScoreStore> store;
    ScoresFront front;
    if (options.front || options.verifier) {
        if (LoadKnownPacks(options.packs, packs) != 2) {
            std::fprintf(stderr,
                         "korvane_server: no level packs Korvane.lv0 and .lv1 in %s (--packs)\n",
                         options.packs.c_str());
            return 1;
        }
        if (options.database.rfind("sqlite:", 0) == 0 && !MakeFolders(options.data)) {
            std::fprintf(stderr, "korvane_server: cannot make the data folder %s\n",
                         options.data.c_str());
            return 1;
        }
        std::string error;
        store = ScoreStore::Open(options.database, error);
        if (!store) {
            std::fprintf(stderr, "korvane_server: the database: %s\n", error.c_str());
            return 1;
        }
        std::fprintf(
            stderr, "korvane_server: scores in %s\n",
            options.database.rfind("sqlite:", 0) == 0 ? options.database.c_str() : "PostgreSQL");
    }
    if (options.front) {
        front.store = store.get();
        front.packs = &packs;
        front.options.uploadsPerHour = options.uploadLimit;
        front.options.webRoot = options.webRoot;
        server.front = &front;
    }

    std::atomic<int32_t> stopVerifiers{0};
    VerifierCounters counters;
    std::vector<std::thread> verifiers;
    if (options.verifier) {
        VerifierOptions vo;
        vo.database = options.database;
        vo.leaseSeconds = options.lease;
        for (int32_t k = 0; k < options.verifiers; k++)
            verifiers.emplace_back([vo, &stopVerifiers, &counters]() {
                (void)RunVerifier(vo, packs, stopVerifiers, counters);
            });
        std::fprintf(stderr, "korvane_server: %d verifier threads\n", options.verifiers);
    }

    const int32_t listens = options.relay || options.front;
    if (listens) {
        ErrorCode ec;
        const auto address = asio::ip::make_address(options.address, ec);
        if (ec) {
            std::fprintf(stderr, "korvane_server: not an address: %s\n", options.address.c_str());
            stopVerifiers = 1;
            for (std::thread& t : verifiers) t.join();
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
            stopVerifiers = 1;
            for (std::thread& t : verifiers) t.join();
            return 1;
        }
        const tcp::endpoint bound = server.acceptor.local_endpoint(ec);
        std::printf("listening on %s:%u\n", bound.address().to_string().c_str(),
                    static_cast<unsigned>(bound.port()));
        std::fflush(stdout);
        if (options.relay)
            std::fprintf(stderr, "korvane_server: relay at ws://%s:%u%s\n",
                         bound.address().to_string().c_str(), static_cast<unsigned>(bound.port()),
                         RELAY_PATH);
        if (options.front)
            std::fprintf(stderr, "korvane_server: scores at http://%s:%u/\n",
                         bound.address().to_string().c_str(), static_cast<unsigned>(bound.port()));
    } else {
        std::printf("verifying\n");
        std::fflush(stdout);
    }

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
    if (listens) Accept(server);
    Tick(server, timer);
    server.io.run();
    // A verifier finishes the upload it holds; what is left stays queued for the next start.
    stopVerifiers = 1;
    for (std::thread& t : verifiers) t.join();
    if (options.relay) LogCounters(server, 1);
    if (options.verifier) {
        const double seconds = (double)counters.busyMicros / 1e6;
        std::fprintf(stderr,
                     "korvane_server: verified %lld, refused %lld, %lld frames in %.2f s of "
                     "verifier time\n",
                     (long long)counters.verified.load(), (long long)counters.refused.load(),
                     (long long)counters.frames.load(), seconds);
    }
    std::fprintf(stderr, "korvane_server: stopped\n");
    return 0;
}
