// world_scores.cpp — the world-scores record's requests and answers (world_scores.h).
#include "screens/world_scores.h"

#include "content/text_ids.h"  // TEXT_WORLD_WHY_*

void ApplyWorldSetting(WorldScores& world, int32_t enabled, const std::string& server)
{
    // Applying unchanged settings again does nothing, so requests under way survive. A client that
    // is not started fails this test and is started again, even for the same address.
    if (enabled && world.enabled && server == world.server && WorldClientStarted(world.client))
        return;
    if (!enabled) {
        if (!world.enabled) return;
        // The client is closed before the record is replaced, while the record still holds it; the
        // fresh record then drops all results and tickets.
        CloseWorldScores(world);
        world = WorldScores{};
        return;
    }
    CloseWorldScores(world);
    // What was fetched belongs to the former server; with both states at NONE, the same table key
    // will be requested from the new one.
    world.table = WORLD_FETCH_NONE;
    world.replay = WORLD_FETCH_NONE;
    world.enabled = 1;
    world.server = server;
    (void)WorldClientStart(world.client, server);  // a bad address: every request fails
}

// The previous upload's state is cleared before the early return, so a game that is not sent never
// shows the last game's rank. An old upload's answer is ignored because the state is no longer
// SENDING, and a late status answer because pollTicket is 0.
void UploadWorldGame(WorldScores& world, const std::vector<uint8_t>& replay,
                     const std::string& name, const WorldTableKey& table)
{
    world.upload = WORLD_UPLOAD_NONE;
    world.uploadId = 0;
    world.pollTicket = 0;
    world.status = WorldScoreStatus{};
    if (!world.enabled || name.empty() || replay.empty()) return;
    world.uploadKey = table;
    // Left out so that TakeStatus can compare this key with the table on screen, whichever upload
    // that table was centred on.
    world.uploadKey.around = 0;
    world.uploadTicket =
        WorldClientSend(world.client, "POST", ScoreUploadTarget(name),
                        std::string(replay.begin(), replay.end()), "application/octet-stream");
    // A ticket of 0 means nothing was sent and no answer will come, so the state must not stay at
    // SENDING. The other requests follow the same rule.
    world.upload = world.uploadTicket != 0 ? WORLD_UPLOAD_SENDING : WORLD_UPLOAD_FAILED;
}

void RequestWorldTable(WorldScores& world, const WorldTableKey& key)
{
    if (!world.enabled) return;
    // The state is tested along with the key, so calling this each frame sends one request. FAILED
    // counts as asked too: the same key goes out again only after something sets the state back to
    // NONE.
    if (world.table != WORLD_FETCH_NONE && world.tableKey == key) return;
    world.tableKey = key;
    world.rows = WorldTable{};
    world.tableTicket = WorldClientSend(
        world.client, "GET",
        TableTarget(key.world, key.skill, key.mode, key.week, key.around, key.levelId));
    world.table = world.tableTicket != 0 ? WORLD_FETCH_LOADING : WORLD_FETCH_FAILED;
}

void RequestLevelList(WorldScores& world, int32_t order)
{
    if (!world.enabled) return;
    // Same rule as for the table, keyed by the order alone. A successful signed request sets
    // levels to NONE, and that lets the same order be fetched again.
    if (world.levels != WORLD_FETCH_NONE && world.levelsOrder == order) return;
    world.levelsOrder = order;
    world.levelList.clear();
    world.levelsTicket = WorldClientSend(world.client, "GET", LevelListTarget(order, 0));
    world.levels = world.levelsTicket != 0 ? WORLD_FETCH_LOADING : WORLD_FETCH_FAILED;
}

// Unlike the list, this has no check for a repeated id: each call sends a new request, and the new
// ticket makes the answer to an earlier one go unmatched.
void RequestLevelToPlay(WorldScores& world, int64_t id)
{
    if (!world.enabled || id <= 0) return;
    world.playId = id;
    world.playText.clear();
    world.playTaken = 0;
    world.playTicket = WorldClientSend(world.client, "GET", LevelTarget(id, 1));
    world.play = world.playTicket != 0 ? WORLD_FETCH_LOADING : WORLD_FETCH_FAILED;
}

void SendLevelAction(WorldScores& world, int32_t action, const std::string& method,
                     const std::string& target, const std::string& body)
{
    if (!world.enabled) return;
    // Remembered until the answer comes, since the response carries only a ticket and
    // LevelActionText needs to know what was asked.
    world.action = action;
    world.actionText = -1;
    world.actionTicket = WorldClientSend(world.client, method.c_str(), target, body);
    if (world.actionTicket == 0) world.actionText = TEXT_WORLD_NO_SERVER;
}

