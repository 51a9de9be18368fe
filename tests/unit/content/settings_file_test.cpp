// settings_file_test.cpp — korvane.ini: which lines set which key, hand-written values in
// any spelling, a save that rewrites only the lines of its keys and adds the missing
// ones, and the file edge (missing, too large, unchanged, failed saves).
#include "content/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>  // stat

#include <cstring>  // strlen
#include <string>

#include "test_files.h"

namespace {

// Fields with no parameter here, such as wholePixels, keep the value UserSettings gives them,
// which is why the texts expected from these settings end with whole_pixels = off.
UserSettings Settings(int32_t fullscreen, int32_t padSpeed, int32_t language)
{
    UserSettings s;
    s.fullscreen = fullscreen;
    s.padSpeed = padSpeed;
    s.language = language;
    return s;
}

// The result is cut to the returned length, not at a terminator, so zero bytes in the old text
// survive the trip. The buffer is shared by all calls, but each result is copied out before the
// next call can overwrite it. A write that returns 0 shows up as an empty string.
std::string Write(const std::string& old, const UserSettings& s)
{
    static char out[SETTINGS_FILE_MAX];
    const size_t n = WriteSettingsText(old.data(), old.size(), s, out, sizeof out);
    return std::string(out, n);
}

// The start value is taken by copy and changed in place, so a key the text doesn't set comes back
// as the caller passed it.
UserSettings Read(const std::string& text, UserSettings start = UserSettings{})
{
    ReadSettingsText(text.data(), text.size(), start);
    return start;
}

// A macro rather than a function, so a failure is reported at the line of the test that used it.
// The argument s is evaluated three times: a call passed there runs once for each field.
// wholePixels is not compared.
#define EXPECT_SETTINGS(s, f, p, l)   \
    do {                              \
        EXPECT_EQ((s).fullscreen, f); \
        EXPECT_EQ((s).padSpeed, p);   \
        EXPECT_EQ((s).language, l);   \
    } while (0)

TEST(SettingsText, ReadsHandWrittenValuesAndLeavesTheRestAsItWas)
{
    // Every case starts from fullscreen 1, speed 4, German, so an ignored line shows.
    struct Case {
        // A std::string rather than a char pointer, because the last case holds zero bytes and
        // needs its explicit length of 33 to reach past them.
        std::string text;
        // The number read counts accepted lines, not different keys: language = en followed by
        // language = es gives 2, and the language ends as 3.
        int32_t read, fullscreen, padSpeed, language;
    } cases[] = {
        {"", 0, 1, 4, 2},
        {"fullscreen = off\npad_speed = 5\nlanguage = auto\n", 3, 0, 5,
         SETTINGS_LANGUAGE_AUTOMATIC},
        {"  FullScreen=NO \r\nPAD_SPEED=1\r\nLanguage =\tPT\r\n", 3, 0, 1, 5},
        {"fullscreen = false ; set by hand\nlanguage = fr # french\n", 2, 0, 4, 1},
        {"fullscreen = 0", 1, 0, 4, 2},                  // no newline at the end
        {"language = en\nlanguage = es\n", 2, 1, 4, 3},  // the last line wins
        // Values that are not valid leave the key alone.
        {"pad_speed = 6\npad_speed = 0\npad_speed = 3x\npad_speed = 33\npad_speed =\n", 0, 1, 4, 2},
        {"pad_speed = 2#x\nlanguage = english\nfullscreen = maybe\n", 0, 1, 4, 2},
        // Comments, sections, lines without '=' and keys of other names.
        {"# fullscreen = off\n; pad_speed = 1\n[video]\nfullscreen off\npad speed = 1\n", 0, 1, 4,
         2},
        {std::string("fullscreen\0 = off\nlanguage = \0en\n", 33), 0, 1, 4, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
        // Made anew for each case, so nothing set by one text can hide an ignored line in the
        // next.
        UserSettings s = Settings(1, 4, 2);
        EXPECT_EQ(ReadSettingsText(c.text.data(), c.text.size(), s), c.read);
        EXPECT_SETTINGS(s, c.fullscreen, c.padSpeed, c.language);
    }
}

// The key and the validity of its value are separate answers: pad_speed = 9 still names its key
// but is not valid. A save needs that difference, since it also rewrites lines whose value was
// refused.
TEST(SettingsText, LineKeysNameKnownKeysWhetherOrNotTheirValueIsValid)
{
    struct Case {
        const char* line;
        int32_t key, valid;
    } cases[] = {
        {"fullscreen = on", SETTINGS_KEY_FULLSCREEN, 1},
        {"pad_speed = 9", SETTINGS_KEY_PAD_SPEED, 0},
        {" LANGUAGE = it ; comment", SETTINGS_KEY_LANGUAGE, 1},
        {"# language = it", SETTINGS_KEY_NONE, 0},
        {"volume = 3", SETTINGS_KEY_NONE, 0},
        {"fullscreen", SETTINGS_KEY_NONE, 0},
        {"", SETTINGS_KEY_NONE, 0},
    };
    for (const Case& c : cases) {
        // Starts at -1, which no case expects, so a call that left the output unset would fail,
        // also for lines that name no key.
        int32_t valid = -1;
        EXPECT_EQ(SettingsLineKey(c.line, strlen(c.line), &valid), c.key) << c.line;
        EXPECT_EQ(valid, c.valid) << c.line;
    }
}

TEST(SettingsText, ANewFileExplainsItsKeys)
{
    // The explaining comments are expected only when the old text is empty; a text that merely
    // lacks some keys gets just the missing lines. The comments also mention keys such as p1_left
    // that get no line of their own here.
    EXPECT_EQ(Write("", Settings(1, 2, 4)),
              "# Korvane settings, one key = value a line; other lines are kept as they are.\n"
              "# fullscreen: on or off; pad_speed: 1 (slow) to 5 (fast); language: auto, en, fr, "
              "de, es, it or pt\n"
              "# p1_left .. p2_fire: one or two key names (left, space, a, lctrl, kp_5 ...) "
              "or none; p1_pad_left .. p2_pad_fire: a pad button (a, b, x, y, dpad_left, lb "
              "...) or none; "
              "reached_*: the highest level reached\n"
              "# whole_pixels: on shows the picture at whole multiples only, with borders\n"
              "fullscreen = on\npad_speed = 2\nlanguage = it\nwhole_pixels = off\n");
}

TEST(SettingsText, ASaveRewritesOnlyTheLinesOfItsKeys)
{
    struct Case {
        const char* what;
        // In the first case the rewritten line loses its indentation and odd spelling but keeps
        // the gap before its comment and its CRLF. The last line, pad_speed = 2, has no newline,
        // so one is added before whole_pixels is appended, and appended lines end in a plain
        // newline.
        std::string old, written;
    } cases[] = {
        {"comments, blank lines, other keys and CRLF endings kept; values replaced in place with "
         "their comments",
         "# mine\r\n\r\n[window]\r\nFULLSCREEN=yes   # big\r\nwidth = 1920\r\n  language=fr "
         ";x\r\npad_speed = 2",
         "# mine\r\n\r\n[window]\r\nfullscreen = off   # big\r\nwidth = 1920\r\nlanguage = de "
         ";x\r\npad_speed = 5\nwhole_pixels = off\n"},
        {"missing keys added after a last line without its newline", "volume_hint = 3",
         "volume_hint = 3\nfullscreen = off\npad_speed = 5\nlanguage = de\nwhole_pixels = off\n"},
        {"every line of a key rewritten, also one whose value was not valid",
         "language = xx\nfullscreen = on\nlanguage = en\npad_speed = 9\n",
         "language = de\nfullscreen = off\nlanguage = de\npad_speed = 5\nwhole_pixels = off\n"},
        {"bytes that are no text copied as they are",
         std::string("\xff\xfe\0x\n", 5) + "fullscreen = 1\n" + std::string("pad_speed\0=1\n", 13),
         std::string("\xff\xfe\0x\n", 5) + "fullscreen = off\n" +
             std::string("pad_speed\0=1\n", 13) +
             "pad_speed = 5\nlanguage = de\nwhole_pixels = off\n"},
    };
    const UserSettings s = Settings(0, 5, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string once = Write(c.old, s);
        EXPECT_EQ(once, c.written);
        // After the first save all four keys have a line, so the second finds nothing to append
        // and rewrites each line to the same text.
        EXPECT_EQ(Write(once, s), once) << "a second save changes nothing";
        // The starting 1, 1, 1 differs from 0, 5, 2 in every field, so each value must have come
        // from the written text.
        EXPECT_SETTINGS(Read(once, Settings(1, 1, 1)), 0, 5, 2);
    }
}

TEST(SettingsText, SettingsOutOfRangeAreWrittenAsTheDefaultsAndATooSmallRoomWritesNothing)
{
    // Speed 0 becomes 3 and language 9 becomes auto, while fullscreen 7 comes out as on, although
    // an untouched UserSettings holds 0 there. Existing lines keep their place and the missing
    // keys follow.
    EXPECT_EQ(Write("pad_speed = 1\nlanguage = de\n", Settings(7, 0, 9)),
              "pad_speed = 3\nlanguage = auto\nfullscreen = on\nwhole_pixels = off\n");
    // Sixteen bytes hold exactly the old text, but the result also needs the missing keys. The
    // answer is then 0, not a text cut short.
    char out[16];
    const std::string old = "fullscreen = on\n";
    EXPECT_EQ(WriteSettingsText(old.data(), old.size(), UserSettings{}, out, sizeof out), 0u);
}

// The whole-pixel switch reads the fullscreen words, keeps its value on a word it does
// not know, is written as on or off and merges as the other keys do.
TEST(SettingsText, TheWholePixelSwitchReadsWritesAndMerges)
{
    struct Case {
        const char* text;
        int32_t wholePixels;
    } cases[] = {
        {"whole_pixels = on\n", 1},    {"WHOLE_PIXELS=Yes # sharp\n", 1},
        {"whole_pixels = 0\n", 0},     {"whole_pixels = on\nwhole_pixels = false\n", 0},
        {"whole_pixels = maybe\n", 1},  // kept from the settings read before
    };
    for (const Case& c : cases) {
        UserSettings s;
        // Starting from 1 makes the word maybe show that the old value is kept, and 0 and false
        // show a real change.
        s.wholePixels = 1;
        ReadSettingsText(c.text, strlen(c.text), s);
        EXPECT_EQ(s.wholePixels, c.wholePixels) << c.text;
    }
    UserSettings on;
    on.wholePixels = 1;
    // The leading newline ties the match to a whole line, so the explaining comment about
    // whole_pixels cannot satisfy it.
    EXPECT_NE(Write("", on).find("\nwhole_pixels = on\n"), std::string::npos);
    // The rewritten line is 25 characters with its newline; the 26th is the f of the appended
    // fullscreen line, which shows that the comment ends where it did.
    EXPECT_EQ(Write("whole_pixels = off # mine\n", on).substr(0, 26),
              "whole_pixels = on # mine\nf");
    UserSettings disk;
    disk.padSpeed = 5;
    // The arguments are the settings this copy started from, those it has now, and those on disk.
    // wholePixels differs between the first two, so this copy's 1 wins; padSpeed is the same in
    // both, so the 5 on disk stays.
    const UserSettings merged = MergeSettings(UserSettings{}, on, disk);
    EXPECT_EQ(merged.wholePixels, 1) << "this copy's change";
    EXPECT_EQ(merged.padSpeed, 5) << "another copy's change kept";
}

class SettingsFileOnDisk : public ScratchDir {};

// A file renamed over another brings its own inode number, so an equal number before and after a
// save shows that the file was not replaced. Gives 0 when stat fails.
ino_t Inode(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST_F(SettingsFileOnDisk, MissingThenSavedThenReadBackKeepingAPlayersLines)
{
    static SettingsFile file;
    const std::string path = Path("korvane.ini");
    UserSettings s = Settings(1, 4, 2);
    // A missing file gives 0 but does not block the save that follows, unlike a file that is too
    // large.
    EXPECT_EQ(LoadSettingsFile(path.c_str(), s, file), 0);
    EXPECT_SETTINGS(s, 1, 4, 2);  // untouched
    EXPECT_EQ(SaveSettingsFile(path.c_str(), s, file), 1);
    std::vector<uint8_t> bytes = ReadBytes(path);
    EXPECT_EQ(Read(std::string(bytes.begin(), bytes.end())).padSpeed, 4);

    // The player adds a line by hand; the next run reads the file, changes a value and
    // saves: the line stays.
    WriteText(path, "# my settings\nlanguage = fr\nshader = crt\n");
    UserSettings next;
    EXPECT_EQ(LoadSettingsFile(path.c_str(), next, file), 1);
    // Only the language comes from the file; 0 and 3 are what UserSettings starts with.
    EXPECT_SETTINGS(next, 0, 3, 1);
    next.padSpeed = 1;
    EXPECT_EQ(SaveSettingsFile(path.c_str(), next, file), 1);
    bytes = ReadBytes(path);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              "# my settings\nlanguage = fr\nshader = crt\nfullscreen = off\npad_speed = 1\n"
              "whole_pixels = off\n");

    // Saving what the file already holds does not replace it.
    const ino_t before = Inode(path);
    // The result 1 means that the file holds these settings, not that something was written.
    EXPECT_EQ(SaveSettingsFile(path.c_str(), next, file), 1);
    EXPECT_EQ(Inode(path), before);
    EXPECT_TRUE(Entries().size() == 1u) << "no temporary file left";
}

TEST_F(SettingsFileOnDisk, ATooLargeFileIsNeitherReadNorReplaced)
{
    static SettingsFile file;
    const std::string path = Path("korvane.ini");
    std::string big = "language = pt\n";
    // The padding follows the newline of the language line, so it forms one long comment and the
    // valid language = pt stays readable. Only the size, one byte over the limit, can keep it from
    // being loaded.
    big.resize(SETTINGS_FILE_MAX + 1, '#');
    WriteText(path, big);
    UserSettings s;
    EXPECT_EQ(LoadSettingsFile(path.c_str(), s, file), 0);
    EXPECT_EQ(file.tooLarge, 1);
    EXPECT_EQ(s.language, SETTINGS_LANGUAGE_AUTOMATIC);
    // Refused because a save builds on the old text, and here that text was never read.
    EXPECT_EQ(SaveSettingsFile(path.c_str(), s, file), 0);
    EXPECT_EQ(ReadBytes(path).size(), big.size());

    // Exactly the room is still read.
    big.resize(SETTINGS_FILE_MAX);
    WriteText(path, big);
    EXPECT_EQ(LoadSettingsFile(path.c_str(), s, file), 1);
    EXPECT_EQ(s.language, 5);
}

TEST_F(SettingsFileOnDisk, FailedReadsAndSavesLeaveEverythingAsItWas)
{
    static SettingsFile file;
    UserSettings s = Settings(1, 2, 3);
    EXPECT_EQ(LoadSettingsFile(dir.c_str(), s, file), 0);  // a folder
    EXPECT_EQ(LoadSettingsFile(nullptr, s, file), 0);
    EXPECT_SETTINGS(s, 1, 2, 3);
    const std::string inMissingFolder = Path("no/korvane.ini");
    EXPECT_EQ(SaveSettingsFile(inMissingFolder.c_str(), s, file), 0);
    // A failed save must not leave a record of text that never reached the disk.
    EXPECT_EQ(file.length, 0u);
    EXPECT_EQ(file.onDisk, 0);
    EXPECT_EQ(SaveSettingsFile(nullptr, s, file), 0);
}

}  // namespace

namespace {
// Two copies of the game on one folder: each save writes only what that copy changed,
// over what the file holds then (the other copy's changes and the player's own lines).
TEST_F(SettingsFileOnDisk, SavesKeepWhatAnotherCopyOrThePlayerWroteMeanwhile)
{
    // Each copy has its own record of what it loaded, from which a save can tell its own changes
    // from those of others.
    static SettingsFile a, b;
    const std::string path = Path("korvane.ini");
    WriteText(path, "# my settings\npad_speed = 2\n");
    UserSettings sa, sb;
    ASSERT_EQ(LoadSettingsFile(path.c_str(), sa, a), 1);
    ASSERT_EQ(LoadSettingsFile(path.c_str(), sb, b), 1);
    sa.language = 2;  // A: German
    ASSERT_EQ(SaveSettingsFile(path.c_str(), sa, a), 1);
    WriteText(path, std::string(reinterpret_cast<const char*>(ReadBytes(path).data()),
                                ReadBytes(path).size()) +
                        "; a line added by hand\n");
    // B still holds the automatic language it loaded, while the disk now says German. As B did not
    // change it, its save must keep the 2.
    sb.padSpeed = 5;  // B: faster steering, language untouched
    ASSERT_EQ(SaveSettingsFile(path.c_str(), sb, b), 1);
    UserSettings back;
    static SettingsFile check;
    ASSERT_EQ(LoadSettingsFile(path.c_str(), back, check), 1);
    EXPECT_SETTINGS(back, 0, 5, 2);
    const std::vector<uint8_t> bytes = ReadBytes(path);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("# my settings"), std::string::npos) << text;
    EXPECT_NE(text.find("; a line added by hand"), std::string::npos) << text;
    // A closes without a change: nothing of B's is undone.
    ASSERT_EQ(SaveSettingsFile(path.c_str(), sa, a), 1);
    // A still holds speed 2 from its first load while the disk has 5. Writing all of A's values
    // would bring the 2 back.
    ASSERT_EQ(LoadSettingsFile(path.c_str(), back, check), 1);
    EXPECT_SETTINGS(back, 0, 5, 2);
}
}  // namespace
