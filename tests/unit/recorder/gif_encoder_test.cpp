// gif_encoder_test.cpp — the GIF writer on pixel arrays: palette tree, nearest-colour
// search, LZW bytes, file layout, and whole files decoded by Pillow and ffmpeg.
#include <gtest/gtest.h>
#include <signal.h>        // signal, SIGXFSZ
#include <sys/resource.h>  // setrlimit: a file-size limit in a child
#include <sys/wait.h>      // waitpid
#include <unistd.h>        // fork

#include <algorithm>  // std::min, std::max
#include <cstring>    // memcmp, memcpy
#include <string>     // std::string
#include <vector>     // std::vector

#include "gif_test_util.h"         // temp dirs, frames, literal LZW, checker
#include "recorder/gif_encoder.h"  // the encoder under test

using namespace giftest;

namespace {

struct Rgb {
    int r, g, b;
};

std::vector<uint32_t> Pack(const std::vector<Rgb>& list)
{
    std::vector<uint32_t> out;
    for (const Rgb& c : list)
        out.push_back(GifPackRgb(uint32_t(c.r), uint32_t(c.g), uint32_t(c.b)));
    return out;
}

// Codes packed LSB first, as worked out by hand in the cases below.
std::vector<uint8_t> PackCodes(const std::vector<std::pair<int, int>>& codes)
{
    std::vector<uint8_t> out;
    uint64_t acc = 0;
    int bits = 0;
    for (auto [code, width] : codes) {
        acc |= uint64_t(code) << bits;
        bits += width;
        while (bits >= 8) {
            out.push_back(uint8_t(acc));
            acc >>= 8;
            bits -= 8;
        }
    }
    if (bits) out.push_back(uint8_t(acc));
    return out;
}

// One image block as found in a file.
struct ImageBlock {
    size_t start;          // offset of its 0x21
    const uint8_t* table;  // 256 x RGB local colour table
    std::vector<uint8_t> data;
    int shortBlocks;  // sub-blocks shorter than 255 (only the last may be)
};

// Splits a whole recorder file into its image blocks; fails the test on a malformed layout.
std::vector<ImageBlock> ParseFile(const std::vector<uint8_t>& file)
{
    std::vector<ImageBlock> blocks;
    size_t at = GIF_HEADER_SIZE;
    while (at < file.size() && file[at] == 0x21) {
        ImageBlock block;
        block.start = at;
        EXPECT_LE(at + 8 + 10 + 768 + 1, file.size());
        if (at + 8 + 10 + 768 + 1 > file.size()) break;
        block.table = &file[at + 18];
        long end = JoinSubBlocks(file, at + 18 + 768 + 1, block.data, &block.shortBlocks);
        EXPECT_GT(end, 0) << "sub-blocks run off the end at image " << blocks.size();
        if (end < 0) break;
        blocks.push_back(block);
        at = size_t(end) + 1;
    }
    EXPECT_EQ(at + 1, file.size()) << "trailer must follow the last image";
    if (at < file.size()) {
        EXPECT_EQ(file[at], 0x3B);
    }
    return blocks;
}

// A whole file with one image block written by WriteLzwImage from an index picture.
std::vector<uint8_t> LzwFile(const std::string& path, const std::vector<uint8_t>& indices,
                             int width, int height, const PaletteTree& tree)
{
    std::vector<uint8_t> image(size_t(width) * height * 4, 0);
    for (size_t i = 0; i < indices.size(); i++) {
        image[i * 4 + 0] = tree.r[indices[i]];
        image[i * 4 + 1] = tree.g[indices[i]];
        image[i * 4 + 2] = tree.b[indices[i]];
        image[i * 4 + 3] = indices[i];
    }
    GifRecorder rec;
    FILE* f = fopen(path.c_str(), "wb");
    EXPECT_TRUE(f);
    EXPECT_EQ(StartGifFile(rec, f), 1);
    WriteLzwImage(*rec.workspace, rec.file, image.data(), 0, 0, width, height, 3, tree);
    EndGifFile(rec);
    return ReadFile(path);
}

PaletteTree DistinctPalette()
{
    PaletteTree tree;
    tree.depth = 8;
    for (int e = 1; e < 256; e++) {
        tree.r[e] = uint8_t(e);
        tree.g[e] = uint8_t(255 - e);
        tree.b[e] = uint8_t((e * 7) & 0xFF);
    }
    return tree;
}

}  // namespace

//----------------------------------------------------------------------------------
// Palette tree
//----------------------------------------------------------------------------------

TEST(PaletteTree, LeafIsRoundedAverage)
{
    struct Case {
        std::vector<Rgb> pixels;
        Rgb want;
    } cases[] = {
        {{{0, 0, 0}, {1, 1, 1}}, {1, 1, 1}},             // (1 + 1) / 2
        {{{0, 0, 0}, {0, 0, 0}, {1, 2, 2}}, {0, 1, 1}},  // (1 + 1) / 3, (2 + 1) / 3
        {{{255, 0, 9}}, {255, 0, 9}},
        {{{10, 20, 30}, {11, 21, 31}, {13, 23, 33}, {14, 24, 35}}, {12, 22, 32}},
    };
    for (const Case& c : cases) {
        PaletteTree tree;
        std::vector<uint32_t> list = Pack(c.pixels);
        BuildPaletteTree(tree, list.data(), int32_t(list.size()), 300, 8);
        EXPECT_EQ(tree.r[44], c.want.r);
        EXPECT_EQ(tree.g[44], c.want.g);
        EXPECT_EQ(tree.b[44], c.want.b);
    }
}

