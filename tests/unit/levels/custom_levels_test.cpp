// custom_levels_test.cpp — the player's own world: the looks file (80 records of 32
// bytes) read from any bytes and written back, the pack and looks saved and loaded
// together, the level text exported and imported with its "picture N sheet ..." notes,
// and a bad import told as "file:line: reason" with nothing of it taken.
#include "levels/custom_levels.h"

#include <gtest/gtest.h>

#include <algorithm>  // std::count
#include <cstdio>     // fopen, fwrite, snprintf
#include <cstring>    // memcmp, memcpy, memset, strstr
#include <memory>     // std::unique_ptr
#include <string>     // std::string
#include <vector>     // std::vector

#include "../temp_dir.h"         // TempDir
#include "levels/level_files.h"  // LEVEL_FILE_MESSAGE_CHARS

#include <sys/stat.h>  // mkfifo, stat

namespace {
// The size of the file at path, or size_t(-1) when nothing is there.
size_t ReadFileSize(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<size_t>(st.st_size) : size_t(-1);
}
}  // namespace

namespace {

class CustomLevels : public ::testing::Test {
protected:
    TempDir tmp{"korvane-custom"};
    std::string dir;
    void SetUp() override
    {
        ASSERT_FALSE(tmp.path().empty());
        dir = tmp.path();
    }
    void TearDown() override
    {
        if (!tmp.Remove()) ADD_FAILURE() << "cannot remove " << dir;
    }
    std::string Path(const std::string& name) const { return dir + "/" + name; }
    void Write(const std::string& name, const std::string& bytes) const
    {
        FILE* f = fopen(Path(name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    std::string Read(const std::string& name) const
    {
        std::string bytes;
        FILE* f = fopen(Path(name).c_str(), "rb");
        if (!f) return bytes;
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
        fclose(f);
        return bytes;
    }
};

// On the heap, as a world holds the whole level pack, 31200 bytes, besides the looks.
std::unique_ptr<CustomWorld> EmptyWorld()
{
    auto w = std::make_unique<CustomWorld>();
    ClearCustomWorld(*w);
    return w;
}

// Three levels with bricks of several kinds at rows 2 and 21 (the first and last the
// editor shows), each with its own picture, sheet and title.
std::unique_ptr<CustomWorld> ThreeLevels()
{
    auto w = EmptyWorld();
    w->levelCount = 3;
    const uint8_t bricks[] = {BrickCode(0, BRICK_NORMAL, 1), BrickCode(3, BRICK_NORMAL, 4),
                              BrickCode(0, BRICK_TRANSPARENT, 1),
                              BrickCode(0, BRICK_INDESTRUCTIBLE, 0),
                              BrickCode(0, BRICK_TELEPOD, 0)};
    for (int32_t n = 0; n < 3; n++) {
        memset(w->pack.records[n], 0, LEVEL_RECORD_SIZE);
        for (int32_t k = 0; k < 5; k++) {
            w->pack.records[n][SOURCE_FIRST_ROW * GRID_COLUMNS + k + n] = bricks[k];
            w->pack.records[n][SOURCE_LAST_ROW * GRID_COLUMNS + 12 - k] = bricks[(k + n) % 5];
        }
    }
    const CustomLevelLook looks[3] = {
        {5, 1, "abcdefghijklmnopqrstuvwx"},  // a title of the full 24 glyphs
        {8, 0, "yz0123456789+-#!?:.& end"},  // every other glyph of the alphabet
        {1, 1, "x"},
    };
    for (int32_t n = 0; n < 3; n++) w->looks[n] = looks[n];
    return w;
}

// Compares the unused levels as well, so a world that was saved or imported must have the same
// default looks behind its last level.
void ExpectSameWorld(const CustomWorld& a, const CustomWorld& b, const char* what)
{
    // Stops at a different level count, where the comparisons below would only add noise.
    ASSERT_EQ(a.levelCount, b.levelCount) << what;
    EXPECT_EQ(memcmp(&a.pack, &b.pack, sizeof a.pack), 0) << what << ": the pack differs";
    for (int32_t n = 0; n < LEVEL_PACK_LEVELS; n++) {
        EXPECT_EQ(a.looks[n].picture, b.looks[n].picture) << what << " level " << n + 1;
        EXPECT_EQ(a.looks[n].sheet, b.looks[n].sheet) << what << " level " << n + 1;
        // Compares up to the terminating zero; bytes behind it in the title buffer do not matter.
        EXPECT_STREQ(a.looks[n].title, b.looks[n].title) << what << " level " << n + 1;
    }
}

// A looks record: picture byte, sheet byte, then the title bytes (cut or zero-padded
// to 30).
std::string Record(uint8_t picture, uint8_t sheet, const std::string& title)
{
    // Starts with the full record of zero bytes, so a short title is padded without further work.
    std::string r(CUSTOM_LOOK_RECORD, '\0');
    r[0] = static_cast<char>(picture);
    r[1] = static_cast<char>(sheet);
    // The replaced length and the inserted length are the same, at most 30, so the record keeps
    // its 32 bytes. "red wall" fills bytes 2 to 9 and the rest stay zero.
    r.replace(2, title.size() < 30 ? title.size() : 30, title.substr(0, 30));
    return r;
}

// Counts from 1 like the level numbers, so looks[n - 1] belongs to DefaultTitle(n).
std::string DefaultTitle(int32_t n)
{
    return "level " + std::to_string(n);
}

}  // namespace

TEST(CustomLooks, EachRecordIsReadInRangeWithItsTitleCleaned)
{
    struct Case {
        const char* what;
        std::string record;
        int32_t picture, sheet;  // 0: the default look's
        const char* title;
    };
    const Case cases[] = {
        {"a plain record", Record(3, 1, "red wall"), 3, 1, "red wall"},
        {"picture 0", Record(0, 1, "a"), 0, 1, "a"},
        {"picture 9", Record(9, 0, "a"), 0, 0, "a"},
        {"picture 255", Record(255, 1, "a"), 0, 1, "a"},
        {"sheet 2", Record(8, 2, "a"), 8, 0, "a"},
        {"24 glyphs and no zero byte after them", Record(1, 0, std::string(24, 'q')), 1, 0,
         "qqqqqqqqqqqqqqqqqqqqqqqq"},
        {"the padding bytes are no part of the title",
         Record(1, 0, std::string(24, 'q') + "rstuvw"), 1, 0, "qqqqqqqqqqqqqqqqqqqqqqqq"},
        {"capitals made small", Record(2, 0, "BIG Wall"), 2, 0, "big wall"},
        {"signs the font lacks dropped",
         Record(2, 0,
                "a,b;c\"d/(e)\xC3\xA9\x01\x7F"
                "f"),
         2, 0, "abcdef"},
        {"a zero byte ends the title", Record(2, 0, std::string("ab\0cd", 5)), 2, 0, "ab"},
        {"an empty title stays empty", Record(2, 0, ""), 2, 0, ""},
    };
    const int32_t count = static_cast<int32_t>(sizeof cases / sizeof cases[0]);
    // Case k in record 7 * k + 1, so that records far into the file are read; the
    // records between are zero bytes: the default picture and sheet 0, no title.
    std::string file(CUSTOM_LOOKS_SIZE, '\0');
    for (int32_t k = 0; k < count; k++)
        file.replace(static_cast<size_t>((7 * k + 1) * CUSTOM_LOOK_RECORD), CUSTOM_LOOK_RECORD,
                     cases[k].record);
    static CustomLevelLook looks[LEVEL_PACK_LEVELS];
    ASSERT_EQ(LooksFromBytes(reinterpret_cast<const uint8_t*>(file.data()), file.size(), looks), 1);
    for (int32_t k = 0; k < count; k++) {
        const int32_t n = 7 * k + 2;  // level number of record 7 * k + 1
        const Case& c = cases[k];
        const CustomLevelLook& look = looks[n - 1];
        EXPECT_EQ(look.picture, c.picture ? c.picture : (n - 1) % 8 + 1) << c.what;
        EXPECT_EQ(look.sheet, c.sheet) << c.what;
        EXPECT_STREQ(look.title, c.title) << c.what;
    }
    EXPECT_EQ(looks[0].picture, 1);
    EXPECT_EQ(looks[79].picture, 8);
    EXPECT_STREQ(looks[79].title, "");
}

TEST(CustomLooks, AFileOfAnotherSizeGivesTheDefaultLooks)
{
    static CustomLevelLook looks[LEVEL_PACK_LEVELS];
    for (const size_t size :
         {size_t{0}, size_t{1}, size_t{CUSTOM_LOOK_RECORD}, size_t{CUSTOM_LOOKS_SIZE - 1},
          size_t{CUSTOM_LOOKS_SIZE + 1}, size_t{LEVEL_PACK_SIZE}}) {
        const std::string file(size, '\x03');  // picture 3, sheet 3: would differ from a default
        looks[4].picture = 7;
        EXPECT_EQ(LooksFromBytes(reinterpret_cast<const uint8_t*>(file.data()), size, looks), 0)
            << size;
        for (int32_t n = 1; n <= LEVEL_PACK_LEVELS; n++) {
            EXPECT_EQ(looks[n - 1].picture, (n - 1) % 8 + 1) << size << " level " << n;
            EXPECT_EQ(looks[n - 1].sheet, 0) << size << " level " << n;
            EXPECT_EQ(looks[n - 1].title, DefaultTitle(n)) << size << " level " << n;
        }
    }
    EXPECT_EQ(LooksFromBytes(nullptr, CUSTOM_LOOKS_SIZE, looks), 0);
}

TEST_F(CustomLevels, PackAndLooksSaveAndLoadTogether)
{
    const auto world = ThreeLevels();
    char message[LEVEL_FILE_MESSAGE_CHARS] = "";
    const std::string pack = Path(CUSTOM_PACK_NAME), looks = Path(CUSTOM_LOOKS_NAME);
    ASSERT_EQ(SaveCustomWorld(pack.c_str(), looks.c_str(), *world, message, sizeof message), 1)
        << message;

    // The looks file: 80 records of picture, sheet and the title padded with zero bytes.
    const std::string bytes = Read(CUSTOM_LOOKS_NAME);
    ASSERT_EQ(bytes.size(), 2560u);
    EXPECT_EQ(bytes.substr(32, 32), Record(8, 0, "yz0123456789+-#!?:.& end"));
    EXPECT_EQ(bytes.substr(64, 32), Record(1, 1, "x"));
    EXPECT_EQ(bytes.substr(79 * 32, 32), Record(8, 0, "level 80"));
    EXPECT_EQ(Read(CUSTOM_PACK_NAME).size(), static_cast<size_t>(LEVEL_PACK_SIZE));

    auto back = EmptyWorld();
    ASSERT_EQ(LoadCustomWorld(pack.c_str(), looks.c_str(), *back, message, sizeof message), 1)
        << message;
    EXPECT_STREQ(message, "");
    ExpectSameWorld(*world, *back, "saved and loaded");
    const CustomLevelLook second = ReadLevelLook(looks.c_str(), 2);
    EXPECT_EQ(second.picture, 8);
    EXPECT_STREQ(second.title, "yz0123456789+-#!?:.& end");
    EXPECT_EQ(ReadLevelLook(looks.c_str(), 3).sheet, 1);
    EXPECT_EQ(ReadLevelLook(looks.c_str(), 81).picture, 1) << "no level 81: the default look";
}

TEST_F(CustomLevels, MissingOrBadFilesOfTheWorld)
{
    const auto saved = ThreeLevels();
    char message[LEVEL_FILE_MESSAGE_CHARS] = "";
    const std::string pack = Path(CUSTOM_PACK_NAME), looks = Path(CUSTOM_LOOKS_NAME);
    auto world = ThreeLevels();

    // No pack yet: an empty world, and no reason to complain.
    ASSERT_EQ(LoadCustomWorld(pack.c_str(), looks.c_str(), *world, message, sizeof message), 1);
    EXPECT_EQ(world->levelCount, 0);
    EXPECT_STREQ(message, "");
    ExpectSameWorld(*world, *EmptyWorld(), "no pack");

    // A pack without its looks, or with a looks file of the wrong size: default looks.
    ASSERT_EQ(SaveCustomWorld(pack.c_str(), looks.c_str(), *saved, message, sizeof message), 1)
        << message;
    for (const std::string& looksFile : {std::string(), std::string(100, '\x02')}) {
        remove(looks.c_str());
        if (!looksFile.empty()) Write(CUSTOM_LOOKS_NAME, looksFile);
        ASSERT_EQ(LoadCustomWorld(pack.c_str(), looks.c_str(), *world, message, sizeof message), 1);
        EXPECT_EQ(world->levelCount, 3);
        EXPECT_EQ(memcmp(&world->pack, &saved->pack, sizeof world->pack), 0);
        EXPECT_EQ(world->looks[1].picture, 2);
        EXPECT_STREQ(world->looks[1].title, "level 2");
        EXPECT_EQ(ReadLevelLook(looks.c_str(), 2).picture, 2);
    }

    // A pack of the wrong size: refused with its reason, moved aside (the player's levels
    // are not lost to the next save), and an empty world; a longer one is not read past
    // a pack's size.
    const struct {
        size_t size;
        const char* reason;
    } wrong[] = {{100, ": 100 bytes, a level pack has 31200"},
                 {LEVEL_PACK_SIZE + 1, ": longer than a level pack (31200 bytes)"},
                 {8 * LEVEL_PACK_SIZE, ": longer than a level pack (31200 bytes)"}};
    for (const auto& c : wrong) {
        Write(CUSTOM_PACK_NAME, std::string(c.size, '\0'));
        EXPECT_EQ(LoadCustomWorld(pack.c_str(), looks.c_str(), *world, message, sizeof message), 0);
        const std::string said = message;
        EXPECT_EQ(said.substr(0, pack.size() + strlen(c.reason)), pack + c.reason);
        const size_t kept = said.find("; kept as ");
        ASSERT_NE(kept, std::string::npos) << said;
        const std::string moved = said.substr(kept + 10);
        EXPECT_EQ(moved.rfind(pack + ".bad-", 0), 0u) << moved;
        EXPECT_EQ(ReadFileSize(moved), c.size) << "the old pack is not kept whole";
        EXPECT_EQ(ReadFileSize(pack), size_t(-1)) << "the bad pack is still in the way";
        EXPECT_EQ(world->levelCount, 0);
        ExpectSameWorld(*world, *EmptyWorld(), c.reason);
        remove(moved.c_str());
    }
    // A FIFO where the pack should be: not read, not replaced, and said.
    ASSERT_EQ(mkfifo(pack.c_str(), 0644), 0);
    EXPECT_EQ(LoadCustomWorld(pack.c_str(), looks.c_str(), *world, message, sizeof message), 0);
    EXPECT_NE(strstr(message, "cannot be read (not a regular file): left as it is"), nullptr)
        << message;
    EXPECT_EQ(SaveCustomWorld(pack.c_str(), looks.c_str(), *saved, message, sizeof message), 0);
    struct stat st;
    ASSERT_EQ(lstat(pack.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    remove(pack.c_str());

    // A save into a folder that is not there fails with the pack's name.
    const std::string nowhere = Path("no/such/korvane.lv2");
    EXPECT_EQ(SaveCustomWorld(nowhere.c_str(), looks.c_str(), *saved, message, sizeof message), 0);
    EXPECT_NE(strstr(message, nowhere.c_str()), nullptr) << message;
}

TEST_F(CustomLevels, ExportAndImportGiveTheSameWorld)
{
    const auto world = ThreeLevels();
    char message[LEVEL_FILE_MESSAGE_CHARS] = "";
    const std::string path = Path(CUSTOM_EXPORT_NAME);
    ASSERT_EQ(ExportCustomWorld(path.c_str(), *world, message, sizeof message), 1) << message;
    const std::string text = Read(CUSTOM_EXPORT_NAME);
    EXPECT_NE(text.find("\nworld 2 \"custom\"\n"), std::string::npos) << text.substr(0, 400);
    // Each string spans two lines, so the note has to follow its level line directly. Sheet 1 is
    // written as "arcade" and sheet 0 as "space".
    for (const char* line : {"level 1 \"abcdefghijklmnopqrstuvwx\"\nnote picture 5 sheet arcade\n",
                             "level 2 \"yz0123456789+-#!?:.& end\"\nnote picture 8 sheet space\n",
                             "level 3 \"x\"\nnote picture 1 sheet arcade\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\nnot in\n" << text;

    auto back = EmptyWorld();
    ASSERT_EQ(ImportCustomWorld(path.c_str(), *back, message, sizeof message), 1) << message;
    ExpectSameWorld(*world, *back, "exported and imported");

    // Levels without bricks and a level without a title come back too ("untitled").
    auto bare = EmptyWorld();
    bare->levelCount = 80;
    // Zero bytes are a level without bricks, which is still a level: all 80 have to come back.
    for (int32_t n = 0; n < 80; n++) memset(bare->pack.records[n], 0, LEVEL_RECORD_SIZE);
    bare->looks[79].title[0] = '\0';
    ASSERT_EQ(ExportCustomWorld(path.c_str(), *bare, message, sizeof message), 1) << message;
    // back still holds the three levels of the first import, so this one has to replace them
    // completely.
    ASSERT_EQ(ImportCustomWorld(path.c_str(), *back, message, sizeof message), 1) << message;
    EXPECT_STREQ(back->looks[79].title, "untitled");
    // The title is the one difference the round trip makes. With it set here, the rest of the two
    // worlds can be compared as a whole.
    strcpy(bare->looks[79].title, "untitled");
    ExpectSameWorld(*bare, *back, "80 empty levels");

    // No level: nothing is written.
    remove(path.c_str());
    EXPECT_EQ(ExportCustomWorld(path.c_str(), *EmptyWorld(), message, sizeof message), 0);
    EXPECT_EQ(std::string(message), path + ": no level to export");
    // The old file was removed above, so a file found here would have been created by the refused
    // export.
    EXPECT_EQ(fopen(path.c_str(), "rb"), nullptr);
}

// A text edited by hand: the look comes from the first "picture N sheet NAME" note of
// a level, exactly spelled and in range; any other level gets the default look.
TEST_F(CustomLevels, ImportTakesTheLookFromTheNotesAndCleansTitles)
{
    struct Case {
        const char* what;
        const char* title;
        const char* notes;  // the note lines of level 2
        int32_t picture, sheet;
        const char* cleaned;
    };
    const Case cases[] = {
        {"as exported", "two", "note picture 4 sheet arcade\n", 4, 1, "two"},
        {"after another note", "two", "note made by hand\nnote picture 7 sheet space\n", 7, 0,
         "two"},
        {"words after the sheet", "two", "note picture 6 sheet arcade please\n", 6, 1, "two"},
        {"picture 9", "two", "note picture 9 sheet arcade\n", 2, 0, "two"},
        {"picture 0", "two", "note picture 0 sheet space\n", 2, 0, "two"},
        {"unknown sheet", "two", "note picture 4 sheet wood\n", 2, 0, "two"},
        {"capital word", "two", "note Picture 4 sheet arcade\n", 2, 0, "two"},
        {"no look note", "two", "note nothing about it\n", 2, 0, "two"},
        {"title with capitals and signs", "Big, Wall (2)!", "note picture 3 sheet space\n", 3, 0,
         "big wall 2!"},
        {"title past 24 glyphs", "abcdefghijklmnopqrstuvwxyz", "note picture 3 sheet space\n", 3, 0,
         "abcdefghijklmnopqrstuvwx"},
    };
    const std::string rows = [] {
        std::string r;
        for (int row = 2; row <= 21; row++) {
            char line[32];
            snprintf(line, sizeof line, "%3d |%s|\n", row,
                     row == 9 ? "......a......" : ".............");
            r += line;
        }
        return r;
    }();
    char message[LEVEL_FILE_MESSAGE_CHARS] = "";
    auto world = EmptyWorld();
    for (const Case& c : cases) {
        const std::string text =
            "world 2 \"custom\"\nlegend . empty\nlegend a normal 1 2\n"
            "level 1 \"one\"\nnote picture 5 sheet arcade\n" +
            rows + "end\n" + "level 2 \"" + c.title + "\"\n" + c.notes + rows + "end\n";
        Write(CUSTOM_EXPORT_NAME, text);
        ASSERT_EQ(
            ImportCustomWorld(Path(CUSTOM_EXPORT_NAME).c_str(), *world, message, sizeof message), 1)
            << c.what << ": " << message;
        ASSERT_EQ(world->levelCount, 2) << c.what;
        EXPECT_EQ(world->looks[0].picture, 5) << c.what;
        EXPECT_EQ(world->looks[1].picture, c.picture) << c.what;
        EXPECT_EQ(world->looks[1].sheet, c.sheet) << c.what;
        EXPECT_STREQ(world->looks[1].title, c.cleaned) << c.what;
        EXPECT_EQ(world->pack.records[1][9 * GRID_COLUMNS + 6], BrickCode(1, BRICK_NORMAL, 2))
            << c.what;
        EXPECT_EQ(world->pack.records[2][0], LEVEL_END_MARKER) << c.what;
    }
}

TEST_F(CustomLevels, ABadImportSaysFileLineReasonAndTakesNothing)
{
    char message[LEVEL_FILE_MESSAGE_CHARS] = "";
    const std::string path = Path(CUSTOM_EXPORT_NAME);
    ASSERT_EQ(ExportCustomWorld(path.c_str(), *ThreeLevels(), message, sizeof message), 1)
        << message;
    const std::string good = Read(CUSTOM_EXPORT_NAME);
    // The line number (1-based) of the first line that starts with text, at or after from.
    const auto lineOf = [&good](const std::string& text, size_t from = 0) {
        const size_t at = good.find("\n" + text, from);
        EXPECT_NE(at, std::string::npos) << text;
        return 2 + static_cast<int>(
                       std::count(good.begin(), good.begin() + static_cast<long>(at), '\n'));
    };
    const auto replaced = [&good](const std::string& from, const std::string& to,
                                  size_t after = 0) {
        std::string text = good;
        const size_t at = text.find(from, after);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    };
    const size_t level2 = good.find("level 2 ");
    struct Case {
        const char* what;
        std::string text;
        int line;  // 0: the message names no line
        const char* reason;
    };
    const Case cases[] = {
        {"a row one cell short in level 2",
         replaced(" 10 |.............|", " 10 |............|", level2), lineOf(" 10 |", level2),
         "exactly 13 cells"},
        {"a cell not in the legend", replaced(" 11 |.............|", " 11 |.....Q.......|", level2),
         lineOf(" 11 |", level2), "'Q' is not in the legend"},
        {"level 2 without its end", replaced("end\n\nlevel 3", "\nlevel 3"), lineOf("level 3") - 1,
         "before the previous one has its end"},
        {"the last level cut off", good.substr(0, good.rfind("end\n")),
         lineOf("end", good.rfind(" 21 |")) - 1, "last level has no end"},
        {"a level number out of order", replaced("level 3 ", "level 4 "), lineOf("level 3"),
         "in order"},
        {"not a level text at all", std::string("\x89PNG\r\n\x1a\n", 8), 1, "unknown line"},
        {"an empty file", "", 0, "no world line"},
    };
    auto world = ThreeLevels();
    world->looks[0].picture = 2;  // differs from the file's
    static CustomWorld before;
    memcpy(&before, world.get(), sizeof before);
    for (const Case& c : cases) {
        Write(CUSTOM_EXPORT_NAME, c.text);
        message[0] = '\0';
        EXPECT_EQ(ImportCustomWorld(path.c_str(), *world, message, sizeof message), 0) << c.what;
        const std::string head = c.line ? path + ":" + std::to_string(c.line) + ": " : path + ": ";
        EXPECT_EQ(std::string(message).substr(0, head.size()), head) << c.what << ": " << message;
        EXPECT_NE(strstr(message, c.reason), nullptr) << c.what << ": " << message;
        EXPECT_EQ(memcmp(&before, world.get(), sizeof before), 0)
            << c.what << ": the world was changed";
    }
    remove(path.c_str());
    EXPECT_EQ(ImportCustomWorld(path.c_str(), *world, message, sizeof message), 0) << "no file";
    EXPECT_EQ(std::string(message).substr(0, path.size() + 2), path + ": ") << message;
    EXPECT_EQ(memcmp(&before, world.get(), sizeof before), 0) << "no file: the world was changed";
}

// A text the reader would take, but with a brick where the editor cannot show it (a
// source made from a pack, not read from text): refused, the world untouched.
TEST(CustomImport, ABrickOutsideTheEditedRowsIsRefused)
{
    // Static, to keep a whole level source off the stack.
    static LevelSource source;
    auto pack = EmptyWorld();
    memset(pack->pack.records[0], 0, LEVEL_RECORD_SIZE);
    memset(pack->pack.records[1], 0, LEVEL_RECORD_SIZE);
    // Row 22, the first below the edited rows, in the second level. Level 1 is blank, so the
    // message has to name level 2.
    pack->pack.records[1][(SOURCE_LAST_ROW + 1) * GRID_COLUMNS + 3] = BrickCode(0, BRICK_NORMAL, 1);
    // Builds the source from the pack directly, since the text form has only rows 2 to 21.
    LevelSourceFromPack(pack->pack, 2, "custom", source);
    auto world = ThreeLevels();
    static CustomWorld before;
    memcpy(&before, world.get(), sizeof before);
    char message[LEVEL_FILE_MESSAGE_CHARS] = "";
    EXPECT_EQ(CustomWorldFromSource(source, *world, message, sizeof message), 0);
    EXPECT_STREQ(message, "level 2: a brick in row 22, outside rows 2..21");
    // Level 1 of the source was acceptable, so this also shows that nothing is taken before all
    // levels have been checked.
    EXPECT_EQ(memcmp(&before, world.get(), sizeof before), 0);
}
