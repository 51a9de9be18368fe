// replay_file.cpp — the replay stream coder and the file writer and reader (see
// replay_file.h for the layout).
#include "replay/replay_file.h"

#include <cmath>    // std::isfinite
#include <cstdlib>  // free
#include <cstring>  // memcpy, memcmp

#include "base/byte_io.h"              // PutVarint, PutU32, ByteCursor: the file's numbers
#include "content/level_pack.h"        // LevelPackName, ReadWholeFile, LEVEL_PACK_SIZE
#include "content/option_catalogue.h"  // OPTION_COUNT

//----------------------------------------------------------------------------------
// Defines
//----------------------------------------------------------------------------------
namespace {

constexpr uint8_t MAGIC[4] = {'K', 'V', 'R', 'P'};
constexpr int32_t FLOAT_UNITS = 16;            // floats are coded in 16ths of a unit
constexpr int32_t FLOAT_UNIT_LIMIT = 1 << 24;  // |value in 16ths| below this is exact
constexpr int32_t MAX_WORDS = REPLAY_FRAME_WORDS_V1 > REPLAY_FRAME_WORDS
                                  ? REPLAY_FRAME_WORDS_V1
                                  : REPLAY_FRAME_WORDS;  // the longest frame

// The words of a frame in one format: how many, which are floats, and the order of the
// words in a change's mask and values (the ones that change most in play first, so that
// a typical change's mask fits the tag's first byte).
struct FrameLayout {
    int32_t words;
    bool floatWord[MAX_WORDS];
    int32_t order[MAX_WORDS];
};

// Format 3: the InputFrame's 23 words in record order; format 2's order, then player 2's
// pointer and steering speed.
constexpr FrameLayout LAYOUT_V3 = {
    REPLAY_FRAME_WORDS,
    {false, false, true,  true,  true,  false, true,  false, false, false, true, true,
     false, false, false, false, false, true,  false, false, true,  false, true},
    {6,  5,  7,  8,  0,  1,  13, 9, 10, 11, 12, 2,
     14, 15, 16, 17, 18, 19, 3,  4, 22, 21, 20},  // pointerX, pointerValid, fire, ...
};
// Format 2: the InputFrame's first 20 words in record order.
constexpr FrameLayout LAYOUT_V2 = {
    REPLAY_FRAME_WORDS_V2,
    {false, false, true,  true,  true,  false, true,  false, false, false,
     true,  true,  false, false, false, false, false, true,  false, false},
    {6,  5, 7,  8,  0,  1,  13, 9,  10, 11,
     12, 2, 14, 15, 16, 17, 18, 19, 3,  4},  // pointerX, pointerValid, fire, ...
};
// Format 1: left, right, stickX, auxAxis, tiltAxis, padSpeedFactor, tiltSpeedFactor,
// pointerValid, pointerX, firePressed, fireHeld, click, clickX, clickY, pause, active,
// devToggle, p2Left, p2Right, p2StickX, p2FirePressed, p2FireHeld, generator steps.
constexpr FrameLayout LAYOUT_V1 = {
    REPLAY_FRAME_WORDS_V1,
    {false, false, true,  true,  true,  true,  true,  false, true,  false, false, false,
     true,  true,  false, false, false, false, false, true,  false, false, false},
    {8, 7, 9, 10, 0, 1, 22, 15, 11, 12, 13, 14, 2, 16, 17, 18, 19, 20, 21, 3, 4, 5, 6},
};
// The two format-1 words the game no longer has.
constexpr int32_t V1_TILT_AXIS = 4;
constexpr int32_t V1_TILT_SPEED_FACTOR = 6;
constexpr int32_t V1_STEPS = 22;

constexpr bool OrderIsAPermutation(const FrameLayout& l)
{
    for (int32_t i = 0; i < l.words; i++) {
        int32_t seen = 0;
        for (int32_t k = 0; k < l.words; k++) seen += l.order[k] == i ? 1 : 0;
        if (seen != 1) return false;
    }
    return true;
}
static_assert(OrderIsAPermutation(LAYOUT_V3), "every word once");
static_assert(OrderIsAPermutation(LAYOUT_V2), "every word once");
static_assert(OrderIsAPermutation(LAYOUT_V1), "every word once");
static_assert(sizeof(InputFrame) == REPLAY_FRAME_WORDS * 4, "format 3's frame is the InputFrame");

const FrameLayout& LayoutOf(uint16_t version)
{
    return version == 1 ? LAYOUT_V1 : (version == 2 ? LAYOUT_V2 : LAYOUT_V3);
}

uint32_t MaskAll(const FrameLayout& l)
{
    return (1u << l.words) - 1u;
}

//----------------------------------------------------------------------------------
// Words of a frame
//----------------------------------------------------------------------------------
void FrameToWords(uint16_t version, const ReplayFrame& f, uint32_t w[MAX_WORDS])
{
    uint32_t in[REPLAY_FRAME_WORDS];
    memcpy(in, &f.input, sizeof(InputFrame));
    if (version != 1) {
        const int32_t words = LayoutOf(version).words;
        for (int32_t i = 0; i < MAX_WORDS; i++) w[i] = i < words ? in[i] : 0;
        return;
    }
    // Format 1 had the tilt words after auxAxis and padSpeedFactor, and the steps last.
    int32_t k = 0;
    for (int32_t i = 0; i < V1_STEPS; i++) {
        w[i] = (i == V1_TILT_AXIS || i == V1_TILT_SPEED_FACTOR) ? 0 : in[k++];
    }
    w[V1_STEPS] = (uint32_t)f.generatorSteps;
}

// 0 when the words hold what this game cannot play (format 1's tilt axis in use).
int32_t WordsToFrame(uint16_t version, const uint32_t w[MAX_WORDS], int32_t index, ReplayFrame& f)
{
    uint32_t in[REPLAY_FRAME_WORDS] = {};  // format 1's and 2's missing words stay 0
    if (version != 1) {
        memcpy(in, w, (size_t)LayoutOf(version).words * 4);
        // One generator step before every frame but the first: the tick before made it.
        f.generatorSteps = index == 0 ? 0 : 1;
    } else {
        float tilt;
        memcpy(&tilt, &w[V1_TILT_AXIS], 4);
        if (tilt != 0.0f) return 0;  // the tilt speed factor alone moved nothing
        int32_t k = 0;
        for (int32_t i = 0; i < V1_STEPS; i++) {
            if (i != V1_TILT_AXIS && i != V1_TILT_SPEED_FACTOR) in[k++] = w[i];
        }
        f.generatorSteps = (int32_t)w[V1_STEPS];
    }
    memcpy(static_cast<void*>(&f.input), in, sizeof in);
    return 1;
}

float WordToFloat(uint32_t w)
{
    float v;
    memcpy(&v, &w, 4);
    return v;
}

// The float's value in 16ths when that is exact and small: 1 with *k set, else 0.
int32_t FloatUnits(uint32_t bits, int32_t* k)
{
    const float v = WordToFloat(bits);
    if (!std::isfinite(v)) return 0;
    const float scaled = v * (float)FLOAT_UNITS;
    if (!(scaled > -(float)FLOAT_UNIT_LIMIT && scaled < (float)FLOAT_UNIT_LIMIT)) return 0;
    const int32_t units = (int32_t)scaled;
    const float back = (float)units / (float)FLOAT_UNITS;
    uint32_t backBits;
    memcpy(&backBits, &back, 4);
    if (backBits != bits) return 0;  // not a multiple of 1/16, or -0
    *k = units;
    return 1;
}

// What the stream expects of word i in the next frame, from the last two frames: an
// integer stays as it was; a float goes on at the speed it last moved (a pointer that
// glides costs nothing), in 16ths. *units receives the expectation's 16ths, or 0 when
// it is no multiple of 1/16 (a changed float is then coded from 0).
uint32_t PredictWord(const FrameLayout& l, int32_t i, const uint32_t last[MAX_WORDS],
                     const uint32_t before[MAX_WORDS], int32_t* units)
{
    *units = 0;
    if (!l.floatWord[i]) return last[i];
    int32_t k1 = 0, k0 = 0;
    if (!FloatUnits(last[i], &k1)) return last[i];
    int32_t k = k1;
    if (FloatUnits(before[i], &k0)) {
        const int64_t ahead = 2 * (int64_t)k1 - (int64_t)k0;
        if (ahead > -FLOAT_UNIT_LIMIT && ahead < FLOAT_UNIT_LIMIT) k = (int32_t)ahead;
    }
    *units = k;
    const float v = (float)k / (float)FLOAT_UNITS;
    uint32_t bits;
    memcpy(&bits, &v, 4);
    return bits;
}

void PredictFrame(const FrameLayout& l, const uint32_t last[MAX_WORDS],
                  const uint32_t before[MAX_WORDS], uint32_t out[MAX_WORDS],
                  int32_t units[MAX_WORDS])
{
    for (int32_t i = 0; i < MAX_WORDS; i++) {
        out[i] = i < l.words ? PredictWord(l, i, last, before, &units[i]) : 0;
        if (i >= l.words) units[i] = 0;
    }
}

//----------------------------------------------------------------------------------
// Signed differences as varints (byte_io.h writes and reads the numbers)
//----------------------------------------------------------------------------------
uint32_t Zigzag(uint32_t diff)  // diff is an int32 difference in two's complement
{
    return (diff << 1) ^ (uint32_t)((int32_t)diff >> 31);
}

uint32_t Unzigzag(uint32_t z)
{
    return (z >> 1) ^ (0u - (z & 1u));
}

uint32_t Fnv32(const uint8_t* bytes, size_t size)
{
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < size; i++) {
        h ^= bytes[i];
        h *= 16777619u;
    }
    return h;
}

