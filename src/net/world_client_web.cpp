// world_client_web.cpp — the browser's world-scores client (world_client.h): emscripten's
// fetch API, asynchronous, its callbacks on the page's main thread between frames, so
// the queue needs no lock. The page may be served by the scores server itself (its
// /play/ folder), in which case the address is the page's own origin.
#include <emscripten/emscripten.h>  // emscripten_run_script_string
#include <emscripten/fetch.h>       // emscripten_fetch, emscripten_fetch_attr_t

#include <cstring>  // strncpy
#include <deque>    // std::deque

#include "net/world_api.h"  // ParseWorldUrl, WORLD_ANSWER_MAX
#include "net/world_client.h"

namespace {
constexpr size_t ANSWERS_MAX = 64;
}  // namespace

struct WorldClientImpl;

// One request in flight: what its callbacks need (the fetch keeps the body's pointer).
struct WebRequest {
    WorldClientImpl* owner = nullptr;
    int64_t ticket = 0;
    std::string body;
    std::string contentType;
    const char* headers[3] = {nullptr, nullptr, nullptr};
};

struct WorldClientImpl {
    std::string base;  // "http://HOST:PORT"
    int64_t nextTicket = 1;
    std::deque<WorldResponse> answers;
    int32_t inFlight = 0;
    int32_t closed = 0;  // WorldClientClose ran while fetches were out: the last one frees
};

namespace {

void Finish(emscripten_fetch_t* fetch, int32_t ok)
{
    WebRequest* r = static_cast<WebRequest*>(fetch->userData);
    WorldClientImpl* impl = r->owner;
    WorldResponse answer;
    answer.ticket = r->ticket;
    answer.status = ok || fetch->status != 0 ? (int32_t)fetch->status : 0;
    if (fetch->data != nullptr && fetch->numBytes > 0 && fetch->numBytes <= WORLD_ANSWER_MAX)
        answer.body.assign(fetch->data, (size_t)fetch->numBytes);
    if (answer.status == 0) answer.failure = "no answer";
    emscripten_fetch_close(fetch);
    delete r;
    impl->inFlight--;
    if (impl->closed) {
        if (impl->inFlight == 0) delete impl;
        return;
    }
    if (impl->answers.size() < ANSWERS_MAX) impl->answers.push_back(std::move(answer));
}

void OnSuccess(emscripten_fetch_t* fetch)
{
    Finish(fetch, 1);
}

void OnError(emscripten_fetch_t* fetch)
{
    Finish(fetch, 0);
}

}  // namespace

int32_t WorldClientStart(WorldClient& client, const std::string& baseUrl)
{
    WorldClientClose(client);
    WorldUrl url;
    if (!ParseWorldUrl(baseUrl, url)) return 0;
    client.impl = new WorldClientImpl;
    client.impl->base = "http://" + url.host + ":" + std::to_string(url.port);
    // A page the scores server serves itself (its /play/ folder) asks its own origin:
    // no other address would be allowed to answer it.
    const std::string where = emscripten_run_script_string("location.pathname");
    if (where.rfind("/play/", 0) == 0) client.impl->base.clear();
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
    WebRequest* r = new WebRequest;
    r->owner = client.impl;
    r->ticket = client.impl->nextTicket++;
    r->body = body;
    r->contentType = contentType != nullptr ? contentType : "application/json";
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    strncpy(attr.requestMethod, method, sizeof attr.requestMethod - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.onsuccess = OnSuccess;
    attr.onerror = OnError;
    attr.userData = r;
    attr.timeoutMSecs = 10000;
    if (!r->body.empty()) {
        r->headers[0] = "Content-Type";
        r->headers[1] = r->contentType.c_str();
        attr.requestHeaders = r->headers;
        attr.requestData = r->body.data();
        attr.requestDataSize = r->body.size();
    }
    const std::string url = client.impl->base + target;
    client.impl->inFlight++;
    emscripten_fetch(&attr, url.c_str());
    return r->ticket;
}

int32_t WorldClientTake(WorldClient& client, WorldResponse& response)
{
    if (!client.impl || client.impl->answers.empty()) return 0;
    response = std::move(client.impl->answers.front());
    client.impl->answers.pop_front();
    return 1;
}

void WorldClientClose(WorldClient& client)
{
    if (!client.impl) return;
    // Fetches still out hold the record: the last to end frees it.
    if (client.impl->inFlight > 0) {
        client.impl->closed = 1;
    } else {
        delete client.impl;
    }
    client.impl = nullptr;
}