// How a signed request went, in the player's words.
static int32_t LevelActionText(int32_t action, const WorldResponse& r)
{
    if (r.status == 200 || r.status == 201) {
        if (action == WORLD_ACTION_UPLOAD || action == WORLD_ACTION_REPLACE)
            return TEXT_SHARED_SENT;
        if (action == WORLD_ACTION_REMOVE) return TEXT_SHARED_REMOVED;
        // Upload, replace and remove are handled above, so what is left here is a rating.
        return TEXT_SHARED_RATING_SENT;
    }
    // Status 0 is a request that got no answer, so there is no error body to parse.
    if (r.status == 0) return TEXT_WORLD_NO_SERVER;
    const WorldError e = ParseWorldError(r.body);
    if (e.code == "unfinishable") return TEXT_SHARED_UNFINISHABLE;
    if (e.code == "not-author") return TEXT_SHARED_NOT_AUTHOR;
    // The two codes above concern shared levels alone; the rest share their wording with refused
    // score uploads.
    return WorldRefusalText(e.code);
}

void RequestWorldReplay(WorldScores& world, int64_t id)
{
    if (!world.enabled || id <= 0) return;
    world.replayId = id;
    world.replayBytes.clear();
    world.replayTaken = 0;
    world.replayTicket = WorldClientSend(world.client, "GET", ReplayTarget(id));
    world.replay = world.replayTicket != 0 ? WORLD_FETCH_LOADING : WORLD_FETCH_FAILED;
}

// The upload's status as the server gave it, at once (a refusal of the POST) or later.
static void TakeStatus(WorldScores& world, const WorldScoreStatus& s)
{
    world.status = s;
    // A state that is neither verified nor refused leaves upload at QUEUED, and StepWorldScores
    // goes on polling.
    if (s.state == WORLD_SCORE_VERIFIED) {
        world.upload = WORLD_UPLOAD_VERIFIED;
        // The table shown of that game is asked for again: its row is there now.
        WorldTableKey shown = world.tableKey;
        // around is cleared on a copy, so a table centred on an earlier upload still matches
        // uploadKey while tableKey keeps what was asked for.
        shown.around = 0;
        if (shown == world.uploadKey) world.table = WORLD_FETCH_NONE;
    } else if (s.state == WORLD_SCORE_REFUSED) {
        world.upload = WORLD_UPLOAD_REFUSED;
    }
}

// Each branch needs its ticket to match, and most also need a state that still waits, so an answer
// to a replaced or finished request falls through and changes nothing. Tickets are set to 0 once
// answered.
void HandleWorldResponse(WorldScores& world, const WorldResponse& r)
{
    // 0 marks a request that does not exist; without this test it would match the idle ticket
    // fields, pollTicket first.
    if (r.ticket == 0) return;
    if (r.ticket == world.uploadTicket && world.upload == WORLD_UPLOAD_SENDING) {
        world.uploadTicket = 0;
        if (r.status == 202) {
            const int64_t id = ParseUploadAnswer(r.body);
            if (id > 0) {
                world.uploadId = id;
                world.upload = WORLD_UPLOAD_QUEUED;
                // The first status request comes after half the usual wait, 30 steps with
                // WORLD_POLL_FRAMES at 60; later ones wait the full count.
                world.pollFrames = WORLD_POLL_FRAMES / 2;
                world.polls = 0;
                return;
            }
        } else if (r.status >= 400 && r.status < 500) {
            // A 4xx is the server's decision and carries a reason to show. Anything else, such as
            // no answer, a 5xx or a 202 without a usable id, ends as FAILED below.
            const WorldError e = ParseWorldError(r.body);
            WorldScoreStatus s;
            s.state = WORLD_SCORE_REFUSED;
            s.code = e.code;
            s.reason = e.reason;
            TakeStatus(world, s);
            return;
        }
        world.upload = WORLD_UPLOAD_FAILED;
        return;
    }
    if (r.ticket == world.pollTicket) {
        world.pollTicket = 0;
        WorldScoreStatus s;
        if (r.status == 200 && ParseScoreStatus(r.body, world.uploadId, s)) {
            // Only reached for a 200 that parses for this uploadId; other answers leave the upload
            // queued for the next poll.
            TakeStatus(world, s);
        } else if (r.status == 0 && world.polls >= WORLD_POLL_MAX) {
            // A lost status request is normally just repeated; only when the last one allowed gets
            // no answer does the upload count as failed.
            world.upload = WORLD_UPLOAD_FAILED;
        }
        return;
    }
    if (r.ticket == world.tableTicket && world.table == WORLD_FETCH_LOADING) {
        world.tableTicket = 0;
        world.table = (r.status == 200 && ParseWorldTable(r.body, world.rows)) ? WORLD_FETCH_DONE
                                                                               : WORLD_FETCH_FAILED;
        return;
    }
    if (r.ticket == world.levelsTicket && world.levels == WORLD_FETCH_LOADING) {
        world.levelsTicket = 0;
        world.levels = (r.status == 200 && ParseLevelList(r.body, world.levelList))
                           ? WORLD_FETCH_DONE
                           : WORLD_FETCH_FAILED;
        return;
    }
    if (r.ticket == world.actionTicket && world.action != WORLD_ACTION_NONE) {
        world.actionTicket = 0;
        world.actionText = LevelActionText(world.action, r);
        // The list on screen may now be out of date, so the next RequestLevelList fetches it even
        // in the same order. After a refusal the list is kept.
        if (r.status == 200 || r.status == 201) world.levels = WORLD_FETCH_NONE;  // asked again
        return;
    }
    if (r.ticket == world.playTicket && world.play == WORLD_FETCH_LOADING) {
        world.playTicket = 0;
        WorldLevelInfo info;
        std::string text;
        // The id in the answer must be the one asked for, so a different level's text is never
        // started under playId.
        if (r.status == 200 && ParseLevelAnswer(r.body, info, text) && info.id == world.playId) {
            world.playText = text;
            world.play = WORLD_FETCH_DONE;
        } else {
            world.play = WORLD_FETCH_FAILED;
        }
        return;
    }
    if (r.ticket == world.replayTicket && world.replay == WORLD_FETCH_LOADING) {
        world.replayTicket = 0;
        if (r.status == 200 && !r.body.empty()) {
            world.replayBytes = r.body;
            world.replay = WORLD_FETCH_DONE;
        } else {
            world.replay = WORLD_FETCH_FAILED;
        }
    }
}

