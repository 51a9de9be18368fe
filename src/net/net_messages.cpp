// net_messages.cpp — the session's messages: writer and bounds-checked reader (see
// net_messages.h for the layout).
#include "net/net_messages.h"

#include <cmath>    // std::isfinite
#include <cstring>  // memcpy

#include "base/byte_io.h"              // PutU32, ByteCursor: the messages' numbers
#include "content/option_catalogue.h"  // OPTION_COUNT

//----------------------------------------------------------------------------------
// Defines
//----------------------------------------------------------------------------------
namespace {

// Every message opens with four bytes: these two marks, the version, then the kind.
// DecodeNetMessage and PeekNetMessageVersion both test the marks before they look at the version.
constexpr uint8_t MAGIC0 = 'K';
constexpr uint8_t MAGIC1 = 'N';
constexpr size_t HEADER_BYTES = 4;
// The config travels as its own memory cut into 32-bit values, so adding, removing or reordering a
// GameConfig field changes the layout of a hello.
constexpr int32_t CONFIG_VALUES = (int32_t)(sizeof(GameConfig) / 4);
static_assert(sizeof(GameConfig) % 4 == 0, "GameConfig is int32 values");
// Summed by hand in the order ReadHello reads: two 64-bit sums, five single bytes, three 16-bit
// random words, the last option, then the config. A new hello field must be added here too, or the
// assert below checks too small a size.
constexpr size_t HELLO_BYTES = HEADER_BYTES + 8 + 8 + 5 + 3 * 2 + 2 + CONFIG_VALUES * 4;
constexpr size_t INPUTS_MAX_BYTES = HEADER_BYTES + 4 + 1 + NET_MAX_INPUTS * NET_INPUT_BYTES + 4 + 4;
static_assert(HELLO_BYTES <= NET_MESSAGE_MAX, "a hello fits a message");
static_assert(INPUTS_MAX_BYTES <= NET_MESSAGE_MAX, "a full inputs message fits a message");

// Flag bits of an input.
constexpr uint32_t IN_LEFT = 1u << 0;
constexpr uint32_t IN_RIGHT = 1u << 1;
constexpr uint32_t IN_POINTER = 1u << 2;
constexpr uint32_t IN_FIRE_PRESSED = 1u << 3;
constexpr uint32_t IN_FIRE_HELD = 1u << 4;
constexpr uint32_t IN_PAUSE = 1u << 5;
constexpr uint32_t IN_ACTIVE = 1u << 6;
// Bits 0 to 6 together. A new flag must widen this mask as well, or ReadInput refuses each input
// that sets it.
constexpr uint32_t IN_ALL = 0x7Fu;

//----------------------------------------------------------------------------------
// Writing
//----------------------------------------------------------------------------------
void PutInput(std::vector<uint8_t>& out, const OnlinePlayerInput& in)
{
    uint32_t flags = 0;
    if (in.left) flags |= IN_LEFT;
    if (in.right) flags |= IN_RIGHT;
    if (in.pointerValid) flags |= IN_POINTER;
    if (in.firePressed) flags |= IN_FIRE_PRESSED;
    if (in.fireHeld) flags |= IN_FIRE_HELD;
    if (in.pause) flags |= IN_PAUSE;
    if (in.active) flags |= IN_ACTIVE;
    // The flag byte goes first, then the three floats in the order ReadInput takes them back.
    PutU8(out, flags);
    PutF32(out, in.stickX);
    PutF32(out, in.padSpeedFactor);
    PutF32(out, in.pointerX);
}

//----------------------------------------------------------------------------------
// Reading
//----------------------------------------------------------------------------------
// A frame number or count below NET_MAX_FRAME.
int32_t ReadFrame(ByteCursor& c)
{
    const uint32_t v = c.U32();
    // A frame out of range is reported through the cursor, so callers have to test c.ok before
    // they trust the result.
    if (v >= (uint32_t)NET_MAX_FRAME) c.ok = 0;
    // The mask keeps even a refused value inside 0..NET_MAX_FRAME - 1. It leaves good frames
    // unchanged only while NET_MAX_FRAME is a power of two: with 1024, 1023 stays 1023, while 1030
    // becomes 6 with c.ok already 0.
    return (int32_t)(v & (uint32_t)(NET_MAX_FRAME - 1));
}

int32_t InRange(float v, float lo, float hi)
{
    // Both limits are inclusive; NaN and the infinities are refused.
    return (std::isfinite(v) && v >= lo && v <= hi) ? 1 : 0;
}

int32_t ReadInput(ByteCursor& c, OnlinePlayerInput& in)
{
    const uint32_t flags = c.U8();
    in.left = (flags & IN_LEFT) ? 1 : 0;
    in.right = (flags & IN_RIGHT) ? 1 : 0;
    in.pointerValid = (flags & IN_POINTER) ? 1 : 0;
    in.firePressed = (flags & IN_FIRE_PRESSED) ? 1 : 0;
    in.fireHeld = (flags & IN_FIRE_HELD) ? 1 : 0;
    in.pause = (flags & IN_PAUSE) ? 1 : 0;
    in.active = (flags & IN_ACTIVE) ? 1 : 0;
    in.stickX = c.F32();
    in.padSpeedFactor = c.F32();
    in.pointerX = c.F32();
    // The fields are already filled in when these checks run, so a return of 0 leaves unusable
    // values in the input. A flag byte of 0x80 fails here, since its top bit lies outside IN_ALL.
    return c.ok && (flags & ~IN_ALL) == 0 &&
           InRange(in.stickX, -ONLINE_STICK_LIMIT, ONLINE_STICK_LIMIT) &&
           InRange(in.padSpeedFactor, 0.0f, ONLINE_SPEED_FACTOR_LIMIT) &&
           InRange(in.pointerX, -ONLINE_POINTER_LIMIT, ONLINE_POINTER_LIMIT);
}

int32_t ReadHello(ByteCursor& c, NetHello& h)
{
    h.rulesDigest = c.U64();
    h.packChecksum = c.U64();
    h.side = (int32_t)c.U8();
    h.world = (int32_t)c.U8();
    h.level = (int32_t)c.U8();
    h.skill = (int32_t)c.U8();
    h.mode = (int32_t)c.U8();
    h.random.a = (uint16_t)c.U16();
    h.random.b = (uint16_t)c.U16();
    h.random.c = (uint16_t)c.U16();
    // Read as unsigned 16 bits, so it cannot be negative and only the upper bound is tested below.
    h.lastPickedOption = (int32_t)c.U16();
    int32_t values[CONFIG_VALUES];
    for (int32_t& v : values) v = (int32_t)c.U32();
    memcpy(static_cast<void*>(&h.config), values, sizeof values);
    // Levels count from 1, and skill takes just 1, 2 or 4, so a 3 is refused.
    return c.ok && h.side >= 0 && h.side <= 1 && h.world >= 0 && h.world <= 1 && h.level >= 1 &&
           h.level <= 80 && (h.skill == 1 || h.skill == 2 || h.skill == 4) &&
           (h.mode == 1 || h.mode == 2) && h.lastPickedOption < OPTION_COUNT;
}

int32_t ReadInputs(ByteCursor& c, NetInputs& m)
{
    m.firstFrame = ReadFrame(c);
    m.count = (int32_t)c.U8();
    // This must come before the loop, because count indexes m.inputs. The run may end on the last
    // valid frame: starting at NET_MAX_FRAME - 2, two inputs pass and three fail. A count of 0 is
    // accepted, and such a message still carries ack and senderFrame.
    if (!c.ok || m.count > NET_MAX_INPUTS || m.firstFrame + m.count > NET_MAX_FRAME) return 0;
    for (int32_t i = 0; i < m.count; i++) {
        if (!ReadInput(c, m.inputs[i])) return 0;
    }
    m.ack = ReadFrame(c);
    m.senderFrame = ReadFrame(c);
    return c.ok;
}

}  // namespace

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
void EncodeNetMessage(const NetMessage& m, std::vector<uint8_t>& out)
{
    out.clear();
    PutU8(out, MAGIC0);
    PutU8(out, MAGIC1);
    PutU8(out, NET_MESSAGE_VERSION);
    // A kind without a case below yields just the header, which DecodeNetMessage answers with
    // NET_DECODE_MALFORMED.
    PutU8(out, (uint32_t)m.kind);
    switch ((NetMessageKind)m.kind) {
    case NET_HELLO: {
        const NetHello& h = m.hello;
        PutU64(out, h.rulesDigest);
        PutU64(out, h.packChecksum);
        // The order inside the braces is the byte order on the wire, and ReadHello depends on it.
        for (int32_t v : {h.side, h.world, h.level, h.skill, h.mode}) PutU8(out, (uint32_t)v);
        PutU16(out, h.random.a);
        PutU16(out, h.random.b);
        PutU16(out, h.random.c);
        PutU16(out, (uint32_t)h.lastPickedOption);
        int32_t values[CONFIG_VALUES];
        memcpy(values, &h.config, sizeof values);
        for (int32_t v : values) PutU32(out, (uint32_t)v);
        break;
    }
    case NET_INPUTS: {
        const NetInputs& in = m.inputs;
        // The clamped count is used for both the count byte and the loop, so the two agree and the
        // loop stays inside the array: -3 is sent as 0, and a count that is too large drops the
        // later inputs.
        int32_t count = in.count < 0 ? 0 : in.count;
        if (count > NET_MAX_INPUTS) count = NET_MAX_INPUTS;
        PutU32(out, (uint32_t)in.firstFrame);
        PutU8(out, (uint32_t)count);
        for (int32_t i = 0; i < count; i++) PutInput(out, in.inputs[i]);
        PutU32(out, (uint32_t)in.ack);
        PutU32(out, (uint32_t)in.senderFrame);
        break;
    }
    case NET_DIGEST:
        PutU32(out, (uint32_t)m.digest.frame);
        PutU64(out, m.digest.digest);
        break;
    case NET_PING:
    case NET_PONG:
        PutU32(out, m.ping.sequence);
        PutF64(out, m.ping.sentAt);
        break;
    case NET_GOODBYE: PutU8(out, (uint32_t)m.goodbyeReason); break;
    }
}

