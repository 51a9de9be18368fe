// gif_test_util.h — helpers of the recorder tests: temp folders, synthetic canvas frames,
// the literal LZW coder the fast one is held against, and the outside-decoder check.
#pragma once

#include <cstdint>  // uint8_t
#include <cstdio>   // FILE, fopen
#include <cstdlib>  // system
#include <string>   // std::string
#include <vector>   // std::vector

#include "../temp_dir.h"           // TempDir, the tests' scratch folders
#include "recorder/gif_encoder.h"  // GIF_WIDTH, GIF_HEIGHT

namespace giftest {

inline std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return bytes;
    uint8_t buf[65536];
    size_t got;
    while ((got = fread(buf, 1, sizeof(buf), f)) > 0) bytes.insert(bytes.end(), buf, buf + got);
    fclose(f);
    return bytes;
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// Appends what a viewer sees after the latest image (lastImage, read-back order = bottom
// row first) as top-down RGB, the way the checker wants it.
inline void AppendShown(std::vector<uint8_t>& out, const uint8_t* lastImage, int width = GIF_WIDTH,
                        int height = GIF_HEIGHT)
{
    for (int y = height - 1; y >= 0; y--) {
        const uint8_t* row = lastImage + size_t(y) * size_t(width) * 4;
        for (int x = 0; x < width; x++) {
            out.push_back(row[x * 4 + 0]);
            out.push_back(row[x * 4 + 1]);
            out.push_back(row[x * 4 + 2]);
        }
    }
}

// Runs the Pillow + ffmpeg checker; 0 when both decoders agree with `expected`. Every
// image lasts 3 hundredths, or as listed in the file `delays` when one is named.
inline int RunChecker(const std::string& gif, const std::string& expected, int frames,
                      int boxW = GIF_WIDTH, int boxH = GIF_HEIGHT, const std::string& delays = "")
{
    std::string cmd = "/usr/bin/python3 " KORVANE_SOURCE_DIR "/tests/tools/gif_check.py " +
                      (delays.empty() ? std::string() : "--delays '" + delays + "' ") + "'" + gif +
                      "' '" + expected + "' " + std::to_string(frames) + " " +
                      std::to_string(boxW) + " " + std::to_string(boxH);
    return system(cmd.c_str());
}

// Small deterministic generator for test pictures.
struct Lcg {
    uint32_t state;
    uint32_t Next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
};

// A canvas-like RGBA picture: vertical gradient, a brick band, a ball at (bx, by).
inline std::vector<uint8_t> GameLikeFrame(int bx, int by)
{
    std::vector<uint8_t> px(size_t(GIF_WIDTH) * GIF_HEIGHT * 4);
    for (int y = 0; y < GIF_HEIGHT; y++) {
        for (int x = 0; x < GIF_WIDTH; x++) {
            uint8_t* p = &px[(size_t(y) * GIF_WIDTH + x) * 4];
            int r = 10 + y / 8, g = 20 + (x / 40) * 3, b = 60 + y / 4;
            if (y >= 64 && y < 160 && x >= 112 && x < 528) {
                int cell = ((y - 64) / 16) * 13 + (x - 112) / 32;
                bool edge = (y % 16) == 0 || (x - 112) % 32 == 0;
                r = edge ? 40 : 80 + (cell * 37) % 170;
                g = edge ? 40 : 60 + (cell * 53) % 190;
                b = edge ? 40 : 90 + (cell * 71) % 160;
            }
            int dx = x - bx, dy = y - by;
            if (dx * dx + dy * dy <= 20) r = g = b = 250;
            p[0] = uint8_t(r);
            p[1] = uint8_t(g);
            p[2] = uint8_t(b);
            p[3] = 255;
        }
    }
    return px;
}

// The LZW coding exactly as worded: a cleared 4096 x 256 dictionary, codes written one by
// one. Returns the data bytes before they are cut into sub-blocks.
inline std::vector<uint8_t> LiteralLzw(const std::vector<uint8_t>& symbols)
{
    std::vector<uint16_t> dict(4096 * 256, 0);
    std::vector<uint8_t> out;
    uint32_t acc = 0;
    int bits = 0;
    auto put = [&](int code, int w) {
        for (int k = 0; k < w; k++) {
            acc |= uint32_t((code >> k) & 1) << bits;
            if (++bits == 8) {
                out.push_back(uint8_t(acc));
                acc = 0;
                bits = 0;
            }
        }
    };
    int w = 9, m = 257, c = -1;
    put(256, w);
    for (uint8_t v : symbols) {
        if (c < 0) {
            c = v;
        } else if (dict[size_t(c) * 256 + v]) {
            c = dict[size_t(c) * 256 + v];
        } else {
            put(c, w);
            m++;
            dict[size_t(c) * 256 + v] = uint16_t(m);
            if (m >= (1 << w)) w++;
            if (m == 4095) {
                put(256, w);
                std::fill(dict.begin(), dict.end(), 0);
                w = 9;
                m = 257;
            }
            c = v;
        }
    }
    put(c, w);
    // Reading that last code, a decoder adds code m + 1 (unless it is the first code after a
    // clear) and widens its codes when that one needs another bit: the clear after it comes
    // at that width.
    if (m > 257 && m + 1 >= (1 << w)) w++;
    put(256, w);
    put(257, 9);
    if (bits) out.push_back(uint8_t(acc));
    return out;
}

// Decodes an image's LZW data (sub-blocks joined, minimum code size minBits: 8 unless the
// image's colour table is smaller) the way a strict reader does: codes widen when the next
// free code reaches 2^width, a code may be at most the next free one, and nothing but the
// end code and zero padding may follow the pixels. Returns false with the reason on the
// first fault.
inline bool StrictLzwDecode(const std::vector<uint8_t>& data, std::vector<uint8_t>& symbols,
                            std::string& fault, int minBits = 8)
{
    const int clearCode = 1 << minBits, endCode = clearCode + 1;
    symbols.clear();
    std::vector<std::vector<uint8_t>> table(4096);
    size_t bit = 0;
    auto get = [&](int w, int& code) {
        if (bit + size_t(w) > data.size() * 8) return false;
        code = 0;
        for (int k = 0; k < w; k++, bit++) code |= ((data[bit / 8] >> (bit % 8)) & 1) << k;
        return true;
    };
    int w = minBits + 1, next = endCode + 1, prev = -1, code = 0;
    for (;;) {
        if (!get(w, code)) {
            fault = "the data ends without an end code";
            return false;
        }
        if (code == clearCode) {
            w = minBits + 1;
            next = endCode + 1;
            prev = -1;
            continue;
        }
        if (code == endCode) break;
        std::vector<uint8_t> entry;
        if (code < clearCode) {
            entry = {uint8_t(code)};
        } else if (code < next && prev >= 0) {
            entry = table[size_t(code)];
        } else if (code == next && prev >= 0) {
            entry = prev < clearCode ? std::vector<uint8_t>{uint8_t(prev)} : table[size_t(prev)];
            entry.push_back(entry[0]);
        } else {
            fault = "code " + std::to_string(code) + " beyond the next free code " +
                    std::to_string(next) + " after " + std::to_string(symbols.size()) + " pixels";
            return false;
        }
        if (prev >= 0 && next < 4096) {
            std::vector<uint8_t> added =
                prev < clearCode ? std::vector<uint8_t>{uint8_t(prev)} : table[size_t(prev)];
            added.push_back(entry[0]);
            table[size_t(next)] = added;
            next++;
            if (next == (1 << w) && w < 12) w++;
        }
        symbols.insert(symbols.end(), entry.begin(), entry.end());
        prev = code;
    }
    if ((data.size() * 8 - bit) >= 8) {
        fault = "data left after the end code";
        return false;
    }
    return true;
}

// Joins the sub-blocks of an image's data (starting at a length byte) and reports where the
// block terminator is; -1 when the chain runs off the end.
inline long JoinSubBlocks(const std::vector<uint8_t>& file, size_t at, std::vector<uint8_t>& data,
                          int* shortBlocks = nullptr)
{
    data.clear();
    int shorter = 0;
    while (at < file.size()) {
        int len = file[at];
        if (len == 0) {
            if (shortBlocks) *shortBlocks = shorter;
            return long(at);
        }
        if (len < 255) shorter++;
        if (at + 1 + len > file.size()) return -1;
        data.insert(data.end(), file.begin() + long(at) + 1, file.begin() + long(at) + 1 + len);
        at += 1 + size_t(len);
    }
    return -1;
}

}  // namespace giftest
