// relay_server_test.cpp — the built korvane_server on 127.0.0.1 (a free port) with real
// WebSocket clients: two are paired by the room code and their data goes across; an
// oversized, a malformed and another room's message are dropped, counted and never
// delivered; a frame over the read limit and a flooding client are cut off; a room is
// forgotten after both left; a plain HTTP request is answered; and after all that the
// server still pairs and forwards, and stops cleanly on SIGTERM with its counters logged.
#include <fcntl.h>  // open
#include <gtest/gtest.h>
#include <signal.h>    // kill, SIGTERM
#include <sys/wait.h>  // waitpid
#include <unistd.h>    // fork, execl, pipe

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "net/relay_client.h"
#include "net/relay_envelope.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using ErrorCode = beast::error_code;

namespace {

// One client: always one read outstanding, what arrives goes to its queue.
struct Client {
    explicit Client(asio::io_context& io) : ws(io) {}
    websocket::stream<tcp::socket> ws;
    beast::flat_buffer buffer;
    std::deque<std::vector<uint8_t>> received;
    int closed = 0;

    void Read()
    {
        ws.async_read(buffer, [this](ErrorCode ec, size_t) {
            if (ec) {
                closed = 1;
                return;
            }
            const auto d = buffer.cdata();
            const uint8_t* p = static_cast<const uint8_t*>(d.data());
            received.emplace_back(p, p + d.size());
            buffer.consume(buffer.size());
            Read();
        });
    }
};

class RelayServer : public testing::Test {
protected:
    void SetUp() override
    {
        logPath = testing::TempDir() + "relay_server_test.log";
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            dup2(out[1], 1);
            const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(log, 2);
            close(out[0]);
            // The relay alone: the scores roles would open a database in the home folder.
            execl(KORVANE_SERVER_BIN, KORVANE_SERVER_BIN, "--address", "127.0.0.1", "--port", "0",
                  "--role", "relay", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        FILE* stream = fdopen(out[0], "r");
        char line[128] = {};
        ASSERT_NE(fgets(line, sizeof line, stream), nullptr) << "the server said nothing";
        fclose(stream);
        unsigned p = 0;
        ASSERT_EQ(sscanf(line, "listening on 127.0.0.1:%u", &p), 1) << line;
        port = static_cast<unsigned short>(p);
    }

    void TearDown() override
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    std::unique_ptr<Client> Connect()
    {
        auto c = std::make_unique<Client>(io);
        ErrorCode ec;
        c->ws.next_layer().connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), ec);
        EXPECT_FALSE(ec) << ec.message();
        c->ws.handshake("127.0.0.1", "/relay", ec);
        EXPECT_FALSE(ec) << ec.message();
        c->ws.binary(true);
        c->Read();
        return c;
    }

    void Send(Client& c, const std::vector<uint8_t>& bytes)
    {
        ErrorCode ec;
        c.ws.write(asio::buffer(bytes), ec);
        EXPECT_FALSE(ec) << ec.message();
    }

    // Runs the clients' reads for the given time.
    void Pump(double seconds)
    {
        io.restart();
        io.run_for(std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::duration<double>(seconds)));
    }

    // The next message of a client, waiting up to two seconds.
    RelayMessage Next(Client& c, std::vector<uint8_t>& keep)
    {
        for (int i = 0; i < 200 && c.received.empty() && !c.closed; i++) Pump(0.01);
        RelayMessage m;
        if (c.received.empty()) {
            ADD_FAILURE() << "nothing arrived";
            return m;
        }
        keep = c.received.front();
        c.received.pop_front();
        EXPECT_EQ(DecodeRelayMessage(keep.data(), keep.size(), m), RELAY_DECODE_OK);
        return m;
    }

    // Host and guest paired; returns the code.
    RelayCode Pair(Client& host, Client& guest)
    {
        std::vector<uint8_t> keep;
        Send(host, RelayCreateMessage());
        const RelayMessage room = Next(host, keep);
        EXPECT_EQ(room.kind, RELAY_ROOM);
        Send(guest, RelayJoinMessage(room.code));
        EXPECT_EQ(Next(guest, keep).kind, RELAY_JOINED);
        const RelayMessage g = Next(guest, keep);
        EXPECT_EQ(g.kind, RELAY_PAIRED);
        EXPECT_EQ(g.side, 1);
        const RelayMessage h = Next(host, keep);
        EXPECT_EQ(h.kind, RELAY_PAIRED);
        EXPECT_EQ(h.side, 0);
        return room.code;
    }

    // Stops the server with SIGTERM and returns its log.
    std::string Stop(int& status)
    {
        kill(pid, SIGTERM);
        status = -1;
        for (int i = 0; i < 300; i++) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::ifstream in(logPath);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // A counter's value on the log's last counters line.
    static long Counter(const std::string& log, const std::string& name)
    {
        const size_t line = log.rfind("counters:");
        if (line == std::string::npos) return -1;
        const size_t at = log.find(" " + name + "=", line);
        if (at == std::string::npos) return -1;
        return std::atol(log.c_str() + at + name.size() + 2);
    }

    asio::io_context io;
    pid_t pid = -1;
    unsigned short port = 0;
    std::string logPath;
};

