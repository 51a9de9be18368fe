// gif_lzw.cpp — the image blocks of the GIF writer: graphic control extension, image
// descriptor and local colour table, then the palette indices LZW-coded (codes of 9 to 12
// bits packed least significant bit first, the dictionary reset when code 4095 is assigned)
// and cut into sub-blocks of at most 255 bytes.
#include "recorder/gif_lzw.h"

#include <bit>      // std::countr_zero
#include <cstring>  // memcpy, memset

namespace {

// The slot of a string (its code << 8 | the symbol after it) in the dictionary's hash:
// the slot holding it, or the free one it would take.
inline uint32_t DictSlot(const uint32_t* dict, uint32_t key)
{
    uint32_t slot = (key * 0x9E3779B1u) >> (32 - DICT_BITS);
    while (dict[slot] != 0 && (dict[slot] >> 12) != key) slot = (slot + 1) & (DICT_SLOTS - 1);
    return slot;
}

// Codes packed least significant bit first.
struct BitWriter {
    uint8_t* out;
    size_t size;
    uint64_t bits;
    int count;
};

inline void PutCode(BitWriter& bw, uint32_t code, int width)
{
    bw.bits |= uint64_t(code) << bw.count;
    bw.count += width;
    if (bw.count >= 32) {
        uint32_t word = uint32_t(bw.bits);
        memcpy(bw.out + bw.size, &word, 4);
        bw.size += 4;
        bw.bits >>= 32;
        bw.count -= 32;
    }
}

inline void FlushBits(BitWriter& bw)
{
    while (bw.count > 0) {
        bw.out[bw.size++] = uint8_t(bw.bits);
        bw.bits >>= 8;
        bw.count -= 8;
    }
    bw.count = 0;
    bw.bits = 0;
}

// Number of equal symbols starting at `from` (at least 1).
inline int RunEnd(const uint8_t* s, int from, int n)
{
    uint8_t v = s[from];
    uint64_t pattern = 0x0101010101010101ull * v;
    int j = from + 1;
    while (j + 8 <= n) {
        uint64_t w;
        memcpy(&w, s + j, 8);
        uint64_t diff = w ^ pattern;
        if (diff) return j + (std::countr_zero(diff) >> 3);
        j += 8;
    }
    while (j < n && s[j] == v) j++;
    return j;
}

// LZW of n symbols into raw bytes; returns their number. With a feed, the symbols are read
// only as far as it tells they are ready; the codes are the same.
// With `either`, position i may also be sent as either[i] (the same where there is no
// choice; a compact image's still pixel shows the same as the transparent index and as
// the entry of the colour it already shows): a string grows by sym[i] when the dictionary
// knows it, else by either[i] when it knows that; a new string starts with sym[i]. A strict
// decoder gets back at every position one of its two symbols.
// shortest = 1 (a compact file) ends the data with the end code alone, without the clear
// code the recorder's files have before it.
// minBits is the code size of the block (symbols below 1 << minBits; 8 for a full colour
// table): the clear code is 1 << minBits, the end code the one after, codes start one bit
// wider.
size_t EncodeLzw(GifWorkspace& ws, const uint8_t* sym, int n, uint8_t* out,
                 const gif::SymbolFeed* feed, int minBits, const uint8_t* either, int shortest)
{
    const int clearCode = 1 << minBits;
    const int endCode = clearCode + 1;
    BitWriter bw = {out, 0, 0, 0};
    uint32_t* dict = ws.dict;
    memset(dict, 0, sizeof(ws.dict));
    int width = minBits + 1;
    int last = endCode;

    auto resetRuns = [&ws]() {
        for (int s = 0; s < 256; s++) {
            ws.runMax[s] = 1;
            ws.runCode[s * DICT_CODES + 1] = uint16_t(s);
        }
    };
    // Single symbols are runs of length 1 of themselves.
    for (int s = 0; s < 256; s++) {
        ws.runLength[s] = 1;
        ws.symbolOf[s] = uint8_t(s);
    }
    ws.runLength[clearCode] = 0;
    ws.runLength[endCode] = 0;
    resetRuns();

    PutCode(bw, uint32_t(clearCode), width);
    if (n <= 0) {
        PutCode(bw, uint32_t(clearCode), width);
        PutCode(bw, uint32_t(endCode), minBits + 1);
        FlushBits(bw);
        return bw.size;
    }

    int ready = feed ? feed->wait(feed->context, 0) : n;  // symbols that may be read
    int code = sym[0];
    int runEnd = 0;  // end of the run of equal symbols last measured (at most `ready`)
    int i = 1;
    while (i < n) {
        if (i >= ready) ready = feed->wait(feed->context, i);
        int v = sym[i];
        int length = ws.runLength[code];
        if (length > 0 && ws.symbolOf[code] == v) {
            // The string of `code` is `length` copies of v and v follows: walk the run
            // chain of v as far as the run ahead and the dictionary allow.
            if (runEnd <= i) runEnd = RunEnd(sym, i, ready);
            int reach = length + (runEnd - i);
            int known = ws.runMax[v];
            if (reach > known) reach = known;
            if (reach > length) {
                code = ws.runCode[v * DICT_CODES + reach];
                i += reach - length;
                continue;
            }
        }

        uint32_t key = uint32_t(code) << 8 | uint32_t(v);
        const uint32_t slot = DictSlot(dict, key);
        if (const uint32_t entry = dict[slot]) {
            code = int(entry & 0xFFF);
            i++;
            continue;
        }
        if (either && either[i] != v) {
            if (const uint32_t found = dict[DictSlot(dict, uint32_t(code) << 8 | either[i])]) {
                code = int(found & 0xFFF);
                i++;
                continue;
            }
        }

        PutCode(bw, uint32_t(code), width);
        last++;
        dict[slot] = key << 12 | uint32_t(last);
        ws.symbolOf[last] = uint8_t(v);
        if (length > 0 && ws.symbolOf[code] == v) {
            ws.runLength[last] = uint16_t(length + 1);
            ws.runCode[v * DICT_CODES + length + 1] = uint16_t(last);
            ws.runMax[v] = uint16_t(length + 1);
        } else {
            ws.runLength[last] = 0;
        }
        if (last >= (1 << width)) width++;
        if (last == GIF_LZW_LAST_CODE) {
            PutCode(bw, uint32_t(clearCode), width);
            width = minBits + 1;
            last = endCode;
            memset(dict, 0, sizeof(ws.dict));
            resetRuns();
        }
        code = v;
        i++;
    }
    PutCode(bw, uint32_t(code), width);
    // Reading that last code, a decoder adds code last + 1 (unless it is the first code after
    // a clear) and widens its codes if that one needs another bit, so the closing clear goes
    // out at the width the decoder then reads. (Written at the old width, a strict decoder
    // reads the clear and part of the end code as one code beyond its table.)
    if (last > endCode && last + 1 >= (1 << width)) width++;
    if (shortest) {
        // The end code alone, at that width: the clear before it tells a decoder nothing.
        PutCode(bw, uint32_t(endCode), width);
    } else {
        PutCode(bw, uint32_t(clearCode), width);
        PutCode(bw, uint32_t(endCode), minBits + 1);
    }
    FlushBits(bw);
    return bw.size;
}

// The same symbols one code each, a clear before the codes would widen: minBits + 1 bits a
// symbol, for images the dictionary does not shorten (noise), where LZW's 12-bit codes
// come out longer than that.
size_t EncodeUncompressed(const uint8_t* sym, int n, uint8_t* out, int minBits)
{
    const int clearCode = 1 << minBits;
    const int endCode = clearCode + 1;
    const int width = minBits + 1;
    BitWriter bw = {out, 0, 0, 0};
    PutCode(bw, uint32_t(clearCode), width);
    int last = endCode;
    for (int i = 0; i < n; i++) {
        PutCode(bw, sym[i], width);
        last++;
        // The decoder's table would need another bit for the next code: start it over.
        if (last + 1 >= (1 << width) && i + 1 < n) {
            PutCode(bw, uint32_t(clearCode), width);
            last = endCode;
        }
    }
    PutCode(bw, uint32_t(endCode), width);
    FlushBits(bw);
    return bw.size;
}

inline uint8_t* Put16(uint8_t* p, int value)
{
    p[0] = uint8_t(value & 0xFF);
    p[1] = uint8_t((value >> 8) & 0xFF);
    return p + 2;
}

}  // namespace