TEST(PaletteTree, SplitChannelTiesPreferGreenThenBlue)
{
    struct Case {
        Rgb range;
        int channel;
    } cases[] = {
        {{10, 10, 10}, 1}, {{5, 10, 10}, 1}, {{10, 10, 5}, 1}, {{10, 5, 10}, 2},
        {{11, 10, 10}, 0}, {{10, 5, 5}, 0},  {{0, 0, 1}, 2},   {{0, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        PaletteTree tree;
        std::vector<uint32_t> list = Pack({{0, 0, 0}, c.range});
        BuildPaletteTree(tree, list.data(), 2, 1, 0);
        EXPECT_EQ(tree.splitChannel[1], c.channel)
            << c.range.r << "," << c.range.g << "," << c.range.b;
    }
}

// Equal split values alternate between the two halves; which of the tied pixels lands in
// which leaf is fixed by the selection's exchanges.
TEST(PaletteTree, MedianSplitDistributesTies)
{
    PaletteTree tree;
    std::vector<uint32_t> list =
        Pack({{5, 0, 1}, {0, 0, 0}, {5, 0, 4}, {9, 0, 0}, {5, 0, 8}, {5, 0, 2}});
    BuildPaletteTree(tree, list.data(), 6, 255, 7);
    EXPECT_EQ(tree.splitChannel[255], 0);
    EXPECT_EQ(tree.splitValue[255], 5);
    // left leaf: (0,0,0) (5,0,4) (5,0,2); right leaf: (5,0,8) (5,0,1) (9,0,0)
    EXPECT_EQ(tree.r[254], 3);
    EXPECT_EQ(tree.b[254], 2);
    EXPECT_EQ(tree.r[255], 6);
    EXPECT_EQ(tree.b[255], 3);
}

TEST(PaletteTree, UnbalancedSplitUsesMidRangeAndKeepsLastPixelUp)
{
    // Selection leaves 20 30 20 40 220 40 with median 40: |80 - 20 - 220| > 12 at level 7,
    // so split = 120 over the first five; the last 40 stays with 220.
    PaletteTree tree;
    std::vector<uint32_t> list =
        Pack({{40, 0, 0}, {20, 0, 0}, {220, 0, 0}, {40, 0, 0}, {20, 0, 0}, {30, 0, 0}});
    BuildPaletteTree(tree, list.data(), 6, 255, 7);
    EXPECT_EQ(tree.splitValue[255], 120);
    EXPECT_EQ(tree.r[254], 28);   // (20 + 30 + 20 + 40 + 2) / 4
    EXPECT_EQ(tree.r[255], 130);  // (220 + 40 + 1) / 2

    // The limit itself is still balanced: |2 * 12 - 0 - 12| = 12 keeps the median, 13 does not.
    struct Case {
        int high;
        int split;
    } limits[] = {{12, 12}, {13, 6}};
    for (const Case& c : limits) {
        PaletteTree t;
        std::vector<uint32_t> l = Pack({{0, 0, 0}, {c.high, 0, 0}, {c.high, 0, 0}});
        BuildPaletteTree(t, l.data(), 3, 255, 7);
        EXPECT_EQ(t.splitValue[255], c.split) << c.high;
    }
}

TEST(PaletteTree, OnePixelFillsOnlyItsPath)
{
    PaletteTree tree;
    std::vector<uint32_t> list = Pack({{17, 99, 200}});
    BuildPaletteTree(tree, list.data(), 1, 1, 0);
    // Every split puts the lone pixel right: nodes 1, 3, 7, ..., 255, leaf 511 = entry 255.
    EXPECT_EQ(tree.r[255], 17);
    EXPECT_EQ(tree.g[255], 99);
    EXPECT_EQ(tree.b[255], 200);
    for (int e = 0; e < 255; e++) ASSERT_EQ(tree.r[e] | tree.g[e] | tree.b[e], 0) << e;
    EXPECT_EQ(FindNearestColour(tree, 17, 99, 200), 255);
}

// Lists for the fast-path checks: a canvas picture, noise, a few colours, a few pixels.
std::vector<uint32_t> TestList(const char* kind)
{
    std::vector<uint32_t> list;
    Lcg rng{2024};
    if (std::string(kind) == "canvas") {
        std::vector<uint8_t> px = GameLikeFrame(300, 200);
        for (size_t i = 0; i < px.size(); i += 4)
            list.push_back(GifPackRgb(px[i], px[i + 1], px[i + 2]));
    } else if (std::string(kind) == "noise") {
        for (int i = 0; i < GIF_MAX_PIXELS; i++) list.push_back(rng.Next() & 0xFFFFFF);
    } else if (std::string(kind) == "few colours") {
        const uint32_t colours[] = {0x102030, 0x102031, 0xFFFFFF, 0x000000, 0x808080, 0x10FF10};
        for (int i = 0; i < 100000; i++) list.push_back(colours[rng.Next() % 6]);
    } else {
        for (int i = 0; i < 300; i++) list.push_back(rng.Next() & 0xFFFFFF);
    }
    return list;
}

// The wide partition and the scan of all entries are only there for speed: the tree, the
// order the list is left in, and every mapped entry must be those of the plain code.
TEST(PaletteTree, FastPathsGiveThePlainResults)
{
    for (const char* kind : {"canvas", "noise", "few colours", "few pixels"}) {
        std::vector<uint32_t> plainList = TestList(kind), fastList = plainList;
        std::vector<uint32_t> scratch(fastList.size());
        PaletteTree plain, fast;
        BuildPaletteTree(plain, plainList.data(), int32_t(plainList.size()), 1, 0, nullptr);
        BuildPaletteTree(fast, fastList.data(), int32_t(fastList.size()), 1, 0, scratch.data());
        EXPECT_EQ(plainList, fastList) << kind;
        EXPECT_EQ(memcmp(&plain, &fast, sizeof(PaletteTree)), 0) << kind;

        plain.splitChannel[128] = plain.splitValue[128] = 0;
        std::vector<uint32_t> colours(
            plainList.begin(), plainList.begin() + std::min<size_t>(plainList.size(), 20000));
        Lcg rng{5};
        for (int i = 0; i < 20000; i++) colours.push_back(rng.Next() & 0xFFFFFF);
        for (int scan : {0, 1}) {
            std::vector<uint8_t> entries(colours.size());
            int32_t scanned = MapNearestColours(plain, colours.data(), int32_t(colours.size()),
                                                entries.data(), scan);
            size_t wrong = 0;
            for (size_t k = 0; k < colours.size(); k++) {
                uint32_t c = colours[k];
                wrong += entries[k] !=
                         FindNearestColour(plain, c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
            }
            EXPECT_EQ(wrong, 0u) << kind << " scan " << scan << " scanned " << scanned;
#if defined(__x86_64__)
            // Full pictures have separating planes; the scan must really have been checked.
            if (scan && std::string(kind) != "few pixels" && __builtin_cpu_supports("avx2")) {
                EXPECT_EQ(scanned, 1) << kind;
            }
#endif
        }
    }
}

//----------------------------------------------------------------------------------
// Nearest colour
//----------------------------------------------------------------------------------

// On an all-zero tree every split is red at 0, so the search always goes right first and
// looks left only while bestDiff > the pixel's red value.
TEST(FindNearestColour, SearchOrderPruningAndTies)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, Rgb>> entries;
        int rootSplit;  // red split of node 1
        Rgb pixel;
        int want;
    } cases[] = {
        {"exact match on the first path", {{255, {40, 7, 9}}}, 0, {40, 7, 9}, 255},
        {"pruned: the exact entry 254 is not looked at",
         {{255, {50, 0, 0}}, {254, {40, 0, 0}}},
         0,
         {40, 0, 0},
         255},
        {"bestDiff above the plane distance looks left",
         {{255, {50, 0, 0}}, {254, {5, 0, 0}}},
         0,
         {5, 0, 0},
         254},
        {"bestDiff equal to the plane distance stays",
         {{255, {5, 0, 15}}, {254, {5, 0, 10}}},
         0,
         {5, 0, 10},
         255},
        {"equal distance keeps the first found",
         {{255, {12, 0, 10}}, {254, {0, 2, 10}}},
         0,
         {5, 0, 10},
         255},
        {"split above the value searches left first",
         {{127, {90, 0, 0}}, {255, {100, 0, 0}}},
         100,
         {95, 0, 0},
         127},
        {"entry 0 is never chosen", {}, 0, {0, 0, 0}, 255},
    };
    for (const Case& c : cases) {
        PaletteTree tree;
        for (auto [e, rgb] : c.entries) {
            tree.r[e] = uint8_t(rgb.r);
            tree.g[e] = uint8_t(rgb.g);
            tree.b[e] = uint8_t(rgb.b);
        }
        if (c.what == std::string("entry 0 is never chosen")) {
            for (int e = 1; e < 256; e++) tree.r[e] = tree.g[e] = tree.b[e] = 200;
        }
        tree.splitValue[1] = uint8_t(c.rootSplit);
        EXPECT_EQ(FindNearestColour(tree, c.pixel.r, c.pixel.g, c.pixel.b), c.want) << c.what;
    }
}

//----------------------------------------------------------------------------------
// LZW image blocks
//----------------------------------------------------------------------------------

TEST(WriteLzwImage, BlockLayoutAndHandWorkedCodes)
{
    const TempDir tmp("korvane-gif");
    ASSERT_FALSE(tmp.path().empty());
    std::string dir = tmp.path();
    PaletteTree tree = DistinctPalette();

    // 1 x 1, index 5: clear 5 clear end, all 9 bits.
    std::vector<uint8_t> file = LzwFile(dir + "/one.gif", {5}, 1, 1, tree);
    const uint8_t head[] = {0x21, 0xF9, 4, 0x05, 3, 0, 0, 0, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0x87};
    ASSERT_EQ(file.size(), size_t(GIF_HEADER_SIZE + 18 + 768 + 1 + 1 + 5 + 1 + 1));
    EXPECT_EQ(memcmp(&file[GIF_HEADER_SIZE], head, sizeof(head)), 0);
    const uint8_t* table = &file[GIF_HEADER_SIZE + 18];
    EXPECT_EQ(table[0] | table[1] | table[2], 0);
    EXPECT_EQ(memcmp(table + 3, &std::vector<uint8_t>{1, 254, 7}[0], 3), 0);
    const uint8_t tail[] = {8, 5, 0x00, 0x0B, 0x00, 0x0C, 0x08, 0, 0x3B};
    EXPECT_EQ(memcmp(&file[file.size() - sizeof(tail)], tail, sizeof(tail)), 0);

    std::vector<uint8_t> ascending(256);
    for (int i = 0; i < 256; i++) ascending[size_t(i)] = uint8_t(i);
    std::vector<std::pair<int, int>> growth = {{256, 9}};
    for (int i = 0; i < 255; i++) growth.push_back({i, 9});
    growth.insert(growth.end(), {{255, 10}, {256, 10}, {257, 9}});  // code 512 assigned: 10 bits
    // One pixel fewer: the last code (254) is written at 9 bits, but reading it the decoder
    // assigns code 512 and reads the closing clear at 10 bits.
    std::vector<uint8_t> ascending255(ascending.begin(), ascending.end() - 1);
    std::vector<std::pair<int, int>> growth255 = {{256, 9}};
    for (int i = 0; i < 255; i++) growth255.push_back({i, 9});
    growth255.insert(growth255.end(), {{256, 10}, {257, 9}});

    struct Case {
        const char* what;
        std::vector<uint8_t> indices;
        int width, height;
        std::vector<std::pair<int, int>> codes;
    } cases[] = {
        {"a run of three", {1, 1, 1}, 3, 1, {{256, 9}, {1, 9}, {258, 9}, {256, 9}, {257, 9}}},
        {"a run of four",
         {7, 7, 7, 7},
         4,
         1,
         {{256, 9}, {7, 9}, {258, 9}, {7, 9}, {256, 9}, {257, 9}}},
        {"six zeros",
         {0, 0, 0, 0, 0, 0},
         6,
         1,
         {{256, 9}, {0, 9}, {258, 9}, {259, 9}, {256, 9}, {257, 9}}},
        {"five zeros",
         {0, 0, 0, 0, 0},
         5,
         1,
         {{256, 9}, {0, 9}, {258, 9}, {258, 9}, {256, 9}, {257, 9}}},
        {"bottom row first",
         {1, 2, 3, 4},
         2,
         2,
         {{256, 9}, {3, 9}, {4, 9}, {1, 9}, {2, 9}, {256, 9}, {257, 9}}},
        {"code width grows after code 512", ascending, 256, 1, growth},
        {"the last code takes the decoder to 512: a 10-bit clear", ascending255, 255, 1, growth255},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> f = LzwFile(dir + "/case.gif", c.indices, c.width, c.height, tree);
        std::vector<ImageBlock> blocks = ParseFile(f);
        ASSERT_EQ(blocks.size(), 1u) << c.what;
        EXPECT_EQ(f[blocks[0].start + 18 + 768], 8) << c.what;
        EXPECT_EQ(blocks[0].data, PackCodes(c.codes)) << c.what;
    }
}

// The fast coder (run jumps, a dictionary that is never cleared) must give the bytes of the
// coder as worded, over resets at code 4095 and long runs alike.
TEST(WriteLzwImage, MatchesLiteralCoderOnLargeImages)
{
    const TempDir tmp("korvane-gif");
    ASSERT_FALSE(tmp.path().empty());
    std::string dir = tmp.path();
    PaletteTree tree = DistinctPalette();
    const int n = GIF_WIDTH * GIF_HEIGHT;
    Lcg rng{12345};
    std::vector<uint8_t> noise(n), runs(n), zeros(n, 0), islands(n, 0), few(n);
    for (int i = 0; i < n; i++) noise[size_t(i)] = uint8_t(1 + rng.Next() % 255);
    for (int i = 0; i < n;) {
        int len = 1 + int(rng.Next() % 3000);
        uint8_t v = uint8_t(rng.Next() % 4);
        for (int k = 0; k < len && i < n; k++) runs[size_t(i++)] = v;
    }
    for (int i = 0; i < n; i++) {
        if (rng.Next() % 500 == 0) islands[size_t(i)] = uint8_t(1 + rng.Next() % 255);
        few[size_t(i)] = uint8_t(rng.Next() % 3);
    }
    struct Case {
        const char* what;
        const std::vector<uint8_t>* indices;
    } cases[] = {{"noise", &noise},
                 {"long runs", &runs},
                 {"all transparent", &zeros},
                 {"islands in transparency", &islands},
                 {"three symbols", &few}};
    for (const Case& c : cases) {
        std::vector<uint8_t> f = LzwFile(dir + "/big.gif", *c.indices, GIF_WIDTH, GIF_HEIGHT, tree);
        std::vector<ImageBlock> blocks = ParseFile(f);
        ASSERT_EQ(blocks.size(), 1u) << c.what;
        // Coding order is bottom row first.
        std::vector<uint8_t> order;
        for (int y = GIF_HEIGHT - 1; y >= 0; y--)
            order.insert(order.end(), c.indices->begin() + y * GIF_WIDTH,
                         c.indices->begin() + (y + 1) * GIF_WIDTH);
        EXPECT_EQ(blocks[0].data, LiteralLzw(order)) << c.what;
        EXPECT_EQ(blocks[0].shortBlocks, blocks[0].data.size() % 255 ? 1 : 0) << c.what;
    }

    // Noise: after code 3838 has been written, code 4095 is assigned and a 12-bit clear
    // follows at bit 9 + 255*9 + 512*10 + 1024*11 + 2047*12; the next code is 9 bits again.
    std::vector<uint8_t> f = LzwFile(dir + "/noise.gif", noise, GIF_WIDTH, GIF_HEIGHT, tree);
    std::vector<ImageBlock> blocks = ParseFile(f);
    ASSERT_EQ(blocks.size(), 1u);
    auto readBits = [&](size_t bit, int width) {
        int v = 0;
        for (int k = 0; k < width; k++) {
            size_t b = bit + size_t(k);
            v |= ((blocks[0].data[b / 8] >> (b % 8)) & 1) << k;
        }
        return v;
    };
    size_t at = 9 + 255 * 9 + 512 * 10 + 1024 * 11 + 2047 * 12;
    EXPECT_EQ(readBits(0, 9), 256);
    EXPECT_EQ(readBits(at, 12), 256);
    EXPECT_NE(readBits(at - 12, 12), 256);
    EXPECT_LT(readBits(at + 12, 9), 256);  // a plain symbol right after the reset
    std::vector<uint8_t> shown;
    for (uint8_t v : noise) shown.insert(shown.end(), {tree.r[v], tree.g[v], tree.b[v]});
    std::vector<uint8_t> topDown;
    for (int y = GIF_HEIGHT - 1; y >= 0; y--)
        topDown.insert(topDown.end(), shown.begin() + y * GIF_WIDTH * 3,
                       shown.begin() + (y + 1) * GIF_WIDTH * 3);
    WriteBytes(dir + "/noise.rgb", topDown);
    EXPECT_EQ(RunChecker(dir + "/noise.gif", dir + "/noise.rgb", 1), 0);
}

// Images whose closing codes sit at a width change, decoded by the outside decoders.
TEST(WriteLzwImage, ClosingCodesAtWidthChangeDecode)
{
    const TempDir tmp("korvane-gif");
    ASSERT_FALSE(tmp.path().empty());
    std::string dir = tmp.path();
    PaletteTree tree = DistinctPalette();
    for (int width : {255, 256, 257}) {
        std::vector<uint8_t> indices(static_cast<size_t>(width));
        for (int i = 0; i < width; i++) indices[size_t(i)] = uint8_t(1 + i % 255);
        LzwFile(dir + "/edge.gif", indices, width, 1, tree);
        std::vector<uint8_t> rgb;
        for (uint8_t v : indices) rgb.insert(rgb.end(), {tree.r[v], tree.g[v], tree.b[v]});
        WriteBytes(dir + "/edge.rgb", rgb);
        EXPECT_EQ(RunChecker(dir + "/edge.gif", dir + "/edge.rgb", 1, width, 1), 0) << width;
    }
}

// A reader adds a code for every code it reads but the first after a clear, and widens its
// codes as soon as the next free code needs another bit; the closing clear must come at
// that width even when the image's last code is the one that took the reader there.
// Lengths around every width step and the reset at 4095, of noise, of three symbols and of
// runs, each read back by a strict reader.
TEST(WriteLzwImage, StrictReaderGetsEveryPixelBackAroundEveryWidthStep)
{
    const TempDir tmp("korvane-gif");
    ASSERT_FALSE(tmp.path().empty());
    std::string dir = tmp.path();
    PaletteTree tree = DistinctPalette();
    Lcg rng{777};
    const int longest = 4200;
    std::vector<uint8_t> noise(longest), few(longest), runs(longest);
    for (int i = 0; i < longest; i++) {
        noise[size_t(i)] = uint8_t(rng.Next() % 256);
        few[size_t(i)] = uint8_t(rng.Next() % 3);
    }
    for (int i = 0; i < longest;) {
        int len = 1 + int(rng.Next() % 40);
        uint8_t v = uint8_t(rng.Next() % 6);
        for (int k = 0; k < len && i < longest; k++) runs[size_t(i++)] = v;
    }
    struct Case {
        const char* what;
        const std::vector<uint8_t>* symbols;
        std::vector<std::pair<int, int>> lengths;  // inclusive ranges
    } cases[] = {
        {"noise",
         &noise,
         {{1, 8}, {240, 270}, {750, 780}, {1770, 1810}, {3800, 3860}, {4060, 4120}}},
        {"three symbols", &few, {{1, 2600}}},
        {"runs", &runs, {{1, 4200}}},
    };
    for (const Case& c : cases) {
        GifRecorder rec;
        const std::string path = dir + "/lengths.gif";
        ASSERT_EQ(StartGifFile(rec, fopen(path.c_str(), "wb")), 1);
        std::vector<int> lengths;
        for (auto [from, to] : c.lengths)
            for (int n = from; n <= to; n++) lengths.push_back(n);
        for (int n : lengths) {
            std::vector<uint8_t> image(size_t(n) * 4, 0);
            for (int i = 0; i < n; i++) image[size_t(i) * 4 + 3] = (*c.symbols)[size_t(i)];
            WriteLzwImage(*rec.workspace, rec.file, image.data(), 0, 0, n, 1, 3, tree);
        }
        EndGifFile(rec);
        std::vector<ImageBlock> blocks = ParseFile(ReadFile(path));
        ASSERT_EQ(blocks.size(), lengths.size()) << c.what;
        for (size_t k = 0; k < blocks.size(); k++) {
            std::vector<uint8_t> got;
            std::string fault;
            ASSERT_TRUE(StrictLzwDecode(blocks[k].data, got, fault))
                << c.what << ", " << lengths[k] << " pixels: " << fault;
            ASSERT_EQ(got,
                      std::vector<uint8_t>(c.symbols->begin(), c.symbols->begin() + lengths[k]))
                << c.what << ", " << lengths[k] << " pixels";
        }
    }
}

//----------------------------------------------------------------------------------
// Files and images
//----------------------------------------------------------------------------------

TEST(GifFile, HeaderAndTrailerBytes)
{
    const TempDir tmp("korvane-gif");
    ASSERT_FALSE(tmp.path().empty());
    std::string path = tmp.path() + "/empty.gif";
    GifRecorder rec;
    ASSERT_EQ(StartGifFile(rec, fopen(path.c_str(), "wb")), 1);
    EXPECT_EQ(rec.firstFrame, 1);
    EXPECT_TRUE(rec.lastImage);
    EndGifFile(rec);
    EXPECT_FALSE(rec.file);
    EXPECT_FALSE(rec.lastImage);
    const uint8_t want[GIF_HEADER_SIZE + 1] = {
        'G', 'I', 'F', '8', '9', 'a', 0x80, 0x02, 0xE0, 0x01, 0xF0, 0,   0,
        0,   0,   0,   0,   0,   0,   0x21, 0xFF, 11,   'N',  'E',  'T', 'S',
        'C', 'A', 'P', 'E', '2', '.', '0',  3,    1,    0,    0,    0,   0x3B};
    EXPECT_EQ(ReadFile(path), std::vector<uint8_t>(want, want + sizeof(want)));
}

TEST(WriteGifFrame, RefusesWithoutFileOrWithUnsupportedShape)
{
    std::vector<uint8_t> px = GameLikeFrame(10, 10);
    GifRecorder idle;
    EXPECT_EQ(WriteGifFrame(idle, px.data(), 640, 480, 3, 8), 0);

    const TempDir tmp("korvane-gif");
    ASSERT_FALSE(tmp.path().empty());
    std::string path = tmp.path() + "/refuse.gif";
    GifRecorder rec;
    ASSERT_EQ(StartGifFile(rec, fopen(path.c_str(), "wb")), 1);
    struct Case {
        int w, h, depth;
    } bad[] = {{641, 480, 8}, {640, 481, 8}, {0, 480, 8}, {640, -1, 8}, {640, 480, 4}};
    for (const Case& c : bad) EXPECT_EQ(WriteGifFrame(rec, px.data(), c.w, c.h, 3, c.depth), 0);
    EXPECT_EQ(rec.firstFrame, 1);
    EndGifFile(rec);
    EXPECT_EQ(ReadFile(path).size(), size_t(GIF_HEADER_SIZE + 1));
}

// A short recording of canvas-like pictures: after each image lastImage is what a viewer
// shows, both outside decoders composite the same, and the transparency rules hold.
TEST(WriteGifFrame, RecordingDecodesToLastImageFrames)
{
    const TempDir tmp("korvane-gif");
    ASSERT_FALSE(tmp.path().empty());
    std::string dir = tmp.path();
    std::string path = dir + "/rec.gif";
    GifRecorder rec;
    ASSERT_EQ(StartGifFile(rec, fopen(path.c_str(), "wb")), 1);
    const size_t bytes = size_t(GIF_MAX_PIXELS) * 4;

    std::vector<std::vector<uint8_t>> inputs;
    std::vector<std::vector<uint8_t>> before;  // lastImage before each write
    std::vector<std::vector<uint8_t>> after;
    std::vector<uint8_t> shown;
    auto write = [&](const std::vector<uint8_t>& px) {
        inputs.push_back(px);
        before.emplace_back(rec.lastImage, rec.lastImage + bytes);
        ASSERT_EQ(WriteGifFrame(rec, px.data(), GIF_WIDTH, GIF_HEIGHT, 3, 8), 1);
        after.emplace_back(rec.lastImage, rec.lastImage + bytes);
        AppendShown(shown, rec.lastImage);
    };
    auto showing = [&]() {  // the picture the file shows now, as a new capture
        std::vector<uint8_t> px(rec.lastImage, rec.lastImage + bytes);
        for (size_t i = 3; i < bytes; i += 4) px[i] = 255;
        return px;
    };

    write(GameLikeFrame(200, 300));  // 0: first image, every pixel
    write(GameLikeFrame(200, 300));  // 1: same canvas: only imperfectly reproduced pixels
    write(GameLikeFrame(260, 280));  // 2: the ball moved
    std::vector<uint8_t> one = showing();
    const size_t lone = (size_t(100) * GIF_WIDTH + 321) * 4;
    one[lone] = 1, one[lone + 1] = 2, one[lone + 2] = 3;
    write(one);        // 3: exactly one changed pixel
    write(showing());  // 4: nothing changed
    std::vector<uint8_t> noise(bytes);
    Lcg rng{99};
    for (size_t i = 0; i < bytes; i++) noise[i] = (i % 4 == 3) ? 255 : uint8_t(rng.Next());
    write(noise);                    // 5: every pixel a new colour
    write(GameLikeFrame(300, 200));  // 6
    EndGifFile(rec);

    std::vector<uint8_t> file = ReadFile(path);
    std::vector<ImageBlock> blocks = ParseFile(file);
    ASSERT_EQ(blocks.size(), inputs.size());
    for (size_t k = 0; k < inputs.size(); k++) {
        const uint8_t* in = inputs[k].data();
        const uint8_t* prev = before[k].data();
        const uint8_t* img = after[k].data();
        const uint8_t* table = blocks[k].table;
        size_t opaque = 0, mismatched = 0;
        for (size_t i = 0; i < bytes; i += 4) {
            int e = img[i + 3];
            bool same = k > 0 && memcmp(in + i, prev + i, 3) == 0;
            if (same) {
                mismatched += (e != 0 || memcmp(img + i, prev + i, 3) != 0);
            } else {
                opaque++;
                mismatched += (e == 0 || memcmp(img + i, table + e * 3, 3) != 0);
            }
        }
        EXPECT_EQ(mismatched, 0u) << "image " << k;
        if (k == 0 || k == 5) {
            EXPECT_EQ(opaque, size_t(GIF_MAX_PIXELS)) << "image " << k;
        }
        if (k == 1) {
            EXPECT_GT(opaque, 0u);
        }
        if (k == 3) {
            EXPECT_EQ(opaque, 1u);
            EXPECT_EQ(img[lone + 3], 255);  // the only pixel: the end of the right-most path
            EXPECT_EQ(memcmp(img + lone, &std::vector<uint8_t>{1, 2, 3}[0], 3), 0);
        }
        if (k == 4) {
            EXPECT_EQ(opaque, 0u);
        }
        EXPECT_EQ(file[blocks[k].start + 17], 0x87) << "image " << k;
    }
    // An image without changes is all transparent: a few hundred codes of growing zero runs.
    EXPECT_LT(blocks[4].data.size(), 2000u);

    WriteBytes(dir + "/rec.rgb", shown);
    EXPECT_EQ(RunChecker(path, dir + "/rec.rgb", int(inputs.size())), 0);
}

// Large images are shared with helper threads (tree, mapping, the coder following the
// mapping): the file must be byte for byte the one written without them. The recordings
// cover first images and mostly changed later images, changes that stop part-way up the
// picture, a small change left to the calling thread, and a size whose rows do not divide
// into whole parts.
TEST(WriteGifFrame, HelperThreadsWriteTheSameBytes)
{
    struct Recording {
        int width, height;
        std::vector<std::vector<uint8_t>> images;
    };
    auto picture = [](int w, int h, auto colour) {
        std::vector<uint8_t> px(size_t(w) * h * 4);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                uint8_t* p = &px[(size_t(y) * w + x) * 4];
                colour(x, y, p);
                p[3] = 255;
            }
        return px;
    };
    Lcg rng{7};
    auto noise = [&](int, int, uint8_t* p) {
        uint32_t v = rng.Next();
        p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v >> 16);
    };
    auto gradient = [](int shift) {
        return [shift](int x, int y, uint8_t* p) {
            p[0] = uint8_t((x + shift) * 255 / 700), p[1] = uint8_t(y * 255 / 479),
            p[2] = uint8_t((x ^ y) + shift);
        };
    };
    const int W = GIF_WIDTH, H = GIF_HEIGHT;
    std::vector<uint8_t> upper = picture(W, H, gradient(3));  // rows 0..299 as in image 1
    std::vector<uint8_t> shifted = picture(W, H, gradient(9));
    std::copy(shifted.begin() + size_t(300) * W * 4, shifted.end(),
              upper.begin() + size_t(300) * W * 4);
    std::vector<uint8_t> dot = upper;
    dot[(size_t(200) * W + 50) * 4] ^= 0x40;
    std::vector<Recording> recordings = {
        {W,
         H,
         {picture(W, H, gradient(0)), picture(W, H, gradient(3)), picture(W, H, noise), upper, dot,
          picture(W, H, gradient(0))}},
        {W, H, {picture(W, H, noise), picture(W, H, noise)}},
        {320,
         200,
         {picture(320, 200, noise), picture(320, 200, gradient(5)), picture(320, 200, noise)}},
    };

    const TempDir tmp("korvane-gif");
    ASSERT_FALSE(tmp.path().empty());
    std::string dir = tmp.path();
    for (size_t r = 0; r < recordings.size(); r++) {
        const Recording& rec = recordings[r];
        std::vector<uint8_t> files[2];
        for (int threaded = 0; threaded < 2; threaded++) {
            std::string path = dir + "/h" + std::to_string(threaded) + ".gif";
            SetGifHelperThreads(threaded ? 3 : 0);
            GifRecorder recorder;
            ASSERT_EQ(StartGifFile(recorder, fopen(path.c_str(), "wb")), 1);
            SetGifHelperThreads(-1);
            EXPECT_EQ(GifHelperThreads(recorder.workspace), threaded ? 3 : 0);
            for (const std::vector<uint8_t>& image : rec.images)
                ASSERT_EQ(WriteGifFrame(recorder, image.data(), rec.width, rec.height, 3, 8), 1);
            EndGifFile(recorder);
            files[threaded] = ReadFile(path);
        }
        ASSERT_GT(files[0].size(), size_t(GIF_HEADER_SIZE + 1));
        EXPECT_TRUE(files[0] == files[1]) << "recording " << r;
    }
}