void ConfigToValues(const GameConfig& c, int32_t v[REPLAY_CONFIG_VALUES])
{
    memcpy(v, &c, sizeof(GameConfig));
}

void ValuesToConfig(const int32_t v[REPLAY_CONFIG_VALUES], GameConfig& c)
{
    memcpy(static_cast<void*>(&c), v, sizeof(GameConfig));
}

void WriteRun(Replay& replay, ReplayStreamWriter& writer)
{
    if (writer.run == 0) return;
    PutVarint(replay.stream, writer.run << 1);
    writer.run = 0;
}

// One changed frame: its mask and the words that differ from the expectation.
void WriteChange(Replay& replay, const FrameLayout& l, const uint32_t expected[MAX_WORDS],
                 const int32_t units[MAX_WORDS], const uint32_t now[MAX_WORDS], uint32_t mask)
{
    PutVarint(replay.stream, (mask << 1) | 1u);
    for (int32_t bit = 0; bit < l.words; bit++) {
        if (!(mask & (1u << bit))) continue;
        const int32_t i = l.order[bit];
        if (!l.floatWord[i]) {
            PutVarint(replay.stream, Zigzag(now[i] - expected[i]));
            continue;
        }
        int32_t kNow = 0;
        if (FloatUnits(now[i], &kNow)) {
            PutVarint(replay.stream, Zigzag((uint32_t)(kNow - units[i])) << 1);
        } else {
            PutVarint(replay.stream, 1u);
            PutU32(replay.stream, now[i]);
        }
    }
}

}  // namespace

