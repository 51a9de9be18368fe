// gif_reorder.cpp — the global table of a finished compact file in the order of use
// (see gif_reorder.h). Two passes over the file's blocks: the first finds which entries
// each image of the global table uses (every symbol of an LZW stream is sent as a literal
// code before any string holds it), the second writes the file again with the entries
// sorted by how many images use them and every such image's codes renumbered.
#include "recorder/gif_reorder.h"

#include <algorithm>  // std::stable_sort
#include <cstdint>    // SIZE_MAX
#include <cstdlib>    // free
#include <cstring>    // memcmp, memcpy, memset

#include "content/file_io.h"  // ReadFileBounded, WriteFileAtomically

namespace {

constexpr size_t GLOBAL_AT = 13;      // the global table's offset (after the screen descriptor)
constexpr size_t GLOBAL_BYTES = 768;  // 256 entries
constexpr int MAX_CODES = 4096;       // an LZW dictionary's size
// A file larger is left in the order it was written (it is read whole into memory).
constexpr size_t REORDER_FILE_LIMIT = size_t(1) << 30;

// An image block of the file: where its data lies, that data as one run.
struct ImageAt {
    size_t dataStart;  // offset of its first sub-block's length byte
    size_t end;        // offset after its terminating empty sub-block
    int minBits;       // LZW code size
    bool global;       // no local table: its indices are global entries
    std::vector<uint8_t> data;
    uint8_t used[256];      // 1: the image sends that symbol
    int nextMax;            // the highest next free code its stream reaches
    std::vector<int> runs;  // data codes between clears (the last run ends at the end code)
};

// The sub-blocks from `at` joined; the offset after the terminator, 0 when cut short.
size_t JoinData(const uint8_t* gif, size_t size, size_t at, std::vector<uint8_t>& data)
{
    data.clear();
    while (at < size) {
        const size_t n = gif[at];
        if (n == 0) return at + 1;
        if (at + 1 + n > size) return 0;
        data.insert(data.end(), gif + at + 1, gif + at + 1 + n);
        at += 1 + n;
    }
    return 0;
}

// Codes least significant bit first, the way a decoder reads them.
struct BitReader {
    const std::vector<uint8_t>& data;
    size_t bit = 0;
    bool Read(int width, int& code)
    {
        if (bit + size_t(width) > data.size() * 8) return false;
        const size_t byte = bit >> 3;
        uint32_t v = 0;  // up to 12 bits from bit & 7 on: three bytes at most
        for (size_t k = 0; k < 3 && byte + k < data.size(); k++)
            v |= uint32_t(data[byte + k]) << (8 * k);
        code = int((v >> (bit & 7)) & ((1u << width) - 1));
        bit += size_t(width);
        return true;
    }
};

struct BitPacker {
    std::vector<uint8_t> out;
    uint32_t bits = 0;
    int count = 0;
    void Put(int code, int width)
    {
        bits |= uint32_t(code) << count;
        count += width;
        while (count >= 8) {
            out.push_back(uint8_t(bits));
            bits >>= 8;
            count -= 8;
        }
    }
    void Flush()
    {
        if (count > 0) out.push_back(uint8_t(bits));
        bits = 0;
        count = 0;
    }
};

// The decoder's bookkeeping of one stream: the code width and the next free code, moved
// on after every code as a strict reader moves them.
struct CodeState {
    int minBits, clear, end, width, next, prev;
    explicit CodeState(int bits)
        : minBits(bits),
          clear(1 << bits),
          end((1 << bits) + 1),
          width(bits + 1),
          next((1 << bits) + 2),
          prev(-1)
    {
    }
    void Reset()
    {
        width = minBits + 1;
        next = end + 1;
        prev = -1;
    }
    void After(int code)
    {
        if (prev >= 0 && next < MAX_CODES) {
            next++;
            if (next == (1 << width) && width < 12) width++;
        }
        prev = code;
    }
};

// Pass one for an image: the symbols it sends and how far its dictionary grows. False
// when the stream is not one a strict reader takes.
bool Survey(ImageAt& image)
{
    memset(image.used, 0, sizeof image.used);
    image.nextMax = 0;
    image.runs.assign(1, 0);
    CodeState s(image.minBits);
    BitReader r{image.data};
    int code = 0;
    while (r.Read(s.width, code)) {
        if (code == s.clear) {
            s.Reset();
            if (image.runs.back() > 0) image.runs.push_back(0);
            continue;
        }
        if (code == s.end) return true;
        image.runs.back()++;
        if (code < s.clear) {
            image.used[code] = 1;
        } else if (s.prev < 0 || code > s.next) {
            return false;
        }
        s.After(code);
        image.nextMax = s.next > image.nextMax ? s.next : image.nextMax;
    }
    return false;  // no end code
}

// Pass two for an image: its codes with the symbols renumbered, at code size `bits`.
void Carry(const ImageAt& image, const uint8_t* perm, int bits, std::vector<uint8_t>& out)
{
    CodeState from(image.minBits), to(bits);
    BitReader r{image.data};
    BitPacker p;
    int code = 0;
    while (r.Read(from.width, code)) {
        if (code == from.clear) {
            p.Put(to.clear, to.width);
            from.Reset();
            to.Reset();
            continue;
        }
        if (code == from.end) {
            p.Put(to.end, to.width);
            break;
        }
        const int carried = code < from.clear ? perm[code] : code - from.clear + to.clear;
        p.Put(carried, to.width);
        from.After(code);
        to.After(carried);
    }
    p.Flush();
    out = std::move(p.out);
}

// The bytes of an image's data carried over at code size `bits` (its codes' widths follow
// from their number between clears alone), sub-block lengths and code size included.
size_t CarriedBytes(const ImageAt& image, int bits)
{
    size_t total = 0;
    CodeState s(bits);
    for (size_t k = 0; k < image.runs.size(); k++) {
        if (k > 0) {
            total += size_t(s.width);  // the clear before this run
            s.Reset();
        }
        for (int c = 0; c < image.runs[k]; c++) {
            total += size_t(s.width);
            s.After(0);
        }
    }
    total += size_t(s.width);  // the end code
    const size_t bytes = (total + 7) / 8;
    return bytes + (bytes + 254) / 255 + 2;
}

// The highest new number of the entries an image uses, and the code size that needs.
int CodeSizeIn(const ImageAt& image, const uint8_t* perm)
{
    int highest = 0;
    for (int e = 0; e < 256; e++)
        if (image.used[e] && perm[e] > highest) highest = perm[e];
    int bits = 2;
    while ((1 << bits) <= highest) bits++;
    return bits;
}

// What the images of the global table come to in perm's order; SIZE_MAX when a stream
// would not carry over (its dictionary's codes move by the difference of the two clear
// codes and must stay within 4096).
size_t BytesInOrder(const std::vector<ImageAt>& images, const uint8_t* perm)
{
    size_t total = 0;
    for (const ImageAt& image : images) {
        if (!image.global) continue;
        const int bits = CodeSizeIn(image, perm);
        if (image.nextMax - (1 << image.minBits) + (1 << bits) > MAX_CODES) return SIZE_MAX;
        total += CarriedBytes(image, bits);
    }
    return total;
}

void PutSubBlocks(std::vector<uint8_t>& out, const std::vector<uint8_t>& data)
{
    for (size_t at = 0; at < data.size(); at += 255) {
        const size_t n = data.size() - at < 255 ? data.size() - at : 255;
        out.push_back(uint8_t(n));
        out.insert(out.end(), data.begin() + long(at), data.begin() + long(at + n));
    }
    out.push_back(0);
}

// The entries by the bytes of the images that use them (entry 0, the transparent one,
// stays first; equal weights keep their order): perm[e] is entry e's new number.
void CountOrder(const std::vector<ImageAt>& images, uint8_t* perm)
{
    size_t weight[256] = {};
    for (const ImageAt& image : images)
        if (image.global)
            for (int e = 1; e < 256; e++) weight[e] += image.used[e] ? image.data.size() : 0;
    int order[255];
    for (int e = 1; e < 256; e++) order[e - 1] = e;
    std::stable_sort(order, order + 255, [&weight](int a, int b) { return weight[a] > weight[b]; });
    perm[0] = 0;
    for (int k = 0; k < 255; k++) perm[order[k]] = uint8_t(k + 1);
}

// 256 entries as four words of bits.
struct EntrySet {
    uint64_t w[4] = {};
    void Add(int e) { w[e >> 6] |= uint64_t(1) << (e & 63); }
    bool Has(int e) const { return (w[e >> 6] >> (e & 63)) & 1; }
    int CountOutside(const EntrySet& o) const
    {
        int n = 0;
        for (int k = 0; k < 4; k++) n += __builtin_popcountll(w[k] & ~o.w[k]);
        return n;
    }
    bool Within(const EntrySet& o) const { return CountOutside(o) == 0; }
};

// The entries in nested sets so that as many bytes of images as can be code in 7 bits,
// then 6, 5 ... : the first 127 numbers go to entries chosen greedily by the bytes of the
// images they let in whole (an image's code size follows its highest entry), the first 63
// of those the same way among the images inside, and so on; the rest by byCount. perm as
// CountOrder's.
void CoverOrder(const std::vector<ImageAt>& images, const uint8_t* byCount, uint8_t* perm)
{
    std::vector<EntrySet> sets;
    std::vector<size_t> weights;
    for (const ImageAt& image : images) {
        if (!image.global) continue;
        EntrySet e;
        for (int k = 1; k < 256; k++)
            if (image.used[k]) e.Add(k);
        sets.push_back(e);
        weights.push_back(image.data.size());
    }
    int rank[256];  // entries in byCount's order
    for (int e = 1; e < 256; e++) rank[byCount[e] - 1] = e;
    EntrySet outer;  // the entries of the level above (all of them at first)
    for (int e = 1; e < 256; e++) outer.Add(e);
    EntrySet levels[8];  // levels[b]: the entries numbered below 2^b
    for (int bits = 7; bits >= 2; bits--) {
        const int room = (1 << bits) - 1;
        EntrySet chosen;
        int taken = 0;
        std::vector<char> in(sets.size(), 0);
        for (;;) {
            // The image inside the level above that brings the most bytes for the
            // entries it adds.
            int best = -1;
            double bestScore = 0.0;
            for (size_t i = 0; i < sets.size(); i++) {
                if (in[i] || !sets[i].Within(outer)) continue;
                const int adds = sets[i].CountOutside(chosen);
                if (taken + adds > room) continue;
                const double score =
                    double(weights[i]) / double(adds > 0 ? adds : 1) + (adds == 0 ? 1e18 : 0.0);
                if (best < 0 || score > bestScore) {
                    best = int(i);
                    bestScore = score;
                }
            }
            if (best < 0) break;
            in[size_t(best)] = 1;
            for (int e = 1; e < 256; e++)
                if (sets[size_t(best)].Has(e) && !chosen.Has(e)) {
                    chosen.Add(e);
                    taken++;
                }
        }
        // Room left: the heaviest entries of the level above.
        for (int k = 0; k < 255 && taken < room; k++) {
            const int e = rank[k];
            if (outer.Has(e) && !chosen.Has(e)) {
                chosen.Add(e);
                taken++;
            }
        }
        levels[bits] = chosen;
        outer = chosen;
    }
    // Numbers from the innermost level out, each level's entries in byCount's order.
    perm[0] = 0;
    int next = 1;
    EntrySet numbered;
    auto number = [&](const EntrySet* within) {
        for (int k = 0; k < 255; k++) {
            const int e = rank[k];
            if (numbered.Has(e) || (within && !within->Has(e))) continue;
            numbered.Add(e);
            perm[e] = uint8_t(next++);
        }
    };
    for (int bits = 2; bits <= 7; bits++) number(&levels[bits]);
    number(nullptr);
}

// The file with the global table in perm's order into out (BytesInOrder has said every
// stream carries over).
void WriteInOrder(const uint8_t* gif, size_t size, const std::vector<ImageAt>& images,
                  const uint8_t* perm, std::vector<uint8_t>& out)
{
    out.clear();
    out.reserve(size);
    out.insert(out.end(), gif, gif + GLOBAL_AT);
    out.resize(GLOBAL_AT + GLOBAL_BYTES);
    for (int e = 0; e < 256; e++)
        memcpy(out.data() + GLOBAL_AT + size_t(perm[e]) * 3, gif + GLOBAL_AT + size_t(e) * 3, 3);
    size_t copied = GLOBAL_AT + GLOBAL_BYTES;
    std::vector<uint8_t> codes;
    for (const ImageAt& image : images) {
        if (!image.global) continue;
        const int bits = CodeSizeIn(image, perm);
        out.insert(out.end(), gif + copied, gif + image.dataStart - 1);
        out.push_back(uint8_t(bits));
        Carry(image, perm, bits, codes);
        PutSubBlocks(out, codes);
        copied = image.end;
    }
    out.insert(out.end(), gif + copied, gif + size);
}

}  // namespace