TEST_F(RelayServer, PairsForwardsDropsCutsOffForgetsAndKeepsServing)
{
    std::vector<uint8_t> keep;
    auto host = Connect();
    auto guest = Connect();
    const RelayCode code = Pair(*host, *guest);

    // Data both ways, unchanged.
    const uint8_t payload[5] = {9, 8, 7, 6, 5};
    const std::vector<uint8_t> data = RelayDataMessage(code, payload, sizeof payload);
    Send(*host, data);
    RelayMessage m = Next(*guest, keep);
    EXPECT_EQ(keep, data);
    Send(*guest, RelayDataMessage(code, payload, 2));
    m = Next(*host, keep);
    ASSERT_EQ(m.kind, RELAY_DATA);
    EXPECT_EQ(m.payloadSize, 2u);

    // A second room, whose code the host will name.
    auto third = Connect();
    auto fourth = Connect();
    const RelayCode other = Pair(*third, *fourth);

    // Dropped: too large (under the read limit), malformed, another room's.
    std::vector<uint8_t> oversized(2000, 0x11);
    oversized[0] = RELAY_VERSION;
    oversized[1] = RELAY_DATA;
    Send(*host, oversized);
    Send(*host, {0xff, 0x00, 0x13, 0x37});
    Send(*host, RelayDataMessage(other, payload, sizeof payload));
    // The marker after them is the first thing anyone receives.
    const std::vector<uint8_t> marker = RelayDataMessage(code, payload, 1);
    Send(*host, marker);
    Pump(0.3);
    ASSERT_EQ(guest->received.size(), 1u);
    EXPECT_EQ(guest->received.front(), marker);
    guest->received.clear();
    EXPECT_TRUE(third->received.empty());
    EXPECT_TRUE(fourth->received.empty());
    EXPECT_TRUE(host->received.empty());

    // A frame over the read limit closes that link: its room's other member hears it.
    // The server may close while the frame is still going out, so the write may fail.
    std::vector<uint8_t> huge(64 * 1024, 0x22);
    {
        ErrorCode ignored;
        third->ws.write(asio::buffer(huge), ignored);
    }
    Pump(0.3);
    EXPECT_EQ(third->closed, 1);
    m = Next(*fourth, keep);
    EXPECT_EQ(m.kind, RELAY_PEER_AWAY);

    // A flooding client is cut off; the other member hears why.
    auto flooder = Connect();
    auto victim = Connect();
    const RelayCode floodRoom = Pair(*flooder, *victim);
    for (int i = 0; i < 400 && !flooder->closed; i++) {
        ErrorCode ec;
        const std::vector<uint8_t> d = RelayDataMessage(floodRoom, payload, 1);
        flooder->ws.write(asio::buffer(d), ec);
        if (ec) break;
    }
    Pump(0.5);
    EXPECT_EQ(flooder->closed, 1);
    int peerLeft = 0;
    while (!victim->received.empty()) {
        RelayMessage v;
        ASSERT_EQ(
            DecodeRelayMessage(victim->received.front().data(), victim->received.front().size(), v),
            RELAY_DECODE_OK);
        if (v.kind == RELAY_PEER_LEFT) {
            peerLeft = 1;
            EXPECT_EQ(v.reason, RELAY_REASON_FLOODING);
        }
        victim->received.pop_front();
    }
    EXPECT_EQ(peerLeft, 1);
    EXPECT_EQ(victim->closed, 0);

    // Both leave: the room is forgotten, its code joins nothing.
    Send(*host, RelayLeaveMessage(code));
    m = Next(*guest, keep);
    EXPECT_EQ(m.kind, RELAY_PEER_LEFT);
    EXPECT_EQ(m.reason, RELAY_REASON_LEFT);
    Send(*guest, RelayLeaveMessage(code));
    auto late = Connect();
    Send(*late, RelayJoinMessage(code));
    m = Next(*late, keep);
    EXPECT_EQ(m.kind, RELAY_ERROR);
    EXPECT_EQ(m.reason, RELAY_REASON_NO_ROOM);

    // A plain HTTP request at another path is answered, not upgraded.
    {
        tcp::socket s(io);
        ErrorCode ec;
        s.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), ec);
        ASSERT_FALSE(ec);
        const std::string request = "GET /scores HTTP/1.1\r\nHost: x\r\n\r\n";
        asio::write(s, asio::buffer(request), ec);
        char answer[64] = {};
        s.read_some(asio::buffer(answer, sizeof answer - 1), ec);
        EXPECT_EQ(std::string(answer).rfind("HTTP/1.1 404", 0), 0u) << answer;
    }

    // Still serving: a new pair, data across.
    auto a = Connect();
    auto b = Connect();
    const RelayCode fresh = Pair(*a, *b);
    Send(*b, RelayDataMessage(fresh, payload, 3));
    m = Next(*a, keep);
    EXPECT_EQ(m.kind, RELAY_DATA);
    EXPECT_EQ(m.payloadSize, 3u);

    int status = 0;
    const std::string log = Stop(status);
    ASSERT_TRUE(WIFEXITED(status)) << log;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(log.find("korvane_server: stopped"), std::string::npos) << log;
    EXPECT_EQ(Counter(log, "too_large"), 1) << log;
    EXPECT_EQ(Counter(log, "malformed"), 1) << log;
    EXPECT_EQ(Counter(log, "other_room"), 1) << log;
    EXPECT_EQ(Counter(log, "cut_off"), 1) << log;
    EXPECT_GE(Counter(log, "forgotten"), 1) << log;
}

