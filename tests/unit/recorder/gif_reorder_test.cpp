// A finished compact file's global table put in the order of use: the same pictures,
// every stream one a strict reader takes, fewer bytes; files it cannot carry over stay.
#include <gtest/gtest.h>

#include <cstring>  // memcpy
#include <string>   // std::string
#include <vector>   // std::vector

#include "gif_test_util.h"         // TempDir, ReadFile, StrictLzwDecode, JoinSubBlocks
#include "recorder/gif_encoder.h"  // StartGifFile, WriteCompactGifFrame, EndGifFile
#include "recorder/gif_reorder.h"  // the reorder under test

using namespace giftest;

namespace {

constexpr int W = GIF_WIDTH, H = GIF_HEIGHT;

// Six frames each add 40 colours of their own in small patches (cheaper in the global
// table than in a table of 64 entries, so the global table fills in that order); then a
// small box moves in the third stripe's colours for 30 frames, so the colours most images
// use sit at the top of the table as written.
std::vector<std::vector<uint8_t>> StripesThenABox()
{
    std::vector<std::vector<uint8_t>> frames;
    std::vector<uint8_t> px(size_t(W) * H * 4, 0);
    for (size_t i = 0; i < px.size(); i += 4) px[i + 3] = 255;
    auto colour = [](int stripe, int k, uint8_t* p) {
        p[0] = uint8_t(20 + stripe * 38);
        p[1] = uint8_t(10 + k * 6);
        p[2] = uint8_t(250 - k * 5);
    };
    for (int s = 0; s < 6; s++) {
        for (int k = 0; k < 40; k++)
            for (int y = s * 40; y < s * 40 + 3; y++)
                for (int x = k * 14; x < k * 14 + 3; x++)
                    colour(s, k, &px[(size_t(y) * W + size_t(x)) * 4]);
        frames.push_back(px);
    }
    for (int k = 0; k < 30; k++) {
        std::vector<uint8_t> f = frames.back();
        for (int y = 380; y < 400; y++)
            for (int x = 40 + 12 * k; x < 70 + 12 * k; x++)
                colour(2, (x + y) % 40, &f[(size_t(y) * W + size_t(x)) * 4]);
        frames.push_back(f);
    }
    return frames;
}

std::vector<uint8_t> WriteCompact(const std::string& path,
                                  const std::vector<std::vector<uint8_t>>& frames, int named)
{
    GifRecorder rec;
    rec.compact = 1;
    if (named) snprintf(rec.fileName, sizeof rec.fileName, "%s", path.c_str());
    EXPECT_EQ(StartGifFile(rec, fopen(path.c_str(), "wb")), 1);
    for (const auto& f : frames) WriteCompactGifFrame(rec, f.data(), W, H, 3, 8);
    EndGifFile(rec);
    return ReadFile(path);
}

// Every image composited in turn (top row first, R, G, B), each stream read strictly.
std::vector<std::vector<uint8_t>> Pictures(const std::vector<uint8_t>& file)
{
    std::vector<std::vector<uint8_t>> shown;
    std::vector<uint8_t> picture(size_t(W) * H * 3, 0);
    const uint8_t* global = &file[13];
    size_t pos = 13 + 768;
    while (pos < file.size() && file[pos] != 0x3B) {
        if (file[pos] == 0x21) {
            std::vector<uint8_t> skip;
            const long at = JoinSubBlocks(file, pos + 2, skip);  // the terminator's offset
            EXPECT_GT(at, 0);
            if (at <= 0) break;
            pos = size_t(at) + 1;
            continue;
        }
        EXPECT_EQ(file[pos], 0x2C);
        if (file[pos] != 0x2C) break;
        auto u16 = [&](size_t o) { return int(file[pos + o]) | int(file[pos + o + 1]) << 8; };
        const int left = u16(1), top = u16(3), w = u16(5), h = u16(7);
        const bool local = file[pos + 9] & 0x80;
        const size_t tableSize = local ? size_t(3) << ((file[pos + 9] & 7) + 1) : 0;
        const uint8_t* table = local ? &file[pos + 10] : global;
        const int minBits = file[pos + 10 + tableSize];
        std::vector<uint8_t> data, symbols;
        const long end = JoinSubBlocks(file, pos + 10 + tableSize + 1, data);
        std::string fault;
        EXPECT_TRUE(StrictLzwDecode(data, symbols, fault, minBits)) << fault;
        EXPECT_EQ(symbols.size(), size_t(w) * size_t(h));
        if (end <= 0 || symbols.size() != size_t(w) * size_t(h)) break;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                const uint8_t v = symbols[size_t(y) * size_t(w) + size_t(x)];
                if (v != 0)
                    memcpy(&picture[(size_t(top + y) * W + size_t(left + x)) * 3],
                           table + size_t(v) * 3, 3);
            }
        shown.push_back(picture);
        pos = size_t(end) + 1;
    }
    return shown;
}

}  // namespace

TEST(ReorderGlobalTable, TheSamePicturesInFewerBytesAndEndGifFileKeepsThem)
{
    const TempDir tmp("korvane-gif");
    ASSERT_FALSE(tmp.path().empty());
    const auto frames = StripesThenABox();
    const std::vector<uint8_t> asWritten = WriteCompact(tmp.Path("plain.gif"), frames, 0);
    std::vector<uint8_t> reordered;
    ASSERT_EQ(ReorderGlobalTable(asWritten.data(), asWritten.size(), reordered), 1);
    EXPECT_LT(reordered.size(), asWritten.size());
    const auto before = Pictures(asWritten), after = Pictures(reordered);
    ASSERT_EQ(before.size(), after.size());
    ASSERT_GE(before.size(), frames.size() - 1);
    for (size_t k = 0; k < before.size(); k++) EXPECT_TRUE(before[k] == after[k]) << "image " << k;
    // The box's colours come first now: its images code in fewer bits.
    EXPECT_EQ(memcmp(&reordered[13], &asWritten[13], 3), 0) << "entry 0 moved";

    // A compact file whose name the recorder knows is the reordered one once it ends.
    const std::vector<uint8_t> ended = WriteCompact(tmp.Path("named.gif"), frames, 1);
    EXPECT_TRUE(ended == reordered);
    // Once more changes nothing: no smaller order is left.
    std::vector<uint8_t> again;
    EXPECT_EQ(ReorderGlobalTable(ended.data(), ended.size(), again), 0);
}

TEST(ReorderGlobalTable, FilesItCannotCarryOverStayAsTheyAre)
{
    const TempDir tmp("korvane-gif");
    ASSERT_FALSE(tmp.path().empty());
    const std::vector<uint8_t> good = WriteCompact(tmp.Path("plain.gif"), StripesThenABox(), 0);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back(
        {"cut short", std::vector<uint8_t>(good.begin(), good.begin() + long(good.size() / 2))});
    std::vector<uint8_t> noTrailer = good;
    noTrailer.pop_back();
    cases.push_back({"no trailer", noTrailer});
    std::vector<uint8_t> smallTable = good;
    smallTable[10] = 0xF0;  // two global entries
    cases.push_back({"not a 256-entry table", smallTable});
    std::vector<uint8_t> garbage = good;
    garbage[13 + 768] = 0x55;  // no block starts so
    cases.push_back({"an unknown block", garbage});
    cases.push_back({"not a GIF", std::vector<uint8_t>(900, 0)});
    for (const Case& c : cases) {
        std::vector<uint8_t> out;
        EXPECT_EQ(ReorderGlobalTable(c.bytes.data(), c.bytes.size(), out), 0) << c.name;
    }
}
