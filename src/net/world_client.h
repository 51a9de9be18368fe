// world_client.h — the game's HTTP client of the world-scores server (world_api.h says
// what it asks). Requests are queued and answered later: the frame sends, then takes
// the answers that have come, never waiting for the network. Two implementations behind
// these functions: the desktop's (world_client.cpp: Boost.Beast on a thread of its own,
// one request at a time in the order sent) and the browser's (world_client_web.cpp:
// emscripten's fetch, its callbacks on the page's main thread between frames).
#pragma once

#include <cstdint>  // int32_t, int64_t
#include <string>   // std::string

struct WorldClientImpl;  // the implementation's record (its thread, queues)

// One client for one server; made stopped. The owner calls WorldClientClose before it
// goes.
struct WorldClient {
    WorldClientImpl* impl = nullptr;
};

// One answer: the HTTP status with its body, or status 0 and why none came.
struct WorldResponse {
    int64_t ticket = 0;  // WorldClientSend's number of the request
    int32_t status = 0;  // 200, 202, 4xx ...; 0: no answer (failure says why)
    std::string body;
    std::string failure;
};

// Starts a client for baseUrl ("http://HOST:PORT", ParseWorldUrl); a client already
// started is closed first. 0 when the address does not parse (nothing started).
int32_t WorldClientStart(WorldClient& client, const std::string& baseUrl);
int32_t WorldClientStarted(const WorldClient& client);

// Queues one request (target: path and query; body with its content type, "" for
// none). Returns its ticket (1, 2, ...), or 0 when the client is not started.
int64_t WorldClientSend(WorldClient& client, const char* method, const std::string& target,
                        const std::string& body = std::string(),
                        const char* contentType = "application/json");

// The oldest answer not yet taken: 1 and response filled, or 0.
int32_t WorldClientTake(WorldClient& client, WorldResponse& response);

// Stops the client: a request under way is cut off, the rest dropped. On the desktop
// the thread is told to stop and joined.
void WorldClientClose(WorldClient& client);