// A recording takes over the workspace its predecessor left (cache, cells, scratch): it
// must write the bytes it writes as the first recording of the process, also after one
// whose palettes map the same colours to other entries, and with other helper threads.
TEST(WriteGifFrame, LaterRecordingsWriteTheBytesOfTheFirst)
{
    const int W = GIF_WIDTH, H = GIF_HEIGHT;
    auto gradient = [&](int shift) {
        std::vector<uint8_t> px(size_t(W) * H * 4);
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) {
                uint8_t* p = &px[(size_t(y) * W + x) * 4];
                p[0] = uint8_t((x + shift) * 255 / 700), p[1] = uint8_t(y * 255 / 479);
                p[2] = uint8_t((x ^ y) + shift), p[3] = 255;
            }
        return px;
    };
    const std::vector<std::vector<uint8_t>> first = {gradient(0), gradient(3), gradient(0)};
    const std::vector<std::vector<uint8_t>> other = {gradient(6), gradient(1), gradient(4)};
    const TempDir tmp("korvane-gif");
    ASSERT_FALSE(tmp.path().empty());
    std::string dir = tmp.path();
    auto record = [&](const std::vector<std::vector<uint8_t>>& images, int helpers,
                      const char* name) {
        std::string path = dir + "/" + name + ".gif";
        SetGifHelperThreads(helpers);
        GifRecorder recorder;
        EXPECT_EQ(StartGifFile(recorder, fopen(path.c_str(), "wb")), 1);
        for (const std::vector<uint8_t>& image : images)
            EXPECT_EQ(WriteGifFrame(recorder, image.data(), W, H, 3, 8), 1);
        EndGifFile(recorder);
        SetGifHelperThreads(-1);
        return ReadFile(path);
    };
    const std::vector<uint8_t> alone = record(first, 0, "alone");
    record(other, 3, "other");
    EXPECT_TRUE(record(first, 3, "again") == alone);
    record(other, 0, "other2");
    EXPECT_TRUE(record(first, 0, "again2") == alone);
}

