// replay_player.h — plays a Replay back: starts the Match as the game started it from
// the recorded start, then ticks it with the recorded frames one at a time (TickMatch:
// the same frame as live play), stepping the match's generator the extra times a
// format-1 file recorded (the frames a pause held back). At the end the Game's digest is
// compared with the recorded one. Pure code: the game's replay screen, korvane_simrun
// and the GIF export use it; the caller loads the world's pack and keeps it alive.
#pragma once

#include <cstdint>  // int32_t, uint64_t

#include "game/match.h"          // Match
#include "replay/replay_file.h"  // Replay, ReplayStreamReader

struct LevelPack;  // content/level_pack.h

struct ReplayPlayer {
    const Replay* replay = nullptr;
    ReplayStreamReader reader;
    uint32_t stepsPlayed = 0;  // frames ticked
    int32_t done = 0;          // 1 once the game's end was reached (or the stream failed)
    int32_t failed = 0;  // 1 when the stream stopped decoding, outran the game or cannot be played
    const char* failure = "";   // why, when failed (English, for logs and korvane_simrun)
    uint64_t digest = 0;        // the replayed Game's digest at the end (when done)
    int32_t digestMatches = 0;  // 1 when done and digest equals the recorded one
};

// 1 when player 2 is the computer: its moves are not in the stream but computed again
// by the tick from the Game before every frame but the first.
int32_t ComputerMovesReplayed(const ReplayStart& start);

// The match start of a replay: its recorded start with the pack given (the world's,
// loaded by the caller; null for none) and its level count.
MatchStart ReplayMatchStart(const ReplayStart& start, const LevelPack* pack, int32_t levelCount);

// The digest a replay of that format records of its match at the end: format 1 the
// Game's DigestGameV1, format 2 DigestMatch with the sound list emptied (the last
// frame's sounds were heard already).
uint64_t ReplayEndDigest(uint16_t version, const Match& match);

// Starts the match from the replay's start. The player keeps a pointer to replay, which
// must outlive it, as the pack must outlive the match.
void StartReplayMatch(ReplayPlayer& player, const Replay& replay, Match& match,
                      const LevelPack* pack, int32_t levelCount);

// Plays the next frame: 1 when a frame was ticked (match.game.sounds holds its sounds),
// 0 when the replay is done (the end is then applied to the Game and the digest
// compared, once).
int32_t StepReplay(ReplayPlayer& player, Match& match);

// 1 when the world's pack reads as the one the replay was recorded on.
int32_t ReplayPackMatches(const Replay& replay);