// Header checks run from general to specific, so a message of another version gets its own result
// instead of being parsed with the wrong layout. Fields are written into out as they are read, so
// out holds a usable message only after NET_DECODE_OK.
int32_t DecodeNetMessage(const uint8_t* bytes, size_t size, NetMessage& out)
{
    if (size > NET_MESSAGE_MAX) return NET_DECODE_TOO_LARGE;
    if (!bytes || size < HEADER_BYTES || bytes[0] != MAGIC0 || bytes[1] != MAGIC1)
        return NET_DECODE_NOT_OURS;
    if (bytes[2] != NET_MESSAGE_VERSION) return NET_DECODE_VERSION;
    // Reading starts just past the header, and the position counts from the start of the buffer,
    // which lets the last check compare it with size directly.
    ByteCursor c{bytes, size, HEADER_BYTES, 1};
    out.kind = (int32_t)bytes[3];
    int32_t ok = 0;
    switch (out.kind) {
    case NET_HELLO: ok = ReadHello(c, out.hello); break;
    case NET_INPUTS: ok = ReadInputs(c, out.inputs); break;
    case NET_DIGEST:
        out.digest.frame = ReadFrame(c);
        out.digest.digest = c.U64();
        ok = c.ok;
        break;
    case NET_PING:
    case NET_PONG:
        out.ping.sequence = c.U32();
        out.ping.sentAt = c.F64();
        // Ping and pong share one body; a NaN or infinite time is refused.
        ok = c.ok && std::isfinite(out.ping.sentAt);
        break;
    case NET_GOODBYE:
        out.goodbyeReason = (int32_t)c.U8();
        ok = c.ok && out.goodbyeReason >= NET_BYE_LEFT && out.goodbyeReason <= NET_BYE_INCOMPATIBLE;
        break;
    default: ok = 0; break;
    }
    // Exactly the message: nothing may follow its last field.
    if (!ok || c.pos != size) return NET_DECODE_MALFORMED;
    return NET_DECODE_OK;
}

// Gives 0..255 for a message with our marks, whether or not DecodeNetMessage would accept its
// version, and -1 otherwise. The body is not examined.
int32_t PeekNetMessageVersion(const uint8_t* bytes, size_t size)
{
    if (!bytes || size < HEADER_BYTES || bytes[0] != MAGIC0 || bytes[1] != MAGIC1) return -1;
    return bytes[2];
}