void StepWorldScores(WorldScores& world)
{
    if (!world.enabled) return;
    WorldResponse r;
    while (WorldClientTake(world.client, r)) HandleWorldResponse(world, r);
    // One status request at a time: the countdown stands still while one is under way, so a slow
    // server stretches the interval instead of collecting requests.
    if (world.upload != WORLD_UPLOAD_QUEUED || world.pollTicket != 0) return;
    if (world.polls >= WORLD_POLL_MAX) return;
    // Counts down once per step; going from 1 to 0 sends the request and the count restarts.
    if (--world.pollFrames > 0) return;
    world.pollFrames = WORLD_POLL_FRAMES;
    world.polls++;
    world.pollTicket = WorldClientSend(world.client, "GET", ScoreStatusTarget(world.uploadId));
}

// Must apply the same filter as WorldListRow, or the list would have gaps or lose rows. With 10
// top rows and around ranks 9, 10, 11 and 12, only 11 and 12 are added, which makes 12.
int32_t WorldListCount(const WorldScores& world)
{
    if (world.table != WORLD_FETCH_DONE) return 0;
    int32_t n = (int32_t)world.rows.rows.size();
    for (int32_t k = 0; k < (int32_t)world.rows.around.size(); k++) {
        if (world.rows.around[(size_t)k].rank > (int64_t)world.rows.rows.size()) n++;
    }
    return n;
}

// Indexes past the top rows are found by walking the around rows and counting those that rank
// below the top: with 10 top rows and around ranks 9 to 12, index 10 gives rank 11. The pointer
// leads into world.rows, so it must not be kept across a new request or answer.
const WorldTableRow* WorldListRow(const WorldScores& world, int32_t index)
{
    if (world.table != WORLD_FETCH_DONE || index < 0) return nullptr;
    const int32_t top = (int32_t)world.rows.rows.size();
    if (index < top) return &world.rows.rows[(size_t)index];
    int32_t k = top;
    for (const WorldTableRow& r : world.rows.around) {
        if (r.rank <= (int64_t)top) continue;  // already among the top rows
        if (k == index) return &r;
        k++;
    }
    return nullptr;
}

// Codes not listed here get the general text, so a new code on the server still shows the player
// something.
int32_t WorldRefusalText(const std::string& code)
{
    if (code == "digest-mismatch") return TEXT_WORLD_WHY_DIGEST;
    if (code == "edited") return TEXT_WORLD_WHY_EDITED;
    if (code == "other-version") return TEXT_WORLD_WHY_VERSION;
    if (code == "unknown-pack") return TEXT_WORLD_WHY_PACK;
    if (code == "config") return TEXT_WORLD_WHY_CONFIG;
    if (code == "too-long" || code == "too-large") return TEXT_WORLD_WHY_LONG;
    if (code == "bad-name") return TEXT_WORLD_WHY_NAME;
    if (code == "rate-limited") return TEXT_WORLD_WHY_BUSY;
    return TEXT_WORLD_WHY_OTHER;
}

void CloseWorldScores(WorldScores& world)
{
    WorldClientClose(world.client);
}
