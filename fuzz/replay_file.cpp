// replay_file.cpp — fuzzes the replay reader: any bytes as a file (and the same bytes
// with their checksum made right, so that the mutations reach the record and the
// stream); a file that reads writes back to the same bytes, its frames coded again read
// back the same, and its game plays to an end without touching memory it should not.
//
// The work of one input grows with the frame count its record declares: every frame is
// decoded up to ten times here (file and memory, the checks' read, new coding and read
// back, then the same for the sealed copy), each a prediction of 23 words that the coverage
// instrumentation makes cost about 2 us. A run tag of a few bytes stands for millions of
// frames, so a mutated 500-byte file could take seconds. An input is therefore tried only
// while its frames are bounded by its size (FUZZ_FRAMES_PER_BYTE) and by FUZZ_MAX_FRAMES;
// a count beyond the reader's own limit is refused before any frame is decoded and is
// always tried.
#include <cstring>  // memcpy, memcmp

#include "fuzz_util.h"
#include "game/game.h"
#include "replay/replay_file.h"
#include "replay/replay_player.h"
#include "replay/replay_store.h"

namespace {

constexpr uint32_t FUZZ_FRAMES_PER_BYTE = 4;  // typical play: 3600 frames in about 2 KB
constexpr uint32_t FUZZ_MAX_FRAMES = 2048;
// Where the record's step count lies: header, start (5 x i32, 4 x u16, the configuration,
// u64 pack checksum), id, 5 x i32.
constexpr size_t STEP_COUNT_AT =
    REPLAY_HEADER_SIZE + 5 * 4 + 4 * 2 + REPLAY_CONFIG_VALUES * 4 + 8 + 4 + 5 * 4;
static_assert(STEP_COUNT_AT + 8 == REPLAY_HEADER_SIZE + REPLAY_RECORD_SIZE,
              "the step count and the stream size close the record");

// Whether the frames an input declares are few enough to decode here.
bool WorkIsBounded(const uint8_t* data, size_t size)
{
    if (size < STEP_COUNT_AT + 4) return true;  // refused before any frame
    const uint8_t* p = data + STEP_COUNT_AT;
    const uint32_t steps = p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
    if (steps > REPLAY_MAX_STEPS) return true;  // refused before any frame
    return steps <= FUZZ_MAX_FRAMES && steps <= FUZZ_FRAMES_PER_BYTE * size;
}

void CheckReadable(const uint8_t* data, size_t size, const Replay& r)
{
    // Every field is read and the stream kept as it is: writing gives the file back.
    const std::vector<uint8_t> again = ReplayToBytes(r);
    FUZZ_CHECK(again.size() == size && memcmp(again.data(), data, size) == 0);

    // The frames, coded anew, decode to the same frames.
    Replay copy = r;
    copy.stream.clear();
    copy.stepCount = 0;
    ReplayStreamWriter writer;
    ReplayStreamReader reader;
    ReplayFrame frame;
    std::vector<ReplayFrame> frames;
    frames.reserve(r.stepCount);
    while (NextReplayFrame(r, reader, frame) == 1) {
        frames.push_back(frame);
        AppendReplayFrame(copy, writer, frame);
    }
    FUZZ_CHECK(frames.size() == r.stepCount);
    FinishReplayStream(copy, writer);
    ReplayStreamReader reader2;
    for (const ReplayFrame& f : frames) {
        ReplayFrame g;
        FUZZ_CHECK(NextReplayFrame(copy, reader2, g) == 1);
        FUZZ_CHECK(memcmp(&f, &g, sizeof f) == 0);
    }
    FUZZ_CHECK(NextReplayFrame(copy, reader2, frame) == 0);

    // A short game from it (the folder holds no packs: an empty wall).
    if (r.stepCount <= 300) {
        static Match match;
        ReplayPlayer player;
        StartReplayMatch(player, r, match, nullptr, 0);
        int32_t steps = 0;
        while (StepReplay(player, match)) steps++;
        FUZZ_CHECK(player.done && (uint32_t)steps <= r.stepCount);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > REPLAY_MAX_FILE || !WorkIsBounded(data, size)) return 0;
    // Through the file reader once, as the game reads it.
    Replay fromFile;
    const int32_t result = LoadReplayFile(FuzzScratchFile(data, size), fromFile);
    Replay r;
    FUZZ_CHECK(ReadReplay(data, size, r) == result);
    if (result == REPLAY_READ_OK) CheckReadable(data, size, r);

    if (size < REPLAY_HEADER_SIZE + 4) return 0;
    std::vector<uint8_t> sealed(data, data + size);
    uint32_t h = 2166136261u;
    for (size_t i = 0; i + 4 < size; i++) {
        h ^= sealed[i];
        h *= 16777619u;
    }
    memcpy(&sealed[size - 4], &h, 4);
    Replay s;
    if (ReadReplay(sealed.data(), size, s) == REPLAY_READ_OK) CheckReadable(sealed.data(), size, s);
    return 0;
}