int ReorderGlobalTable(const uint8_t* gif, size_t size, std::vector<uint8_t>& out)
{
    if (size < GLOBAL_AT + GLOBAL_BYTES + 1 || memcmp(gif, "GIF89a", 6) != 0) return 0;
    if ((gif[10] & 0x87) != 0x87) return 0;  // a global table of 256 entries
    // The blocks.
    std::vector<ImageAt> images;
    std::vector<uint8_t> skipped;  // an extension's bytes
    size_t at = GLOBAL_AT + GLOBAL_BYTES;
    while (at < size && gif[at] != 0x3B) {
        if (gif[at] == 0x21) {
            if (at + 2 > size) return 0;
            at = JoinData(gif, size, at + 2, skipped);
            if (at == 0) return 0;
        } else if (gif[at] == 0x2C) {
            if (at + 11 > size) return 0;
            ImageAt image;
            const uint8_t packed = gif[at + 9];
            image.global = (packed & 0x80) == 0;
            size_t p = at + 10;
            if (!image.global) p += size_t(3) << ((packed & 7) + 1);
            if (p + 1 > size) return 0;
            image.minBits = gif[p];
            if (image.minBits < 2 || image.minBits > 8) return 0;
            image.dataStart = p + 1;
            image.end = JoinData(gif, size, image.dataStart, image.data);
            if (image.end == 0) return 0;
            if (image.global && !Survey(image)) return 0;
            at = image.end;
            images.push_back(std::move(image));
        } else {
            return 0;
        }
    }
    if (at >= size) return 0;  // no trailer
    uint8_t byCount[256], byCover[256];
    CountOrder(images, byCount);
    CoverOrder(images, byCount, byCover);
    // The order whose images come to fewer bytes, against what they are now.
    size_t now = 0;
    for (const ImageAt& image : images)
        if (image.global) now += CarriedBytes(image, image.minBits);
    const size_t a = BytesInOrder(images, byCount), b = BytesInOrder(images, byCover);
    if ((a < b ? a : b) >= now) return 0;
    WriteInOrder(gif, size, images, a <= b ? byCount : byCover, out);
    return out.size() < size ? 1 : 0;
}

int ReorderGlobalTableOfFile(const char* path)
{
    size_t size = 0;
    uint8_t* gif = ReadFileBounded(path, &size, REORDER_FILE_LIMIT);
    if (gif == nullptr) return 0;
    std::vector<uint8_t> out;
    const int smaller = ReorderGlobalTable(gif, size, out);
    free(gif);
    return smaller && WriteFileAtomically(path, out.data(), out.size());
}