//----------------------------------------------------------------------------------
// The stream
//----------------------------------------------------------------------------------
void AppendReplayFrame(Replay& replay, ReplayStreamWriter& writer, const ReplayFrame& frame)
{
    const FrameLayout& l = LayoutOf(replay.version);
    uint32_t last[MAX_WORDS], before[MAX_WORDS], expected[MAX_WORDS];
    uint32_t now[MAX_WORDS];
    int32_t units[MAX_WORDS];
    FrameToWords(replay.version, writer.previous, last);
    FrameToWords(replay.version, writer.beforePrevious, before);
    PredictFrame(l, last, before, expected, units);
    FrameToWords(replay.version, frame, now);
    uint32_t mask = 0;
    for (int32_t bit = 0; bit < l.words; bit++) {
        if (expected[l.order[bit]] != now[l.order[bit]]) mask |= 1u << bit;
    }
    // The first frame is always written out, so that a stream never opens with a run.
    if (mask == 0 && replay.stepCount > 0) {
        writer.run++;
    } else {
        WriteRun(replay, writer);
        WriteChange(replay, l, expected, units, now, mask);
    }
    writer.beforePrevious = writer.previous;
    writer.previous = frame;
    replay.stepCount++;
}

void FinishReplayStream(Replay& replay, ReplayStreamWriter& writer)
{
    WriteRun(replay, writer);
}

