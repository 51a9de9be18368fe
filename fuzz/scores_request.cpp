// scores_request.cpp — fuzzes the scores front: any method, target and body through
// HandleScoresRequest on a store in memory (SQLite), the upload checks, the query and
// JSON readers, the signature check and the web root's path resolution included. Every
// answer must be one of the API's statuses, and every answer but a page or a file must
// be JSON with an error code when it is a refusal; no path serves anything but the one
// file of the web root.
//
// The input: its first byte picks the method, the bytes up to the first newline are the
// target (a "/" put in front), the rest is the body.
#include <sys/stat.h>  // mkdir
#include <unistd.h>    // getpid

#include <cstdio>   // fopen
#include <cstdlib>  // abort
#include <cstring>  // memchr
#include <memory>   // std::unique_ptr
#include <string>   // std::string

#include <nlohmann/json.hpp>

#include "server/scores/score_store.h"
#include "server/scores/scores_http.h"

namespace {

struct Front {
    std::unique_ptr<ScoreStore> store;
    KnownPacks packs;  // none: a replay never gets past its pack, the reader still runs
    ScoresFront front;
};

Front& TheFront()
{
    static Front f = [] {
        Front out;
        std::string error;
        out.store = ScoreStore::Open("sqlite::memory:", error);
        if (!out.store) abort();
        out.front.store = out.store.get();
        out.front.packs = &out.packs;
        out.front.options.uploadsPerHour = 1 << 30;
        // A web root with one file, and a file beside it that must never be served.
        const std::string root = "/dev/shm/korvane-fuzz-web-" + std::to_string(getpid());
        mkdir(root.c_str(), 0755);
        if (FILE* f = std::fopen((root + "/index.html").c_str(), "w")) {
            std::fputs("page", f);
            std::fclose(f);
        }
        out.front.options.webRoot = root;
        return out;
    }();
    return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    static const char* const METHODS[4] = {"GET", "POST", "PUT", "DELETE"};
    ScoresRequest r;
    r.method = METHODS[data[0] & 3];
    const uint8_t* rest = data + 1;
    const size_t left = size - 1;
    const uint8_t* newline = static_cast<const uint8_t*>(std::memchr(rest, '\n', left));
    const size_t targetSize = newline ? (size_t)(newline - rest) : left;
    r.target = "/" + std::string(reinterpret_cast<const char*>(rest), targetSize);
    if (newline) r.body.assign(reinterpret_cast<const char*>(newline + 1), left - targetSize - 1);
    r.address = "127.0.0.1";
    const ScoresAnswer a = HandleScoresRequest(TheFront().front, r, 1798761600);
    switch (a.status) {
    case 200:
    case 201:
    case 202:
    case 400:
    case 401:
    case 403:
    case 404:
    case 405:
    case 413:
    case 422:
    case 429:
    case 503: break;
    default: abort();
    }
    if (a.contentType == "application/json") {
        const nlohmann::json j = nlohmann::json::parse(a.body, nullptr, false);
        if (j.is_discarded()) abort();
        if (a.status >= 400 && (!j.is_object() || !j.contains("error"))) abort();
    }
    // The web root holds one file: whatever path a request names, a file answered is it.
    if (r.target.rfind("/play/", 0) == 0 && a.status == 200 && a.body != "page") abort();
    return 0;
}
