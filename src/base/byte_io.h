// byte_io.h — little-endian numbers and varints written into a byte vector, and a
// bounded cursor that reads them back from outside bytes (a replay file, a message of
// the other machine): every read checks the end, and a read past it, or a varint too
// long, clears ok and gives 0 from then on.
#pragma once

#include <cstddef>  // size_t
#include <cstdint>  // uint8_t, uint32_t, uint64_t, int32_t
#include <cstring>  // memcpy
#include <vector>   // std::vector

inline void PutU8(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back((uint8_t)v);
}
inline void PutU16(std::vector<uint8_t>& out, uint32_t v)
{
    PutU8(out, v & 0xFFu);
    PutU8(out, (v >> 8) & 0xFFu);
}
inline void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    PutU16(out, v & 0xFFFFu);
    PutU16(out, v >> 16);
}
inline void PutU64(std::vector<uint8_t>& out, uint64_t v)
{
    PutU32(out, (uint32_t)v);
    PutU32(out, (uint32_t)(v >> 32));
}
inline void PutF32(std::vector<uint8_t>& out, float f)
{
    uint32_t v;
    memcpy(&v, &f, 4);
    PutU32(out, v);
}
inline void PutF64(std::vector<uint8_t>& out, double d)
{
    uint64_t v;
    memcpy(&v, &d, 8);
    PutU64(out, v);
}
// Seven bits a byte, low first; the top bit says another byte follows.
inline void PutVarint(std::vector<uint8_t>& out, uint32_t v)
{
    while (v >= 0x80u) {
        out.push_back((uint8_t)(v | 0x80u));
        v >>= 7;
    }
    out.push_back((uint8_t)v);
}

struct ByteCursor {
    const uint8_t* bytes;
    size_t size;
    size_t pos;
    int32_t ok;

    uint32_t U8()
    {
        if (pos >= size) {
            ok = 0;
            return 0;
        }
        return bytes[pos++];
    }
    uint32_t U16() { return U8() | (U8() << 8); }
    uint32_t U32() { return U16() | (U16() << 16); }
    int32_t I32() { return (int32_t)U32(); }
    uint64_t U64()
    {
        const uint64_t lo = U32();
        return lo | ((uint64_t)U32() << 32);
    }
    float F32()
    {
        const uint32_t v = U32();
        float f;
        memcpy(&f, &v, 4);
        return f;
    }
    double F64()
    {
        const uint64_t v = U64();
        double d;
        memcpy(&d, &v, 8);
        return d;
    }
    // At most five bytes; the fifth may hold only the top four bits.
    uint32_t Varint()
    {
        uint32_t v = 0;
        for (int32_t i = 0; i < 5; i++) {
            const uint32_t b = U8();
            if (!ok) return 0;
            if (i == 4 && b > 0x0Fu) {
                ok = 0;
                return 0;
            }
            v |= (b & 0x7Fu) << (7 * i);
            if (!(b & 0x80u)) return v;
        }
        ok = 0;
        return 0;
    }
};