// A compact file (the export's --compact): an image sends only the pixels that differ from
// the previous image as given, in the rectangle around them; one where nothing moved is not
// written and lengthens the image before it, up to 65535 hundredths. Outside decoders
// composite what lastImage says after each written image, with the summed delays; and the
// helper threads change no byte here either.
TEST(WriteCompactGifFrame, SendsWhatMovedInItsRectangleAndMergesStillImages)
{
    const int W = GIF_WIDTH, H = GIF_HEIGHT;
    const size_t bytes = size_t(GIF_MAX_PIXELS) * 4;
    std::vector<uint8_t> lone = GameLikeFrame(260, 280);
    const size_t at = (size_t(100) * W + 321) * 4;  // read-back row 100: picture row 379
    lone[at] = 1, lone[at + 1] = 2, lone[at + 2] = 3;
    std::vector<uint8_t> noise(bytes);
    Lcg rng{7};
    for (size_t i = 0; i < bytes; i++) noise[i] = (i % 4 == 3) ? 255 : uint8_t(rng.Next());
    struct Step {
        std::vector<uint8_t> px;
        int delay;
        bool written;
    };
    const std::vector<Step> steps = {
        {GameLikeFrame(200, 300), 3, true},   // 0: first image, whole
        {GameLikeFrame(200, 300), 3, false},  // 1: the same: image 0 lasts 6
        {GameLikeFrame(260, 280), 4, true},   // 2: the ball moved: its two places
        {lone, 3, true},                      // 3: one pixel
        {lone, 3, false},                     // 4, 5: still; image 3 lasts 9
        {lone, 3, false},
        {lone, 65530, true},                 // 6: 9 + 65530 is too long: one transparent pixel
        {noise, 3, true},                    // 7: everything
        {GameLikeFrame(300, 200), 4, true},  // 8
    };
    const std::vector<int> delays = {6, 4, 9, 65530, 3, 4};
    struct Rect {
        int left, top, width, height;
    };
    // The rectangle around the pixels that differ from the previous step, top-down.
    auto moved = [&](size_t k) {
        if (k == 0) return Rect{0, 0, W, H};
        int x0 = W, x1 = -1, y0 = H, y1 = -1;
        for (int i = 0; i < W * H; i++) {
            if (memcmp(&steps[k].px[size_t(i) * 4], &steps[k - 1].px[size_t(i) * 4], 3) == 0)
                continue;
            const int x = i % W, y = H - 1 - i / W;
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
        return x1 < 0 ? Rect{0, 0, 1, 1} : Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    };

    const TempDir tmp("korvane-gif");
    ASSERT_FALSE(tmp.path().empty());
    const std::string dir = tmp.path();
    auto record = [&](int helpers, const std::string& name, std::vector<uint8_t>* shown) {
        const std::string path = dir + "/" + name + ".gif";
        SetGifHelperThreads(helpers);
        GifRecorder rec;
        rec.compact = 1;
        EXPECT_EQ(StartGifFile(rec, fopen(path.c_str(), "wb")), 1);
        for (size_t k = 0; k < steps.size(); k++) {
            const std::vector<uint8_t> before(rec.lastImage, rec.lastImage + bytes);
            const long size = ftell(rec.file);
            EXPECT_EQ(WriteCompactGifFrame(rec, steps[k].px.data(), W, H, steps[k].delay, 8), 1);
            EXPECT_EQ(ftell(rec.file) > size, steps[k].written) << "image " << k;
            // Pixels that moved show their entry's colour; the others are transparent and
            // keep what was shown.
            size_t wrong = 0;
            for (size_t i = 0; i < bytes; i += 4) {
                const bool same = k > 0 && memcmp(&steps[k].px[i], &steps[k - 1].px[i], 3) == 0;
                const uint8_t e = rec.lastImage[i + 3];
                wrong +=
                    same ? (e != 0 || memcmp(&rec.lastImage[i], &before[i], 3) != 0) : (e == 0);
            }
            EXPECT_EQ(wrong, 0u) << "image " << k;
            if (shown && steps[k].written) AppendShown(*shown, rec.lastImage);
        }
        // The images the file holds, as the export's summary tells them: 6 of 9 given.
        EXPECT_EQ(rec.imagesInFile, 6);
        EndGifFile(rec);
        SetGifHelperThreads(-1);
        return path;
    };
    std::vector<uint8_t> shown;
    const std::string path = record(0, "compact", &shown);
    const std::vector<uint8_t> file = ReadFile(path);
    EXPECT_TRUE(ReadFile(record(3, "helpers", nullptr)) == file);

    // Every block at its rectangle with its delay.
    std::vector<size_t> written;
    for (size_t k = 0; k < steps.size(); k++)
        if (steps[k].written) written.push_back(k);
    // The header: a global table of 256 entries, filled in as images use them.
    ASSERT_GT(file.size(), size_t(GIF_HEADER_SIZE - 6 + 768));
    EXPECT_EQ(file[10], 0xF7);
    size_t pos = GIF_HEADER_SIZE - 6 + 768;
    int globalImages = 0;
    for (size_t b = 0; b < written.size(); b++) {
        SCOPED_TRACE("block " + std::to_string(b));
        ASSERT_LT(pos + 19, file.size());
        ASSERT_EQ(file[pos], 0x21);
        auto u16 = [&](size_t o) { return int(file[pos + o]) | int(file[pos + o + 1]) << 8; };
        const Rect want = written[b] == 6 ? Rect{0, 0, 1, 1} : moved(written[b]);
        EXPECT_EQ(u16(4), delays[b]);
        EXPECT_EQ(file[pos + 8], 0x2C);
        EXPECT_EQ(u16(9), want.left);
        EXPECT_EQ(u16(11), want.top);
        EXPECT_EQ(u16(13), want.width);
        EXPECT_EQ(u16(15), want.height);
        std::vector<uint8_t> data;
        int shortBlocks = 0;
        // A colour table of 2^bits entries and a code size that its indices fit, or the
        // global table and a code size of its own.
        const bool local = file[pos + 17] & 0x80;
        globalImages += local ? 0 : 1;
        const size_t table = local ? size_t(3) << ((file[pos + 17] & 7) + 1) : 0;
        ASSERT_LT(pos + 19 + table, file.size());
        const int minBits = file[pos + 18 + table];
        const int bits = local ? (file[pos + 17] & 7) + 1 : minBits;
        EXPECT_EQ(minBits, bits < 2 ? 2 : bits);
        const long end = JoinSubBlocks(file, pos + 18 + table + 1, data, &shortBlocks);
        ASSERT_GT(end, 0);
        std::vector<uint8_t> symbols;
        std::string fault;
        EXPECT_TRUE(StrictLzwDecode(data, symbols, fault, minBits)) << fault;
        for (const uint8_t v : symbols) ASSERT_LT(v, 1 << bits);
        EXPECT_EQ(symbols.size(), size_t(want.width) * size_t(want.height));
        pos = size_t(end) + 1;
    }
    EXPECT_EQ(pos + 1, file.size());
    EXPECT_GT(globalImages, 0);
    EXPECT_EQ(moved(3).width * moved(3).height, 1);  // the lone pixel alone
    EXPECT_EQ(moved(3).top, 379);

    WriteBytes(dir + "/compact.rgb", shown);
    std::string list;
    for (int d : delays) list += std::to_string(d) + " ";
    WriteBytes(dir + "/delays.txt", std::vector<uint8_t>(list.begin(), list.end()));
    EXPECT_EQ(
        RunChecker(path, dir + "/compact.rgb", int(written.size()), W, H, dir + "/delays.txt"), 0);
}

// A disk that fills up during a recording (here a file-size limit, in a child process):
// writing stops at the image that met it, and the file is cut back to the last whole
// image and closed with its trailer, a GIF of every image written.
TEST(WriteGifFrame, AFullDiskLeavesAWholeFileOfTheImagesWritten)
{
    const TempDir tmp("korvane-gif");
    ASSERT_FALSE(tmp.path().empty());
    const std::string path = tmp.Path("full.gif");
    const long limit = 1200 * 1024;  // two or three images of noise
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit r = {rlim_t(limit), rlim_t(limit)};
        setrlimit(RLIMIT_FSIZE, &r);
        GifRecorder rec;
        if (StartGifFile(rec, fopen(path.c_str(), "wb")) != 1) _exit(10);
        std::vector<uint8_t> noise(size_t(GIF_MAX_PIXELS) * 4);
        Lcg rng{7};
        int written = 0;
        for (int k = 0; k < 40; k++) {
            for (size_t i = 0; i < noise.size(); i++)
                noise[i] = (i % 4 == 3) ? 255 : uint8_t(rng.Next());
            if (!WriteGifFrame(rec, noise.data(), GIF_WIDTH, GIF_HEIGHT, 3, 8)) break;
            written++;
        }
        const int failed = GifWriteFailed(rec);
        EndGifFile(rec);
        _exit(failed && written > 0 && written < 40 ? written : 11);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status))
        << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    const int written = WEXITSTATUS(status);
    ASSERT_LT(written, 10) << "the write did not fail, or failed at once (" << written << ")";
    const std::vector<uint8_t> file = ReadFile(path);
    ASSERT_FALSE(file.empty());
    EXPECT_LE(long(file.size()), limit);
    EXPECT_EQ(file.back(), 0x3B) << "no trailer";
    EXPECT_EQ(ParseFile(file).size(), size_t(written));
    // An outside decoder reads every image of it.
    const std::string pillow =
        "/usr/bin/python3 -c \"import sys; from PIL import Image; im = Image.open(sys.argv[1]); "
        "im.seek(im.n_frames - 1); im.load(); sys.exit(0 if im.n_frames == int(sys.argv[2]) else "
        "1)\" '" +
        path + "' " + std::to_string(written);
    EXPECT_EQ(system(pillow.c_str()), 0) << "Pillow does not read " << written << " images";
}

