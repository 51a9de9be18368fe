// replay_recorder.h — records every game that is not a demo while it is played: the
// start when StartGame builds the Match, the InputFrame of each tick (without player
// 2's computer moves, which the tick computes again) with the generator steps before it
// (none before the first, then the one the tick before made), and at the end the digest
// of the Game. The frame path only appends a byte or two to a buffer; the file is written at
// the end of the game on a thread of its own (atomically: temporary file, fsync,
// rename) into the replay folder (replay_store.h).
//
// Who calls what, in the dispatcher's frame:
//   BeginReplayRecording   in StartGame, outside a demo, with the match's start
//   TickMatchRecorded      in place of TickMatch
//   NoteReplayRow          when the game's score went into a high-score table
//   EndReplayIfOver        every frame after the state's work: a game that is no longer
//                          started has ended, and its replay is saved
//   FinishReplayRecorder   at shutdown (a game still running is saved as closed)
#pragma once

#include <cstdint>  // int32_t, uint64_t
#include <string>   // std::string
#include <thread>   // std::thread

#include "content/config.h"       // GameConfig
#include "content/high_scores.h"  // HighScoreTables
#include "game/game.h"            // Game
#include "game/match.h"           // Match, MatchStart, TickMatch
#include "input/input_frame.h"    // InputFrame
#include "replay/replay_file.h"   // Replay, ReplayStreamWriter

struct ReplayRecorder {
    int32_t recording = 0;
    Replay replay;
    ReplayStreamWriter writer;
    int32_t started = 0;  // 1 once the first step recorded the starting level
    int32_t played = 0;   // 1 once a recorded tick saw a player's input (ReplayFrameIsPlay)
    std::string folder;   // the replay folder; "" records nothing
    std::thread saver;    // the last save, joined before the next
    int32_t saves = 0;    // files written by this run (for the log and the tests)
    // The last game saved, as its file's bytes (ReplayToBytes): what the world scores
    // upload after its name is entered. Empty until a game was saved.
    std::vector<uint8_t> lastBytes;
    ReplayStart lastStart;
};

// The start of a game: the match's start record (its level is taken from the first
// tick); the pack's checksum is read here.
void BeginReplayRecording(ReplayRecorder& recorder, const MatchStart& start);

// 1 when the tick's input (as recorded: player 2's computer moves removed) holds a
// player's doing: a key, a button, a stick, the pointer. A game none of whose ticks had
// one (started and left alone, then left or closed) is not saved: it is no one's game
// and would push the game played before it out of the place of the last game.
int32_t ReplayFrameIsPlay(const InputFrame& input);

// Records the frame (while recording), then TickMatch; returns what TickMatch returned.
int32_t TickMatchRecorded(ReplayRecorder& recorder, Match& match, const InputFrame& input);

void NoteReplayRow(ReplayRecorder& recorder, int32_t table, int32_t score);

// An online game's confirmed stream (its session recorded it, not this recorder) taken
// in as the game being recorded, when the online game ends: from here on it is saved as
// any game is, as the last game once the game is no longer started, with the row
// NoteReplayRow names. A stream without a frame is dropped.
void AdoptReplayRecording(ReplayRecorder& recorder, const Replay& replay,
                          const ReplayStreamWriter& writer);

// The end of a recorded game: how it ended is read from the Game (game over, ending,
// the menu after Escape; anything else counts as closed), the replay is completed and
// handed to the saver with a copy of the tables as they stand now. A game without a
// tick, or in which no one played (ReplayFrameIsPlay), is dropped unsaved.
void EndReplayRecording(ReplayRecorder& recorder, const Match& match,
                        const HighScoreTables& tables);
// EndReplayRecording when recording and gameStarted is 0.
void EndReplayIfOver(ReplayRecorder& recorder, int32_t gameStarted, const Match& match,
                     const HighScoreTables& tables);

// Ends a running recording (as closed) and waits for the save.
void FinishReplayRecorder(ReplayRecorder& recorder, const Match& match,
                          const HighScoreTables& tables);

// Completes the replay of a game that has ended (the end reason from the Game's state,
// the digest), without saving it: the recorder's own end, also used by the tools.
void CompleteReplay(Replay& replay, ReplayStreamWriter& writer, const Match& match);