int32_t NextReplayFrame(const Replay& replay, ReplayStreamReader& reader, ReplayFrame& out)
{
    if (reader.framesRead >= replay.stepCount) return 0;
    const FrameLayout& l = LayoutOf(replay.version);
    // The expectation comes from the words as the stream had them: format 1's tilt speed
    // factor (1.5 in every file the game wrote) is in its words but in no frame handed out.
    uint32_t w[MAX_WORDS];
    int32_t units[MAX_WORDS];
    PredictFrame(l, reader.currentWords, reader.previousWords, w, units);
    if (reader.runLeft > 0) {
        reader.runLeft--;
    } else {
        ByteCursor c{replay.stream.data(), replay.stream.size(), reader.position, 1};
        const uint32_t tag = c.Varint();
        if (!c.ok) return -1;
        if (!(tag & 1u)) {
            // A run: frames as expected, tag / 2 of them, after a frame already read and
            // within the step count.
            const uint32_t run = tag >> 1;
            if (run == 0 || reader.framesRead == 0 || run > replay.stepCount - reader.framesRead)
                return -1;
            reader.runLeft = run - 1;
        } else {
            const uint32_t mask = tag >> 1;
            if (mask > MaskAll(l)) return -1;
            for (int32_t bit = 0; bit < l.words; bit++) {
                if (!(mask & (1u << bit))) continue;
                const int32_t i = l.order[bit];
                const uint32_t v = c.Varint();
                if (!c.ok) return -1;
                if (!l.floatWord[i]) {
                    w[i] += Unzigzag(v);
                    continue;
                }
                if (v == 1u) {
                    w[i] = c.U32();
                    if (!c.ok) return -1;
                    continue;
                }
                if (v & 1u) return -1;
                const int64_t k = (int64_t)units[i] + (int64_t)(int32_t)Unzigzag(v >> 1);
                if (k <= -FLOAT_UNIT_LIMIT || k >= FLOAT_UNIT_LIMIT) return -1;
                const float f = (float)k / (float)FLOAT_UNITS;
                memcpy(&w[i], &f, 4);
            }
        }
        reader.position = c.pos;
    }
    if (replay.version == 1) {
        const int32_t steps = (int32_t)w[V1_STEPS];
        if (steps < 0 || steps > REPLAY_MAX_GENERATOR_STEPS) return -1;
    }
    ReplayFrame frame;
    if (!WordsToFrame(replay.version, w, (int32_t)reader.framesRead, frame)) return -2;
    memcpy(reader.previousWords, reader.currentWords, sizeof reader.previousWords);
    memcpy(reader.currentWords, w, sizeof reader.currentWords);
    reader.framesRead++;
    out = frame;
    return 1;
}

//----------------------------------------------------------------------------------
// The file
//----------------------------------------------------------------------------------
std::vector<uint8_t> ReplayToBytes(const Replay& r)
{
    std::vector<uint8_t> out;
    out.reserve(REPLAY_HEADER_SIZE + REPLAY_RECORD_SIZE + r.stream.size() + REPLAY_TRAILER_SIZE);
    for (uint8_t b : MAGIC) out.push_back(b);
    PutU16(out, r.version);
    PutU16(out, 0);
    PutU32(out, (uint32_t)REPLAY_RECORD_SIZE);
    const ReplayStart& s = r.start;
    for (int32_t v : {s.world, s.level, s.skill, s.mode, s.player2Control})
        PutU32(out, (uint32_t)v);
    PutU16(out, s.random.a);
    PutU16(out, s.random.b);
    PutU16(out, s.random.c);
    PutU16(out, (uint32_t)s.lastPickedOption);
    int32_t values[REPLAY_CONFIG_VALUES];
    ConfigToValues(s.config, values);
    for (int32_t v : values) PutU32(out, (uint32_t)v);
    PutU64(out, s.packChecksum);
    PutU32(out, r.id);
    for (int32_t v : {r.table, r.score, r.endReason, r.finalState, r.finalLevel})
        PutU32(out, (uint32_t)v);
    PutU32(out, r.stepCount);
    PutU32(out, (uint32_t)r.stream.size());
    out.insert(out.end(), r.stream.begin(), r.stream.end());
    PutU64(out, r.digest);
    PutU32(out, Fnv32(out.data(), out.size()));
    return out;
}

