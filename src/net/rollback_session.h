// rollback_session.h — one side of an online game between two machines (the host is
// player 1, the guest player 2), played with rollback: each side applies its own input
// at once (or 1 or 2 frames later when the round trip is long), predicts the other's as
// the last one it has, keeps the states of the last ONLINE_RING_FRAMES frames, and when
// the other's real input for a past frame arrives and differs from the prediction,
// restores that frame's state and re-runs to now, silently, inside the same display frame.
//
// Pure code: no sockets, no clock, no raylib. The caller (the online play screen) feeds
// it the bytes the relay delivered (SessionReceive), advances it once per display frame
// with this machine's own sampled input and the time (SessionAdvance), sends what
// SessionTakeOutgoing hands out, plays the sounds SessionFrame lists and draws
// SessionShownMatch. The messages themselves are in net_messages.h.
//
// Frames are numbered from 0, the first tick of the match. Both sides compute the same
// match from the same combined input of every frame: the host's input in the player-1
// fields of the InputFrame, the guest's in the player-2 fields (OnlineCombinedInput).
// Pause goes through the same stream: a pause pressed on either side pauses both on the
// same frame (in the serve, the play or after a lost life), and a pause or fire pressed
// on either side while paused (after ONLINE_PAUSE_GUARD_FRAMES) resumes both. Level
// changes are the match's own tick, the same on both sides; the game over and the ending
// end the session on the frame both have confirmed.
//
// Who calls what:
//   StartOnlineSession   once, when the online game starts (host: its start; guest: its
//                        configuration and packs, the host's choices come in the hello)
//   SessionSetWorldPack  the guest, for each of worlds 0 and 1 (the host picks the world),
//                        before or after StartOnlineSession, before the hello arrives
//   SessionReceive       for every message the relay delivered, before SessionAdvance
//   SessionAdvance       once per display frame (60 a second), also while waiting
//   SessionTakeOutgoing  after SessionAdvance, until it returns false
//   SessionLeave         when this player closes the window or leaves the game
//   SessionShownMatch    to draw (SessionPaused: with the pause over it)
//   SessionConfirmedMatch, SessionTakeReplay  at the end: the scores to keep, the replay
//                        to save (both sides save theirs on a desync, for the bug report)
#pragma once

#include <cstddef>  // size_t
#include <cstdint>  // int32_t, uint8_t, uint64_t
#include <vector>   // std::vector

#include "game/match.h"          // Match, MatchStart
#include "input/input_frame.h"   // InputFrame
#include "net/net_messages.h"    // NET_MESSAGE_MAX
#include "net/online_input.h"    // OnlinePlayerInput
#include "replay/replay_file.h"  // Replay, ReplayStart, ReplayStreamWriter

struct LevelPack;  // content/level_pack.h

//----------------------------------------------------------------------------------
// Defines
//----------------------------------------------------------------------------------
constexpr int32_t ONLINE_RING_FRAMES = 30;      // states kept: the deepest rollback
constexpr int32_t ONLINE_DIGEST_INTERVAL = 60;  // confirmed frames between desync checks
constexpr double ONLINE_SILENT_SECONDS = 1.0;   // nothing heard that long: SESSION_PEER_SILENT
constexpr double ONLINE_LEFT_SECONDS = 3.0;     // nothing heard that long: SESSION_PEER_LEFT
constexpr double ONLINE_PING_SECONDS = 0.5;     // time between pings (0.1 s while connecting)
// Input delay from the smoothed round trip: 0 frames below DELAY1, 1 below DELAY2, else 2.
// Up to 100 ms the other's input is at most ~4 frames late, a cheap rollback; beyond it a
// frame of delay on each side halves the depth of the typical rollback.
constexpr double ONLINE_DELAY1_RTT = 0.100;                  // seconds
constexpr double ONLINE_DELAY2_RTT = 0.200;                  // seconds
constexpr int32_t ONLINE_MAX_SOUNDS = 2 * MAX_FRAME_SOUNDS;  // two frames' when catching up
constexpr int32_t ONLINE_INPUT_RING = 128;                   // inputs kept by frame, each side's
constexpr int32_t ONLINE_OUTGOING_SLOTS = 32;                // messages waiting to be sent at most
constexpr int32_t ONLINE_PAUSE_GUARD_FRAMES = 20;  // a pause holds that long before a press resumes

//----------------------------------------------------------------------------------
// Types
//----------------------------------------------------------------------------------
// The player-1 fields of this machine's sampled frame (the developer toggle and clicks
// stay at home).
OnlinePlayerInput OwnOnlineInput(const InputFrame& sampled);

