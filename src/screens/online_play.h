// online_play.h — the online game of this machine: the link to the relay, the room it is
// in and the rollback session of the match (net/rollback_session.h). The online page
// (online_lobby.h) asks for a room or joins one through it; once the relay pairs the two
// players the session starts and the online play screen (STATE_ONLINE_PLAY, in app.cpp)
// moves its bytes each display frame: PumpOnlineGame before the session advances,
// FlushOnlineGame after.
//
// A link that drops during the game is opened again and the room rejoined with its
// token, every half second for as long as the other side would wait (3 s); the session
// holds the match meanwhile and resumes when the messages come back.
#pragma once

#include <cstdint>  // int32_t
#include <memory>   // std::unique_ptr
#include <string>   // std::string

#include "content/level_pack.h"    // LevelPack
#include "game/match.h"            // MatchStart
#include "net/relay_client.h"      // RelayLink
#include "net/relay_envelope.h"    // RelayCode, RelayToken
#include "net/rollback_session.h"  // OnlineSession

// The relay the game uses unless korvane.ini or --server names another: the address
// scripts/server starts korvane_server on.
constexpr const char* ONLINE_DEFAULT_SERVER = "ws://127.0.0.1:47920/relay";
constexpr double ONLINE_RECONNECT_SECONDS = 0.5;  // between two tries of a dropped link
constexpr double ONLINE_RECONNECT_FOR = 3.0;      // tries stop after this (the other has left)

enum OnlinePhase : int32_t {
    ONLINE_OFF = 0,  // no link
    ONLINE_ASKING,   // the link opening and the room asked for
    ONLINE_IN_ROOM,  // the host's room made, waiting for player 2
    ONLINE_PLAYING,  // paired: the session runs
};

struct OnlineGame {
    RelayLink link;
    std::string url;
    int32_t phase = ONLINE_OFF;
    int32_t host = 0;         // 1: this machine made the room (player 1)
    int32_t requestSent = 0;  // the create, join or rejoin went on the open link
    int32_t rejoining = 0;    // the link dropped in the game: the next request is a rejoin
    double linkLostAt = -1.0;
    double lastTry = -1.0;
    RelayCode code;
    RelayToken token;
    MatchStart start;    // the host's match; the guest's configuration and packs
    LevelPack packs[2];  // worlds 0 and 1, read when the online game starts
    std::unique_ptr<OnlineSession> session;  // 600 KB: on the heap, made when paired
};

// What one pump brought.
struct OnlinePump {
    int32_t codeArrived = 0;  // the host's room code is in game.code
    int32_t paired = 0;       // the session has just started
    int32_t failed = -1;      // a text id: the request failed and the link is closed
};

// Opens the link and asks for a room (host) or to join code (guest). start is the
// host's match (world, skill, mode, configuration, generator), or the guest's
// configuration; the world packs are read here. Anything open before is closed.
void OnlineConnect(OnlineGame& game, const std::string& url, int32_t host, const RelayCode& code,
                   const MatchStart& start);

// Before the session's frame: the link's state, the request sent once it is open, the
// relay's messages (the room's code, the pairing, the other's data to the session).
OnlinePump PumpOnlineGame(OnlineGame& game, double now);

// After the session's frame: what the session queued, as DATA to the room.
void FlushOnlineGame(OnlineGame& game);

// This machine leaves: the session's goodbye and the relay's LEAVE go out (the link
// gives them a moment), the link closes, the session goes. Safe when nothing is open.
void StopOnlineGame(OnlineGame& game);

// The relay's address: the value of a "server = ws://..." line of korvane.ini's text (the
// last one wins; the settings' saves keep the line as it is), else the default.
std::string OnlineServerFromSettings(const char* text, size_t length);