int32_t ReadReplay(const uint8_t* bytes, size_t size, Replay& out)
{
    if (!bytes || size < REPLAY_HEADER_SIZE + REPLAY_RECORD_SIZE + REPLAY_TRAILER_SIZE ||
        size > REPLAY_MAX_FILE) {
        return REPLAY_READ_NOT_A_REPLAY;
    }
    if (memcmp(bytes, MAGIC, 4) != 0) return REPLAY_READ_NOT_A_REPLAY;
    ByteCursor c{bytes, size, 4, 1};
    // The version is judged before the checksum: a newer file is refused as such even
    // when this reader cannot know its layout.
    const uint32_t version = c.U16();
    if (version != 1 && version != 2 && version != REPLAY_FORMAT_VERSION)
        return REPLAY_READ_VERSION;
    ByteCursor tail{bytes, size, size - 4, 1};
    if (tail.U32() != Fnv32(bytes, size - 4)) return REPLAY_READ_NOT_A_REPLAY;
    if (c.U16() != 0 || c.U32() != REPLAY_RECORD_SIZE) return REPLAY_READ_NOT_A_REPLAY;

    Replay r;
    r.version = (uint16_t)version;
    ReplayStart& s = r.start;
    s.world = c.I32();
    s.level = c.I32();
    s.skill = c.I32();
    s.mode = c.I32();
    s.player2Control = c.I32();
    s.random.a = (uint16_t)c.U16();
    s.random.b = (uint16_t)c.U16();
    s.random.c = (uint16_t)c.U16();
    s.lastPickedOption = (int32_t)c.U16();
    int32_t values[REPLAY_CONFIG_VALUES];
    for (int32_t& v : values) v = c.I32();
    ValuesToConfig(values, s.config);
    s.packChecksum = c.U64();
    r.id = c.U32();
    r.table = c.I32();
    r.score = c.I32();
    r.endReason = c.I32();
    r.finalState = c.I32();
    r.finalLevel = c.I32();
    r.stepCount = c.U32();
    const uint32_t streamSize = c.U32();
    if (!c.ok || size != c.pos + (size_t)streamSize + REPLAY_TRAILER_SIZE)
        return REPLAY_READ_NOT_A_REPLAY;

    const int32_t startOk = s.world >= 0 && s.world <= 2 && s.level >= 1 && s.level <= 80 &&
                            (s.skill == 1 || s.skill == 2 || s.skill == 4) && s.mode >= 0 &&
                            s.mode <= 2 && s.player2Control >= 0 && s.player2Control <= 2 &&
                            s.lastPickedOption < OPTION_COUNT;
    const int32_t endOk = r.table >= -1 && r.table <= 1 && r.endReason >= REPLAY_END_GAME_OVER &&
                          r.endReason <= REPLAY_END_QUIT && r.stepCount <= REPLAY_MAX_STEPS;
    if (!startOk || !endOk) return REPLAY_READ_BAD_VALUES;
    r.stream.assign(bytes + c.pos, bytes + c.pos + streamSize);
    c.pos += streamSize;
    r.digest = c.U64();

    // The stream decodes to exactly stepCount frames and ends there.
    ReplayStreamReader reader;
    ReplayFrame frame;
    int32_t got;
    while ((got = NextReplayFrame(r, reader, frame)) == 1) {
    }
    if (got == -2) return REPLAY_READ_TILT;
    if (got < 0 || reader.runLeft != 0 || reader.position != r.stream.size())
        return REPLAY_READ_BAD_VALUES;
    out = std::move(r);
    return REPLAY_READ_OK;
}

uint64_t PackChecksum(const uint8_t* bytes, size_t size)
{
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < size; i++) {
        h ^= bytes[i];
        h *= 1099511628211ull;
    }
    return h;
}

uint64_t WorldPackChecksum(int32_t world)
{
    for (int32_t which = 1; which <= 2; which++) {
        char name[256];
        LevelPackName(name, sizeof name, (uint32_t)world, which);
        size_t size = 0;
        uint8_t* bytes = ReadWholeFile(name, &size);
        if (!bytes) continue;
        const uint64_t sum = size == (size_t)LEVEL_PACK_SIZE ? PackChecksum(bytes, size) : 0;
        free(bytes);
        if (sum) return sum;
    }
    return 0;
}

const char* ReplayReadMessage(int32_t result)
{
    switch ((ReplayReadResult)result) {
    case REPLAY_READ_OK: return "ok";
    case REPLAY_READ_NOT_A_REPLAY: return "not a replay file, or a damaged one";
    case REPLAY_READ_VERSION: return "a replay of another version of the game";
    case REPLAY_READ_BAD_VALUES: return "a replay with values this game cannot play";
    case REPLAY_READ_TILT:
        return "a replay steered with the tilt axis, which this version no longer has";
    case REPLAY_READ_NO_FILE: return "no such file";
    case REPLAY_READ_TOO_LARGE: return "larger than any replay: not a replay file";
    case REPLAY_READ_CANNOT_READ: return "cannot be read (not a regular file, or no permission)";
    }
    return "unknown";
}