// The InputFrame both sides tick a frame with: host's input as player 1, guest's as
// player 2 (with its own pointer and steering speed), pause and activity of either.
InputFrame OnlineCombinedInput(const OnlinePlayerInput& host, const OnlinePlayerInput& guest);

enum SessionStatus : int32_t {
    SESSION_CONNECTING,  // hello not yet exchanged
    SESSION_PLAYING,
    SESSION_WAITING,      // the other side is too far behind (30 frames): this side waits
    SESSION_PEER_SILENT,  // nothing heard for a while, < 3 s: the game holds, resumes if it comes back
    SESSION_PEER_LEFT,     // the other side left, closed or was silent 3 s (the other player:
                           // player 2 on the host, player 1 on the guest)
    SESSION_DESYNC,        // a confirmed frame's digests differ
    SESSION_GAME_OVER,     // the match reached game over (or the ending) on a confirmed frame
    SESSION_INCOMPATIBLE,  // the other side runs another build (rules, message version or pack)
    SESSION_LEFT,          // this side left (SessionLeave)
};

// What one display frame did.
struct SessionFrame {
    // Frames the shown match moved this display frame (0, 1, or 2 when catching up).
    int32_t ticked = 0;
    // Sound effects to play now: those of frames simulated for the first time, never a
    // re-simulated frame's (its first simulation's were heard, right or wrong).
    int32_t sounds[ONLINE_MAX_SOUNDS] = {};
    int32_t soundCount = 0;
    int32_t resimulated = 0;  // frames re-run silently by a rollback in this display frame
    SessionStatus status = SESSION_CONNECTING;
};

// One saved frame: the state before the frame's tick and the pause around the match.
struct OnlineState {
    Match match;
    int32_t paused = 0;      // 1: both sides are paused (the match is not ticked)
    int32_t pauseGuard = 0;  // frames before a pause press resumes
    int32_t pausedBy = 0;    // while paused, who pressed it: bit 0 player 1, bit 1 player 2
};

// Counters for the log and the tests.
struct SessionStats {
    int32_t dropped = 0;          // messages that did not parse, too large, another version
    int32_t rollbacks = 0;        // restores of a saved frame
    int32_t resimulated = 0;      // frames re-run
    int32_t deepestRollback = 0;  // frames re-run by one rollback at most
    int32_t waits = 0;            // display frames waited (too far ahead)
    int32_t syncSkips = 0;        // display frames skipped by the time synchronisation
    int32_t digestsCompared = 0;
    int32_t outgoingDropped = 0;  // messages dropped because the caller did not take them
    int32_t inputDelay = 0;       // the delay in force (frames)
    double roundTrip = 0.0;       // smoothed, seconds (0 before the first pong)
};

// The whole session, a value (about 600 KB with its ring: keep it static or on the heap).
struct OnlineSession {
    int32_t localSide = 0;  // 0 host (player 1), 1 guest (player 2)
    SessionStatus status = SESSION_CONNECTING;
    MatchStart start;  // the match's start (the guest's from the host's hello)
    const LevelPack* worldPacks[2] = {nullptr, nullptr};
    int32_t worldLevelCounts[2] = {0, 0};
    uint64_t rulesDigest = 0;  // OnlineRulesDigest of this build
    int32_t helloReceived = 0;
    int32_t goodbyeSent = 0;
    double lastHello = -1.0;  // when the hello was last sent (again every 0.2 s while connecting)

    // The simulation: the shown state, and the states before each of the last frames.
    OnlineState current;        // after frame `frame - 1`
    int32_t frame = 0;          // the next frame to simulate
    int32_t furthestFrame = 0;  // frames ever simulated: sounds only for frames beyond it
    int32_t rollbackFrom = 0;   // the first frame whose prediction proved wrong (frame: none)
    OnlineState ring[ONLINE_RING_FRAMES];  // ring[f % 30]: the state before frame f
    // Inputs by frame f at [f % ONLINE_INPUT_RING]: own up to frame + delay, the other's as
    // received, the other's the simulation of f used (real or predicted), the combined
    // InputFrame it ticked with and whether the match ticked at all (not paused or over).
    OnlinePlayerInput own[ONLINE_INPUT_RING];
    OnlinePlayerInput other[ONLINE_INPUT_RING];
    OnlinePlayerInput usedOther[ONLINE_INPUT_RING];
    InputFrame combined[ONLINE_INPUT_RING];
    int32_t tickedAt[ONLINE_INPUT_RING] = {};
    int32_t ownCount = 0;     // own inputs placed (frames 0..ownCount-1)
    int32_t otherCount = 0;   // the other's inputs received, in order
    int32_t otherAcked = 0;   // own frames the other has acknowledged
    OnlinePlayerInput carry;  // presses of display frames that placed no input, for the next
    int32_t inputDelay = 0;   // frames between a sample and the frame it plays in