// The game's own link (relay_client.h) against the server: it opens without waiting,
// pairs, carries data both ways, and a link closed by its owner is seen as away by the
// other; an address where no one listens closes with a reason.
TEST_F(RelayServer, TheGameLinksPairAndCarryData)
{
    const std::string url = "ws://127.0.0.1:" + std::to_string(port) + "/relay";
    RelayLink host, guest;
    RelayLinkConnect(host, url);
    RelayLinkConnect(guest, url);
    auto waitFor = [](RelayLink& link, std::vector<uint8_t>& message) {
        for (int i = 0; i < 300; i++) {
            if (RelayLinkReceive(link, message)) return 1;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return 0;
    };
    for (int i = 0; i < 300 && RelayLinkStatus(host) != RELAY_LINK_OPEN; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(RelayLinkStatus(host), RELAY_LINK_OPEN) << RelayLinkReason(host);
    RelayLinkSend(host, RelayCreateMessage());
    std::vector<uint8_t> message;
    ASSERT_TRUE(waitFor(host, message));
    RelayMessage room;
    ASSERT_EQ(DecodeRelayMessage(message.data(), message.size(), room), RELAY_DECODE_OK);
    ASSERT_EQ(room.kind, RELAY_ROOM);
    // The guest may still be connecting: what it sends before it opens is lost, so it
    // waits for the open link as the join page does.
    for (int i = 0; i < 300 && RelayLinkStatus(guest) != RELAY_LINK_OPEN; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    RelayLinkSend(guest, RelayJoinMessage(room.code));
    ASSERT_TRUE(waitFor(guest, message));  // JOINED
    ASSERT_TRUE(waitFor(guest, message));  // PAIRED
    ASSERT_TRUE(waitFor(host, message));   // PAIRED
    std::vector<uint8_t> payload(RELAY_PAYLOAD_MAX);
    for (size_t i = 0; i < payload.size(); i++) payload[i] = static_cast<uint8_t>(i * 7);
    const std::vector<uint8_t> data = RelayDataMessage(room.code, payload.data(), payload.size());
    for (int i = 0; i < 20; i++) RelayLinkSend(host, data);
    for (int i = 0; i < 20; i++) {
        ASSERT_TRUE(waitFor(guest, message)) << i;
        EXPECT_EQ(message, data) << i;
    }
    RelayLinkClose(guest);
    EXPECT_EQ(RelayLinkStatus(guest), RELAY_LINK_IDLE);
    ASSERT_TRUE(waitFor(host, message));
    RelayMessage away;
    ASSERT_EQ(DecodeRelayMessage(message.data(), message.size(), away), RELAY_DECODE_OK);
    EXPECT_EQ(away.kind, RELAY_PEER_AWAY);
    RelayLinkClose(host);

    // Nobody listens on the port of a socket just closed.
    unsigned short deadPort = 0;
    {
        tcp::acceptor probe(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
        deadPort = probe.local_endpoint().port();
    }
    RelayLink lost;
    RelayLinkConnect(lost, "ws://127.0.0.1:" + std::to_string(deadPort) + "/relay");
    for (int i = 0; i < 300 && RelayLinkStatus(lost) == RELAY_LINK_CONNECTING; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(RelayLinkStatus(lost), RELAY_LINK_CLOSED);
    EXPECT_FALSE(RelayLinkReason(lost).empty());
    RelayLinkClose(lost);
    RelayLinkConnect(lost, "http://127.0.0.1/relay");
    EXPECT_EQ(RelayLinkStatus(lost), RELAY_LINK_CLOSED);
    RelayLinkClose(lost);
}

}  // namespace
