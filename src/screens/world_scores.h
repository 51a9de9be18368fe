// world_scores.h — what the game knows of the world-scores server between frames: the
// last game's upload and its verified rank, the world table the high-score screen
// shows, and a replay being fetched for the replay screen. One process-wide record,
// owned by the dispatcher (app.cpp), which sends through it and steps it once a frame;
// the high-score screen reads it (const) to draw. The answers are routed by their
// ticket (HandleWorldResponse, pure, so a table of cases tests it without a network).
#pragma once

#include <cstdint>  // int32_t, int64_t
#include <string>   // std::string
#include <vector>   // std::vector

#include "net/world_api.h"     // WorldScoreStatus, WorldTable
#include "net/world_client.h"  // WorldClient, WorldResponse

// The last game's upload.
enum WorldUploadState : int32_t {
    WORLD_UPLOAD_NONE = 0,  // nothing sent (world scores off, a duel, no replay)
    WORLD_UPLOAD_SENDING,   // the replay is on its way
    WORLD_UPLOAD_QUEUED,    // the server took it: its status is asked for now and then
    WORLD_UPLOAD_VERIFIED,  // replayed by the server: status.rank holds the place
    WORLD_UPLOAD_REFUSED,   // refused, at once or by the verification: status.code says why
    WORLD_UPLOAD_FAILED,    // no answer from the server
};

// A table or a replay asked for.
enum WorldFetchState : int32_t {
    WORLD_FETCH_NONE = 0,
    WORLD_FETCH_LOADING,
    WORLD_FETCH_DONE,
    WORLD_FETCH_FAILED,  // no answer, or not a table / not a replay
};

// The status of a queued upload is asked for every WORLD_POLL_FRAMES, for at most
// WORLD_POLL_MAX times (ten minutes): a server that never verifies leaves it queued.
constexpr int32_t WORLD_POLL_FRAMES = 60;
constexpr int32_t WORLD_POLL_MAX = 600;

struct WorldTableKey {
    int32_t world = 0, skill = 2, mode = 0, week = 0;
    int64_t around = 0;   // the last upload of that table, or 0
    int64_t levelId = 0;  // world 2: the shared level whose table it is
};
inline bool operator==(const WorldTableKey& a, const WorldTableKey& b)
{
    return a.world == b.world && a.skill == b.skill && a.mode == b.mode && a.week == b.week &&
           a.around == b.around && a.levelId == b.levelId;
}

// What a signed shared-level request did (its answer's text id is actionText).
enum WorldLevelAction : int32_t {
    WORLD_ACTION_NONE = 0,
    WORLD_ACTION_UPLOAD,
    WORLD_ACTION_REPLACE,
    WORLD_ACTION_REMOVE,
    WORLD_ACTION_RATE,
};

struct WorldScores {
    WorldClient client;
    std::string server;   // the address the client was started for, "" none
    int32_t enabled = 0;  // the player's setting, as last applied

    int32_t upload = WORLD_UPLOAD_NONE;
    int64_t uploadTicket = 0;
    int64_t uploadId = 0;
    WorldTableKey uploadKey;  // the table the upload is for (around unset)
    int32_t pollFrames = 0;   // frames until the next status request
    int32_t polls = 0;
    int64_t pollTicket = 0;  // the status request under way, 0 none
    WorldScoreStatus status;

    int32_t table = WORLD_FETCH_NONE;
    int64_t tableTicket = 0;
    WorldTableKey tableKey;  // what was asked for
    WorldTable rows;

    int32_t replay = WORLD_FETCH_NONE;
    int64_t replayTicket = 0;
    int64_t replayId = 0;
    std::string replayBytes;  // the replay's file as it came (the replay reader checks it)
    int32_t replayTaken = 0;  // 1 once the replay screen took replayBytes

    // Shared levels: the page of the list shown, the last signed request's answer, and
    // the level fetched to be played.
    int32_t levels = WORLD_FETCH_NONE;
    int64_t levelsTicket = 0;
    int32_t levelsOrder = 0;  // WorldLevelOrder of the list asked for
    std::vector<WorldLevelInfo> levelList;
    int32_t action = WORLD_ACTION_NONE;
    int64_t actionTicket = 0;
    int32_t actionText = -1;  // the text id telling how it went, -1 while under way
    int32_t play = WORLD_FETCH_NONE;
    int64_t playTicket = 0;
    int64_t playId = 0;
    std::string playText;  // the level's text as it came (SharedLevelPack reads it)
    int32_t playTaken = 0;
};

// The player's setting applied: on starts the client for server (a new address
// restarts it), off stops it and forgets what was shown.
void ApplyWorldSetting(WorldScores& world, int32_t enabled, const std::string& server);

// After the name entry of a one-player or co-op game: the replay's bytes sent with the
// name (UTF-8). Nothing when world scores are off or the name is empty.
void UploadWorldGame(WorldScores& world, const std::vector<uint8_t>& replay,
                     const std::string& name, const WorldTableKey& table);

// The world table for key asked for, unless it is the one shown or under way.
void RequestWorldTable(WorldScores& world, const WorldTableKey& key);

// A row's replay asked for (GET /replays/id).
void RequestWorldReplay(WorldScores& world, int64_t id);

// The shared levels' list in that order, unless it is the one shown or under way.
void RequestLevelList(WorldScores& world, int32_t order);
// A shared level's text for a game of it (counts a play).
void RequestLevelToPlay(WorldScores& world, int64_t id);
// A signed request sent (world_levels.h makes them); its answer sets actionText.
void SendLevelAction(WorldScores& world, int32_t action, const std::string& method,
                     const std::string& target, const std::string& body);

// One answer routed to what asked for it; a stale ticket (asked for again since) is
// dropped.
void HandleWorldResponse(WorldScores& world, const WorldResponse& response);

// Each frame: the answers that came, and the next status request of a queued upload.
void StepWorldScores(WorldScores& world);

// The rows the world tab lists: the top rows, then the rows around the player's upload
// that the top does not hold. index 0 .. WorldListCount - 1.
int32_t WorldListCount(const WorldScores& world);
const WorldTableRow* WorldListRow(const WorldScores& world, int32_t index);

// The text id telling why the server refused (by its short code).
int32_t WorldRefusalText(const std::string& code);

// Shutdown: the client stopped.
void CloseWorldScores(WorldScores& world);