namespace gif {

void WriteImageBlock(GifWorkspace& ws, FILE* file, int32_t left, int32_t top, int32_t width,
                     int32_t height, int32_t delay, const PaletteTree& tree, const SymbolFeed* feed,
                     int32_t shortest)
{
    uint8_t table[256 * 3];
    for (int e = 0; e < 256; e++) {
        table[e * 3] = e ? tree.r[e] : 0;
        table[e * 3 + 1] = e ? tree.g[e] : 0;
        table[e * 3 + 2] = e ? tree.b[e] : 0;
    }
    WriteImageBlock(ws, file, left, top, width, height, delay, table, 1 << tree.depth, tree.depth,
                    feed, shortest);
}

void WriteImageBlock(GifWorkspace& ws, FILE* file, int32_t left, int32_t top, int32_t width,
                     int32_t height, int32_t delay, const uint8_t* table, int32_t entries,
                     int32_t bits, const SymbolFeed* feed, int32_t shortest, const uint8_t* either)
{
    const size_t size = BuildImageBlock(ws, ws.out, left, top, width, height, delay, table, entries,
                                        bits, feed, shortest, either);
    fwrite(ws.out, 1, size, file);
}

size_t BuildImageBlock(GifWorkspace& ws, uint8_t* out, int32_t left, int32_t top, int32_t width,
                       int32_t height, int32_t delay, const uint8_t* table, int32_t entries,
                       int32_t bits, const SymbolFeed* feed, int32_t shortest,
                       const uint8_t* either)
{
    uint8_t* p = out;
    // Graphic control extension: leave the image in place, index 0 transparent.
    *p++ = 0x21;
    *p++ = 0xF9;
    *p++ = 4;
    *p++ = 0x05;
    p = Put16(p, delay);
    *p++ = 0;
    *p++ = 0;
    // Image descriptor with a local colour table of 2^bits entries (those past `entries`
    // black), or none: the file's global table.
    *p++ = 0x2C;
    p = Put16(p, left);
    p = Put16(p, top);
    p = Put16(p, width);
    p = Put16(p, height);
    if (table) {
        *p++ = uint8_t(0x80 + bits - 1);
        memcpy(p, table, size_t(entries) * 3);
        memset(p + size_t(entries) * 3, 0, size_t((1 << bits) - entries) * 3);
        p += size_t(3) << bits;
    } else {
        *p++ = 0;
    }
    // The code size: at least 2, as decoders require.
    const int minBits = bits < 2 ? 2 : bits;
    *p++ = uint8_t(minBits);

    int n = width * height;
    size_t length = EncodeLzw(ws, ws.indices, n, ws.lzw, feed, minBits, either, shortest);
    // Longer than a code a symbol: one code a symbol instead.
    if (shortest && length > (size_t(n) * size_t(minBits + 1) + 7) / 8 + 4)
        length = EncodeUncompressed(ws.indices, n, ws.lzw, minBits);

    // Sub-blocks of at most 255 bytes, each after its length byte.
    for (size_t at = 0; at < length; at += 255) {
        size_t chunk = length - at < 255 ? length - at : 255;
        *p++ = uint8_t(chunk);
        memcpy(p, ws.lzw + at, chunk);
        p += chunk;
    }
    *p++ = 0;
    return size_t(p - out);
}

}  // namespace gif

void WriteLzwImage(GifWorkspace& ws, FILE* file, const uint8_t* image, int32_t left, int32_t top,
                   int32_t width, int32_t height, int32_t delay, const PaletteTree& tree)
{
    // Indices in coding order: the last row of the read-back image first.
    for (int y = 0; y < height; y++) {
        const uint8_t* row = image + size_t(height - 1 - y) * size_t(width) * 4;
        uint8_t* dst = ws.indices + size_t(y) * size_t(width);
        for (int x = 0; x < width; x++) dst[x] = row[x * 4 + 3];
    }
    gif::WriteImageBlock(ws, file, left, top, width, height, delay, tree, nullptr);
}