    // Confirmed frames: both inputs known and the state final.
    int32_t confirmed = 0;          // frames confirmed
    uint64_t localDigests[4] = {};  // by (frame / 60) % 4
    int32_t localDigestFrames[4] = {-1, -1, -1, -1};
    int32_t desyncFrame = -1;  // the confirmed frame whose digests differed (-1: none seen here)
    uint64_t otherDigests[4] = {};
    int32_t otherDigestFrames[4] = {-1, -1, -1, -1};
    Replay replay;  // the confirmed stream (frames that ticked)
    ReplayStreamWriter replayWriter;

    // Timing, all in the caller's seconds.
    double lastHeard = 0.0;
    int32_t heardAny = 0;
    double lastPing = -1.0;
    uint32_t pingSequence = 0;
    int32_t otherReportedFrame = -1;  // the other's frame in its newest inputs message
    double otherReportedAt = 0.0;     // when it arrived
    double advantage = 0.0;           // smoothed frames this side is ahead
    int32_t sinceSkip = 0;            // display frames since the last sync skip

    // Messages to send, in order: a ring of whole messages (no allocation a frame); when
    // the caller does not take them the oldest go first (stats.outgoingDropped).
    uint8_t outgoing[ONLINE_OUTGOING_SLOTS][NET_MESSAGE_MAX] = {};
    uint16_t outgoingSize[ONLINE_OUTGOING_SLOTS] = {};
    int32_t outgoingFirst = 0;
    int32_t outgoingCount = 0;
    std::vector<uint8_t> scratch;  // the message being written (its capacity kept)
    SessionStats stats;
};

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// The digest of this build's rules: a fixed scripted match run for some hundred frames,
// with the message version and the input record's size. Two builds whose matches would
// drift apart refuse each other in the hello.
uint64_t OnlineRulesDigest();

// Starts the session. start is the match to play on the host (its world 0 or 1, level
// 1..80, skill, mode co-op or duel, configuration, generator, last option, and its
// world's pack); on the guest only its pack is used (as the pack of start.world) until
// the host's hello says the rest. localSide: 0 host = player 1, 1 guest = player 2.
// now: the caller's clock, in seconds (any origin; the same clock for every call).
void StartOnlineSession(OnlineSession& session, const MatchStart& start, int32_t localSide,
                        double now);

// The pack (and its level count) this side plays world 0 or 1 with; kept as a pointer,
// the pack must outlive the session. Call before the hello arrives.
void SessionSetWorldPack(OnlineSession& session, int32_t world, const LevelPack* pack,
                         int32_t levelCount);

// One message from the other side (dropped and counted if it does not parse).
void SessionReceive(OnlineSession& session, const uint8_t* bytes, size_t size, double now);

// One display frame: own input placed, rollback if needed, the shown match advanced,
// the inputs message (and a ping now and then) queued.
SessionFrame SessionAdvance(OnlineSession& session, const OnlinePlayerInput& own, double now);

// Messages to send now, in order: true with message filled, false when none is left.
bool SessionTakeOutgoing(OnlineSession& session, std::vector<uint8_t>& message);

// This side leaves: queues the goodbye; the session is over (SESSION_LEFT).
void SessionLeave(OnlineSession& session);

// The match to draw (the latest frame, predicted where the other's input is not in yet;
// the last confirmed frame once the session has ended).
const Match& SessionShownMatch(const OnlineSession& session);

// The match after the last confirmed frame (both inputs known, the same on both sides
// once they have confirmed as far): the scores to keep when the other side left.
const Match& SessionConfirmedMatch(const OnlineSession& session);

// 1 while both sides are paused.
int32_t SessionPaused(const OnlineSession& session);
// While paused, the players whose press paused the game: bit 0 player 1 (the host), bit
// 1 player 2 (both when pressed on the same frame); 0 when not paused.
int32_t SessionPausedBy(const OnlineSession& session);

// The confirmed stream of the game as a normal replay, completed (end reason and digest
// of the last confirmed frame), for the caller to save through the replay store.
void SessionTakeReplay(const OnlineSession& session, Replay& out);
