// replay_player.h — plays a Replay back: builds the Game as StartGame did from the
// recorded start, then feeds the recorded frames to StepGame one at a time, with the
// dispatcher's level advance between them and the generator stepped as the game's
// frames stepped it. At the end the Game's digest is compared with the recorded one.
// Pure code: the game's replay screen, korvane_simrun and the GIF export use it.
#pragma once

#include <cstdint>  // int32_t, uint64_t

#include "game/game.h"             // Game
#include "replay/replay_file.h"    // Replay, ReplayStreamReader

struct SfxBank;  // audio/sfx_bank.h: the replayed game's sounds; null plays it silent

struct ReplayPlayer {
    const Replay* replay = nullptr;
    ReplayStreamReader reader;
    uint32_t stepsPlayed = 0;  // frames fed to StepGame
    int32_t done = 0;          // 1 once the game's end was reached (or the stream failed)
    int32_t failed = 0;        // 1 when the stream stopped decoding or outran the game
    uint64_t digest = 0;       // the replayed Game's digest at the end (when done)
    int32_t digestMatches = 0; // 1 when done and digest equals the recorded one
};

// The dispatcher's level advance, shared by the player and korvane_simrun: the next
// level is laid out, or after the last one the ending is entered (returns 1, and the
// Game keeps the last level, as the game does); a demo starts over at level 1.
int32_t AdvanceReplayLevel(Game& game);

// 1 when player 2 is the computer: its moves are not in the stream but computed again
// from the Game before every step but the first (as the dispatcher computes them, from
// the second frame of a game on, before the level advance).
int32_t ComputerMovesReplayed(const ReplayStart& start);

// Builds the Game from the replay's start, seeding the generator with its recorded
// state. The player keeps a pointer to replay, which must outlive it.
void StartReplayGame(ReplayPlayer& player, const Replay& replay, Game& game, SfxBank* sfx);

// Plays the next frame: 1 when a step was played, 0 when the replay is done (the end
// is then applied to the Game and the digest compared, once).
int32_t StepReplay(ReplayPlayer& player, Game& game);

// 1 when the world's pack reads as the one the replay was recorded on.
int32_t ReplayPackMatches(const Replay& replay);
