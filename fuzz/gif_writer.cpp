// gif_writer.cpp — fuzzes the GIF writer with random images: every written image block is
// parsed and its LZW data decoded here, and must give back exactly the indices and colours
// the writer left in lastImage (index 0 exactly where the picture did not change).
#include <cstdint>  // uint8_t
#include <cstdio>   // open_memstream, fflush
#include <cstdlib>  // free
#include <cstring>  // memcmp
#include <vector>   // std::vector

#include "recorder/gif_encoder.h"  // StartGifFile, WriteGifFrame, EndGifFile

namespace {

void Check(bool ok)
{
    if (!ok) __builtin_trap();
}

// Decodes the LZW data of one image (8-bit minimum code size) into `out` until the image is
// full, checking every code as a strict reader does; then the writer's closing clear must
// follow at the width the reader has reached, the end code after it, and nothing more.
void DecodeLzw(const std::vector<uint8_t>& data, size_t pixels, std::vector<uint8_t>& out)
{
    std::vector<int> prefix(4096), first(4096), length(4096);
    std::vector<uint8_t> suffix(4096), string(4096);
    size_t bit = 0;
    auto read = [&](int width) {
        int v = 0;
        for (int k = 0; k < width; k++, bit++) {
            Check(bit / 8 < data.size());
            v |= ((data[bit / 8] >> (bit % 8)) & 1) << k;
        }
        return v;
    };
    int width = 9, next = 258, old = -1;
    while (out.size() < pixels) {
        int code = read(width);
        if (code == 256) {
            width = 9, next = 258, old = -1;
            continue;
        }
        if (code == 257) break;
        Check(code < next || (code == next && old >= 0));
        int c = code;
        if (code == next) c = old;  // the string of old plus its own first symbol
        int n = 0;
        while (c >= 258) {
            string[size_t(n++)] = suffix[size_t(c)];
            c = prefix[size_t(c)];
        }
        string[size_t(n++)] = uint8_t(c);
        uint8_t head = uint8_t(c);
        for (int k = n - 1; k >= 0; k--) out.push_back(string[size_t(k)]);
        if (code == next) out.push_back(head);
        if (old >= 0 && next < 4096) {
            prefix[size_t(next)] = old;
            suffix[size_t(next)] = head;
            next++;
            if (next == (1 << width) && width < 12) width++;
        }
        old = code;
    }
    if (out.size() >= pixels) {
        Check(read(width) == 256);
        Check(read(9) == 257);
        Check(data.size() * 8 - bit < 8);
    }
}

}  // namespace

// The images here are far too small for the encoder's helper threads: starting and joining
// them with every workspace would only slow the runs down.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetGifHelperThreads(0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5) return 0;
    const int width = 1 + data[0] % 80, height = 1 + data[1] % 60;
    const int frames = 1 + data[2] % 4;
    const int colours = data[3];  // 0: raw bytes as colours, else that many palette colours
    const uint8_t* bytes = data + 4;
    const size_t count = size - 4;
    const int n = width * height;

    char* buffer = nullptr;
    size_t length = 0;
    FILE* file = open_memstream(&buffer, &length);
    if (!file) return 0;
    GifRecorder rec;
    if (!StartGifFile(rec, file)) {
        fclose(file);
        free(buffer);
        return 0;
    }
    std::vector<uint8_t> px(size_t(n) * 4), before(size_t(n) * 4);
    size_t cursor = 0, offset = GIF_HEADER_SIZE;
    for (int f = 0; f < frames; f++) {
        for (int i = 0; i < n; i++) {
            // Later frames keep most pixels so that the changed-pixel path is taken.
            if (f > 0 && bytes[(cursor++) % count] % 4 != 0) continue;
            uint8_t* p = &px[size_t(i) * 4];
            if (colours == 0) {
                for (int k = 0; k < 3; k++) p[k] = bytes[(cursor++) % count];
            } else {
                uint32_t c = (bytes[(cursor++) % count] % colours) * 2654435761u;
                p[0] = uint8_t(c >> 8), p[1] = uint8_t(c >> 16), p[2] = uint8_t(c >> 24);
            }
            p[3] = 255;
        }
        memcpy(before.data(), rec.lastImage, before.size());
        Check(WriteGifFrame(rec, px.data(), width, height, 3, 8) == 1);
        fflush(file);

        // Parse the new block: control extension, descriptor, colour table, data.
        const uint8_t* b = reinterpret_cast<const uint8_t*>(buffer) + offset;
        size_t avail = length - offset;
        Check(avail > 8 + 10 + 768 + 1 + 1);
        const uint8_t head[] = {0x21, 0xF9, 4, 0x05, 3, 0, 0, 0, 0x2C, 0, 0, 0, 0};
        Check(memcmp(b, head, sizeof(head)) == 0);
        Check(b[13] == (width & 0xFF) && b[14] == (width >> 8) && b[15] == (height & 0xFF) &&
              b[16] == (height >> 8));
        Check(b[17] == 0x87 && b[18] == 0 && b[19] == 0 && b[20] == 0 && b[18 + 768] == 8);
        const uint8_t* table = b + 18;
        std::vector<uint8_t> lzw;
        size_t at = 18 + 768 + 1;
        for (;;) {
            Check(at < avail);
            int len = b[at];
            if (len == 0) break;
            Check(at + 1 + size_t(len) <= avail);
            lzw.insert(lzw.end(), b + at + 1, b + at + 1 + len);
            at += 1 + size_t(len);
        }
        offset += at + 1;

        std::vector<uint8_t> indices;
        DecodeLzw(lzw, size_t(n), indices);
        Check(indices.size() == size_t(n));
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < width; x++) {
                size_t i = size_t(y) * size_t(width) + size_t(x);
                const uint8_t* shown = rec.lastImage + i * 4;
                int e = indices[size_t(height - 1 - y) * size_t(width) + size_t(x)];
                Check(e == shown[3]);
                bool same = f > 0 && memcmp(&px[i * 4], &before[i * 4], 3) == 0;
                if (same) {
                    Check(e == 0 && memcmp(shown, &before[i * 4], 3) == 0);
                } else {
                    Check(e != 0 && memcmp(shown, table + e * 3, 3) == 0);
                }
            }
        }
    }
    EndGifFile(rec);  // closes the stream
    Check(length == offset + 1 && buffer[offset] == 0x3B);
    free(buffer);
    return 0;
}