// A compact file's colours: a picture of 300 colours keeps its 255 commonest exactly and
// shows each rare one as the nearest of those; an image after it of up to 255 colours sends
// them exactly, in a table or in the file's global one. The decoders show what lastImage
// says; where the source has 255 colours or fewer that is the source itself.
TEST(WriteCompactGifFrame, CommonColoursExactlyAndFewColoursExactly)
{
    const int W = GIF_WIDTH, H = GIF_HEIGHT;
    const size_t bytes = size_t(GIF_MAX_PIXELS) * 4;
    auto put = [](std::vector<uint8_t>& px, int i, int r, int g, int b) {
        px[size_t(i) * 4] = uint8_t(r), px[size_t(i) * 4 + 1] = uint8_t(g);
        px[size_t(i) * 4 + 2] = uint8_t(b), px[size_t(i) * 4 + 3] = 255;
    };
    // 255 common colours in bands of 1200 pixels (the last one twice as long), and in it
    // 45 rare ones of 1 pixel each, each 2 from a common one in red.
    std::vector<uint8_t> first(bytes);
    for (int i = 0; i < W * H; i++) {
        const int c = std::min(i / 1200, 254);
        put(first, i, 4 + c / 2, (c * 37) & 255, c);
    }
    for (int k = 0; k < 45; k++) {
        const int c = k * 5;
        put(first, 255 * 1200 + k, 4 + c / 2 + 2, (c * 37) & 255, c);
    }
    // Then a block of 200 new colours, and then one of 20 colours seen before.
    std::vector<uint8_t> second = first;
    for (int i = 0; i < 200 * 40; i++)
        put(second, 100 * W + 50 + (i / 40) * W + i % 40, 250, i / 40, 7);
    std::vector<uint8_t> third = second;
    for (int i = 0; i < 20; i++) put(third, 300 * W + 10 + i, 250, i, 7);

    const TempDir tmp("korvane-gif");
    ASSERT_FALSE(tmp.path().empty());
    const std::string path = tmp.Path("colours.gif");
    GifRecorder rec;
    rec.compact = 1;
    ASSERT_EQ(StartGifFile(rec, fopen(path.c_str(), "wb")), 1);
    std::vector<uint8_t> shown;
    int k = 0;
    for (const std::vector<uint8_t>* px : {&first, &second, &third}) {
        SCOPED_TRACE("image " + std::to_string(k));
        ASSERT_EQ(WriteCompactGifFrame(rec, px->data(), W, H, 3 + k, 8), 1);
        size_t wrong = 0, rare = 0;
        for (int i = 0; i < W * H; i++) {
            const uint8_t* s = &(*px)[size_t(i) * 4];
            const uint8_t* l = &rec.lastImage[size_t(i) * 4];
            if (i >= 255 * 1200 && i < 255 * 1200 + 45) {
                // A rare colour: shown as the common colour 2 below it in red.
                rare += (l[0] == s[0] - 2 && l[1] == s[1] && l[2] == s[2]) ? 1 : 0;
                continue;
            }
            wrong += memcmp(s, l, 3) != 0 ? 1 : 0;
        }
        EXPECT_EQ(wrong, 0u);
        EXPECT_EQ(rare, 45u);
        AppendShown(shown, rec.lastImage);
        k++;
    }
    EndGifFile(rec);
    const std::vector<uint8_t> file = ReadFile(path);
    EXPECT_EQ(file[10], 0xF7);  // a global table, which the last image could use
    WriteBytes(tmp.Path("colours.rgb"), shown);
    WriteBytes(tmp.Path("delays.txt"), std::vector<uint8_t>{'3', ' ', '4', ' ', '5'});
    EXPECT_EQ(RunChecker(path, tmp.Path("colours.rgb"), 3, W, H, tmp.Path("delays.txt")), 0);
}

