// replay_file.h — the replay of one game: its start (world, level, skill, mode, player
// 2's control, the generator's state and last drawn option, the configuration in force,
// the level pack's checksum: what StartMatch needs), the InputFrames its match's ticks saw
// as a compact run-length stream, how it ended and the digest of its last state; and the
// file that holds it (a versioned header, the start record, the stream, the digest and a
// checksum of the whole file).
//
// The simulation is deterministic: the same start, pack and frames give the same game,
// so a replay is a few hundred bytes of start and about a byte a second of input.
// Pure code; the recorder (replay_recorder.h) fills a Replay, the player
// (replay_player.h) feeds it back to TickMatch, and ReadReplay takes outside bytes.
//
// File layout, little-endian:
//   0   4  "KVRP"
//   4   2  format version (REPLAY_FORMAT_VERSION; 1 and 2 are still read)
//   6   2  0 (reserved)
//   8   4  size of the record that follows (REPLAY_RECORD_SIZE)
//   12  .. record: start (5 x i32, 3 x u16 generator words, u16 last picked option, the 89 configuration
//          values, u64 pack checksum), then id (u32), table, score, endReason,
//          finalState, finalLevel (5 x i32), stepCount (u32), stream size (u32)
//   ..  .. stream
//   ..  8  digest at the end: formats 2 and 3 DigestMatch of the match (its sound list
//          emptied), format 1 DigestGameV1 of the Game
//   ..  4  FNV-1a 32 of every byte before it
//
// The stream, one record per tick, each tick as 23 words: the 23 fields of the
// InputFrame the tick saw (without player 2's computer moves, which the tick computes).
// The match's generator needs no count: it steps once at the end of every tick.
// Format 2 had 20 words a frame, the InputFrame before player 2's steering speed and
// pointer (an online guest's): it is read with those three at 0, as it was played.
// Format 1 had 23 words a frame: the 22 fields of its InputFrame, the two tilt words
// among them (after auxAxis and after padSpeedFactor), then the generator steps taken
// since the previous step (1 a frame; more over a pause). It is read and converted: the
// tilt words go (a file whose tilt axis is not 0 is refused: the game no longer has it),
// the steps beyond the one the tick makes are made before the frame. Each frame is expected
// to be like the last: integers unchanged, floats moving on by their last change when
// both last values are multiples of 1/16 (in 16ths; else unchanged). Records, each
// starting with a varint tag:
//   tag even: tag / 2 frames (at least one) exactly as expected;
//   tag odd:  a frame that differs from the expectation in the words of the mask tag / 2
//             (bits in the order of WORD_ORDER in replay_file.cpp, most changed first),
//             followed by each of them in that order: an integer as the zigzag varint
//             of its difference from the expectation; a float that is a multiple of
//             1/16 as the varint of zigzag(difference in 16ths) * 2 (from 0 when the
//             expectation is no such multiple), any other float as the varint 1 and
//             its 4 bytes.
#pragma once

#include <cstddef>  // size_t
#include <cstdint>  // int32_t, uint8_t, uint16_t, uint32_t, uint64_t
#include <vector>   // std::vector

#include "base/random.h"        // RandomState
#include "content/config.h"     // GameConfig
#include "input/input_frame.h"  // InputFrame

//----------------------------------------------------------------------------------
// Defines
//----------------------------------------------------------------------------------
constexpr uint16_t REPLAY_FORMAT_VERSION = 3;
constexpr int32_t REPLAY_CONFIG_VALUES = 89;   // the int32 fields of GameConfig
constexpr int32_t REPLAY_FRAME_WORDS = 23;     // the InputFrame's fields
constexpr int32_t REPLAY_FRAME_WORDS_V2 = 20;  // format 2: the InputFrame's first 20
constexpr int32_t REPLAY_FRAME_WORDS_V1 = 23;  // format 1: 22 InputFrame fields + generator steps
constexpr size_t REPLAY_HEADER_SIZE = 12;
constexpr size_t REPLAY_RECORD_SIZE =
    5 * 4 + 4 * 2 + REPLAY_CONFIG_VALUES * 4 + 8 + 4 + 5 * 4 + 4 + 4;
constexpr size_t REPLAY_TRAILER_SIZE = 8 + 4;
// Limits of the reader (and of the recorder, which stops adding frames there).
constexpr uint32_t REPLAY_MAX_STEPS = 60u * 60u * 60u * 12u;  // 12 hours of play
constexpr size_t REPLAY_MAX_STREAM = 16u * 1024u * 1024u;     // bytes
constexpr size_t REPLAY_MAX_FILE =
    REPLAY_HEADER_SIZE + REPLAY_RECORD_SIZE + REPLAY_MAX_STREAM + REPLAY_TRAILER_SIZE;
constexpr int32_t REPLAY_MAX_GENERATOR_STEPS = 1 << 26;  // per frame: a pause of 12 days

static_assert(sizeof(GameConfig) == REPLAY_CONFIG_VALUES * 4, "GameConfig is 89 int32 values");
static_assert(sizeof(InputFrame) == REPLAY_FRAME_WORDS * 4, "InputFrame is 23 words");

