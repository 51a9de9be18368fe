// world_client.cpp — the desktop's world-scores client (world_client.h): one thread
// that takes the queued requests in order and runs each through Boost.Beast with a time
// limit. The frame's calls only touch the queues under the mutex.
#include "net/world_client.h"

#include <boost/asio/connect.hpp>       // async_connect
#include <boost/asio/ip/tcp.hpp>        // tcp::resolver
#include <boost/asio/steady_timer.hpp>  // steady_timer
#include <boost/beast/core.hpp>         // flat_buffer
#include <boost/beast/http.hpp>         // http::request, http::response, async_write, async_read
#include <chrono>                       // seconds
#include <condition_variable>           // std::condition_variable
#include <deque>                        // std::deque
#include <mutex>                        // std::mutex, std::lock_guard, std::unique_lock
#include <thread>                       // std::thread

#include "net/world_api.h"  // ParseWorldUrl, WORLD_ANSWER_MAX

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using ErrorCode = beast::error_code;

namespace {
// A whole request (resolve, connect, send, the answer) gets this long; an upload of a
// megabyte to a server on the far side of the world fits well within it.
constexpr auto REQUEST_TIME = std::chrono::seconds(10);
constexpr size_t ANSWERS_MAX = 64;  // answers kept for a frame that does not take them

struct PendingRequest {
    int64_t ticket = 0;
    std::string method, target, body, contentType;
};
}  // namespace

struct WorldClientImpl {
    WorldUrl url;
    std::thread thread;
    asio::io_context io{1};

    // Shared with the frame, under mutex.
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<PendingRequest> requests;
    std::deque<WorldResponse> answers;
    int64_t nextTicket = 1;
    int32_t stopping = 0;

    // On the network thread: one request from start to end.
    WorldResponse Run(const PendingRequest& r)
    {
        WorldResponse out;
        out.ticket = r.ticket;
        tcp::resolver resolver(io);
        tcp::socket stream(io);
        asio::steady_timer timer(io);
        beast::flat_buffer buffer;
        http::request<http::string_body> request;
        http::response_parser<http::string_body> parser;
        parser.body_limit(WORLD_ANSWER_MAX);
        const auto fail = [&out](const char* what, const ErrorCode& ec) {
            out.status = 0;
            out.failure = std::string(what) + ": " + ec.message();
        };
        http::verb verb = http::string_to_verb(r.method);
        request.method(verb);
        request.target(r.target);
        request.version(11);
        request.set(http::field::host, url.host + ":" + std::to_string(url.port));
        request.set(http::field::user_agent, "korvane");
        request.set(http::field::connection, "close");
        if (!r.body.empty() || verb == http::verb::post || verb == http::verb::put) {
            request.set(http::field::content_type, r.contentType);
            request.body() = r.body;
            request.prepare_payload();
        }
        // The time limit closes the socket under whatever step is waiting.
        int32_t done = 0;
        timer.expires_after(REQUEST_TIME);
        timer.async_wait([&](ErrorCode ec) {
            if (ec || done) return;
            ErrorCode ignored;
            resolver.cancel();
            stream.close(ignored);
        });
        const auto end = [&] {
            done = 1;
            timer.cancel();
        };
        resolver.async_resolve(
            url.host, std::to_string(url.port), [&](ErrorCode ec, tcp::resolver::results_type rs) {
                if (ec) return end(), fail("address not found", ec);
                asio::async_connect(stream, rs, [&](ErrorCode ec, const tcp::endpoint&) {
                    if (ec) return end(), fail("cannot connect", ec);
                    http::async_write(stream, request, [&](ErrorCode ec, size_t) {
                        if (ec) return end(), fail("cannot send", ec);
                        http::async_read(stream, buffer, parser, [&](ErrorCode ec, size_t) {
                            end();
                            if (ec) return fail("no answer", ec);
                            out.status = (int32_t)parser.get().result_int();
                            out.body = parser.get().body();
                        });
                    });
                });
            });
        // WorldClientClose sets stopping, then stops the context: checked after the
        // restart, one of the two always ends this run.
        io.restart();
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (stopping) return out;
        }
        ErrorCode ignored;
        io.run(ignored);
        if (out.status == 0 && out.failure.empty()) out.failure = "stopped";
        stream.close(ignored);
        return out;
    }

    void Loop()
    {
        for (;;) {
            PendingRequest r;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [this] { return stopping || !requests.empty(); });
                if (stopping) return;
                r = std::move(requests.front());
                requests.pop_front();
            }
            WorldResponse answer = Run(r);
            std::lock_guard<std::mutex> lock(mutex);
            if (stopping) return;
            if (answers.size() < ANSWERS_MAX) answers.push_back(std::move(answer));
        }
    }
};

int32_t WorldClientStart(WorldClient& client, const std::string& baseUrl)
{
    WorldClientClose(client);
    WorldUrl url;
    if (!ParseWorldUrl(baseUrl, url)) return 0;
    client.impl = new WorldClientImpl;
    client.impl->url = url;
    WorldClientImpl* impl = client.impl;
    impl->thread = std::thread([impl] { impl->Loop(); });
    return 1;
}

int32_t WorldClientStarted(const WorldClient& client)
{
    return client.impl != nullptr ? 1 : 0;
}

int64_t WorldClientSend(WorldClient& client, const char* method, const std::string& target,
                        const std::string& body, const char* contentType)
{
    if (!client.impl) return 0;
    PendingRequest r;
    r.method = method;
    r.target = target;
    r.body = body;
    r.contentType = contentType != nullptr ? contentType : "application/json";
    {
        std::lock_guard<std::mutex> lock(client.impl->mutex);
        r.ticket = client.impl->nextTicket++;
        client.impl->requests.push_back(r);
    }
    client.impl->wake.notify_one();
    return r.ticket;
}

int32_t WorldClientTake(WorldClient& client, WorldResponse& response)
{
    if (!client.impl) return 0;
    std::lock_guard<std::mutex> lock(client.impl->mutex);
    if (client.impl->answers.empty()) return 0;
    response = std::move(client.impl->answers.front());
    client.impl->answers.pop_front();
    return 1;
}

void WorldClientClose(WorldClient& client)
{
    if (!client.impl) return;
    WorldClientImpl* impl = client.impl;
    {
        std::lock_guard<std::mutex> lock(impl->mutex);
        impl->stopping = 1;
    }
    impl->wake.notify_one();
    // A request under way: its run returns at once (the handlers see operation_aborted).
    impl->io.stop();
    if (impl->thread.joinable()) impl->thread.join();
    delete impl;
    client.impl = nullptr;
}