// A speckled block of two colours sliding right by a pixel over a plain backdrop: about
// half of the pixels inside it keep their colour (where a speck's left neighbour has its
// colour), so the coder may send each of them as the transparent index or as the entry of
// that colour, whichever makes the longer string. A strict decoder must still give back
// every picture exactly (composited from the file's own tables), and the coder must have
// taken the colour for many still pixels (none when the choice is not made).
// The block's colour at (x, y) of it: 0 or 1, from a hash.
static int Speck(int x, int y)
{
    uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return int((h >> 15) & 1);
}

TEST(WriteCompactGifFrame, StillPixelsSentAsTheirColourDecodeExactly)
{
    const int W = GIF_WIDTH, H = GIF_HEIGHT;
    const size_t bytes = size_t(GIF_MAX_PIXELS) * 4;
    auto frame = [&](int x0) {
        std::vector<uint8_t> px(bytes);
        for (int i = 0; i < W * H; i++) {
            const int x = i % W, y = i / W;  // read-back row
            const bool block = x >= x0 && x < x0 + 120 && y >= 200 && y < 260;
            const int speck = Speck(x - x0, y);
            px[size_t(i) * 4] = uint8_t(block ? 200 - 120 * speck : 20);
            px[size_t(i) * 4 + 1] = uint8_t(block ? 40 + 100 * speck : 30);
            px[size_t(i) * 4 + 2] = uint8_t(block ? 90 : 60);
            px[size_t(i) * 4 + 3] = 255;
        }
        return px;
    };
    const TempDir tmp("korvane-gif");
    ASSERT_FALSE(tmp.path().empty());
    const std::string path = tmp.Path("slide.gif");
    GifRecorder rec;
    rec.compact = 1;
    ASSERT_EQ(StartGifFile(rec, fopen(path.c_str(), "wb")), 1);
    std::vector<std::vector<uint8_t>> frames;
    for (int k = 0; k < 6; k++) {
        frames.push_back(frame(100 + k));
        ASSERT_EQ(WriteCompactGifFrame(rec, frames.back().data(), W, H, 3, 8), 1);
    }
    EndGifFile(rec);

    // The file read strictly: every image composited onto the picture so far.
    const std::vector<uint8_t> file = ReadFile(path);
    ASSERT_GT(file.size(), size_t(GIF_HEADER_SIZE - 6 + 768));
    ASSERT_EQ(file[10], 0xF7);
    const uint8_t* global = &file[13];
    std::vector<uint8_t> picture(size_t(W) * H * 3, 0);  // top row first
    size_t pos = GIF_HEADER_SIZE - 6 + 768;
    size_t image = 0, stillAsColour = 0;
    while (pos < file.size() && file[pos] == 0x21) {
        SCOPED_TRACE("image " + std::to_string(image));
        ASSERT_LT(image, frames.size());
        ASSERT_EQ(file[pos + 1], 0xF9);
        ASSERT_EQ(file[pos + 3], 0x05);  // left in place, index 0 transparent
        ASSERT_EQ(file[pos + 6], 0);
        ASSERT_EQ(file[pos + 8], 0x2C);
        auto u16 = [&](size_t o) { return int(file[pos + o]) | int(file[pos + o + 1]) << 8; };
        const int left = u16(9), top = u16(11), w = u16(13), h = u16(15);
        const bool local = file[pos + 17] & 0x80;
        const size_t tableSize = local ? size_t(3) << ((file[pos + 17] & 7) + 1) : 0;
        const uint8_t* table = local ? &file[pos + 18] : global;
        const int minBits = file[pos + 18 + tableSize];
        std::vector<uint8_t> data;
        const long end = JoinSubBlocks(file, pos + 18 + tableSize + 1, data);
        ASSERT_GT(end, 0);
        std::vector<uint8_t> symbols;
        std::string fault;
        ASSERT_TRUE(StrictLzwDecode(data, symbols, fault, minBits)) << fault;
        ASSERT_EQ(symbols.size(), size_t(w) * size_t(h));
        const std::vector<uint8_t>& src = frames[image];
        const std::vector<uint8_t>* before = image > 0 ? &frames[image - 1] : nullptr;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                const uint8_t v = symbols[size_t(y) * size_t(w) + size_t(x)];
                const size_t at = (size_t(top + y) * W + size_t(left + x)) * 3;
                // Source pixel of picture row top + y: read-back row H - 1 - (top + y).
                const size_t s = (size_t(H - 1 - top - y) * W + size_t(left + x)) * 4;
                if (v == 0) continue;
                if (before && memcmp(&src[s], &(*before)[s], 3) == 0) stillAsColour++;
                memcpy(&picture[at], table + size_t(v) * 3, 3);
            }
        // The picture now is the source exactly (a few colours: every one in a table).
        size_t wrong = 0;
        for (int i = 0; i < W * H; i++) {
            const int x = i % W, y = i / W;
            wrong += memcmp(&picture[(size_t(H - 1 - y) * W + size_t(x)) * 3], &src[size_t(i) * 4],
                            3) != 0
                         ? 1
                         : 0;
        }
        EXPECT_EQ(wrong, 0u);
        pos = size_t(end) + 1;
        image++;
    }
    EXPECT_EQ(image, frames.size());
    ASSERT_LT(pos, file.size());
    EXPECT_EQ(file[pos], 0x3B);
    EXPECT_GT(stillAsColour, 2000u);  // of about 5 x 1800 still pixels
}