// How the game ended.
enum ReplayEnd : int32_t {
    REPLAY_END_GAME_OVER = 0,  // a player ran out of lives (the game over was left)
    REPLAY_END_ENDING = 1,     // the last level of the world was cleared
    REPLAY_END_ABANDON = 2,    // Escape from the serve or the pause: back to the menu
    REPLAY_END_QUIT = 3,       // the program was closed during the game
};

//----------------------------------------------------------------------------------
// Types
//----------------------------------------------------------------------------------
struct ReplayStart {
    int32_t world = 0;
    int32_t level = 1;  // the starting level
    int32_t skill = 2;  // 1, 2 or 4
    int32_t mode = 0;   // 0 one player, 1 coop, 2 duel
    int32_t player2Control =
        1;  // 0 computer, 1 keyboard, 2 gamepad 1 (its moves are in the frames)
    RandomState random = {0, 0, 0};  // the generator when the game was built
    int32_t lastPickedOption = 0;    // the option drawn last before it (0..23; see options.h)
    GameConfig config;               // the configuration copied into the game
    uint64_t packChecksum = 0;       // PackChecksum of the world's pack (0: none could be read)
};

// One tick's input.
struct ReplayFrame {
    InputFrame input;
    // Generator steps before this frame's tick, the one the tick before made included:
    // 0 before the first, 1 after (format 1: more after a pause). Not in format 2's stream.
    int32_t generatorSteps = 0;
};

struct Replay {
    uint16_t version = REPLAY_FORMAT_VERSION;  // the format of the file and of the stream
    ReplayStart start;
    uint32_t id = 0;     // sequence number among the files of the replay folder
    int32_t table = -1;  // high-score table of the row the game earned, -1 none
    int32_t score = 0;   // the score offered to that table
    int32_t endReason = REPLAY_END_GAME_OVER;
    int32_t finalState = 0;  // Game.state when the game ended
    int32_t finalLevel = 0;  // Game.level when the game ended
    uint32_t stepCount = 0;  // frames in the stream
    std::vector<uint8_t> stream;
    uint64_t digest = 0;  // the digest at the end (DigestMatch; format 1 DigestGameV1)
};

// Appends frames to a replay's stream; one per game step.
struct ReplayStreamWriter {
    ReplayFrame previous;        // the last frame added (zero before the first)
    ReplayFrame beforePrevious;  // the one before it
    uint32_t run = 0;            // frames as expected not yet written
};

// Reads a stream back frame by frame.
struct ReplayStreamReader {
    size_t position = 0;
    uint32_t currentWords[REPLAY_FRAME_WORDS_V1] = {};  // the last frame read, as the stream has it
    uint32_t previousWords[REPLAY_FRAME_WORDS_V1] = {};  // the one before it
    uint32_t runLeft = 0;                                // frames as expected still to hand out
    uint32_t framesRead = 0;
};

// Why ReadReplay refused a file.
enum ReplayReadResult : int32_t {
    REPLAY_READ_OK = 0,
    REPLAY_READ_NOT_A_REPLAY = 1,  // too short, no "KVRP", or damaged (checksum, sizes)
    REPLAY_READ_VERSION = 2,       // another format version
    REPLAY_READ_BAD_VALUES = 3,    // a start value out of range or a stream that does not decode
    REPLAY_READ_TILT = 4,       // format 1 steered with the tilt axis, which the game no longer has
    REPLAY_READ_NO_FILE = 5,    // nothing at that path (LoadReplayFile)
    REPLAY_READ_TOO_LARGE = 6,  // larger than any replay can be: refused before it is read
    REPLAY_READ_CANNOT_READ = 7,  // there, but not a regular file or not readable
};

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Adds one frame. The stream grows as it must (a frame costs a byte or two at most
// in typical play, runs of unchanged frames almost nothing).
void AppendReplayFrame(Replay& replay, ReplayStreamWriter& writer, const ReplayFrame& frame);
// Writes the pending run; call once after the last frame.
void FinishReplayStream(Replay& replay, ReplayStreamWriter& writer);

// The next frame of the stream: 1 with out filled, 0 after the last frame (stepCount
// frames), -1 when the stream is malformed, -2 when a format-1 frame used the tilt axis.
int32_t NextReplayFrame(const Replay& replay, ReplayStreamReader& reader, ReplayFrame& out);

// The file image of a replay.
std::vector<uint8_t> ReplayToBytes(const Replay& replay);

// Reads a file image (any bytes): REPLAY_READ_OK with out filled, else a refusal and
// out untouched. The whole stream is decoded once, so a replay that reads can be played.
int32_t ReadReplay(const uint8_t* bytes, size_t size, Replay& out);

// FNV-1a 64 of a level pack image: what a replay records of the pack it was played on.
uint64_t PackChecksum(const uint8_t* bytes, size_t size);

// The checksum of the pack the game reads for the world (name 1, else name 2, as the
// level set-up does); 0 when neither reads as a pack.
uint64_t WorldPackChecksum(int32_t world);

// A short English line for a refusal (logs and korvane_simrun).
const char* ReplayReadMessage(int32_t result);
