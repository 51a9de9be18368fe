// config_test.cpp — the defaults and the line grammar of the configuration file.
#include "content/config.h"

#include <gtest/gtest.h>

#include <climits>  // INT32_MAX
#include <cstring>  // memcmp
#include <functional>
#include <string>

#include "test_files.h"

namespace {

// A byte comparison also catches changes to fields that a test case does not mention. It works
// only while GameConfig holds plain values with no padding between them, since padding bytes would
// be compared too.
bool SameConfig(const GameConfig& a, const GameConfig& b)
{
    return memcmp(&a, &b, sizeof a) == 0;
}

TEST(Config, DefaultsMatchTheTable)
{
    GameConfig c;
    // Two fields are spoiled first, so the checks show that SetConfigDefaults writes every value
    // itself and does not lean on what the constructor left. The 99 must be gone by the time row
    // 23 is compared with 2, 2, 2.
    c.extra_life = 0;
    c.freq_option[23][2] = 99;
    SetConfigDefaults(&c);
    EXPECT_EQ(c.extra_life, 10000);
    EXPECT_EQ(c.mouse_speed, 0);
    EXPECT_EQ(c.startLives, 2);
    EXPECT_EQ(c.start_level, 1);
    EXPECT_EQ(c.freq_change_speed, 1500);
    const int32_t tbo[3] = {60, 60, 60}, fcm[3] = {600, 500, 300}, ss[3] = {2, 3, 4},
                  ncs[3] = {3, 4, 4};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(c.time_between_option[i], tbo[i]);
        EXPECT_EQ(c.freq_create_monster[i], fcm[i]);
        EXPECT_EQ(c.start_speed[i], ss[i]);
        EXPECT_EQ(c.nbs_change_speed_level[i], ncs[i]);
    }
    // A few rows of the option table, by number: 0, 6, 9, 11, 15, 23.
    const int32_t rows[][4] = {{0, 2, 3, 4},  {6, 1, 3, 4},    {9, 5, 5, 6},
                               {11, 5, 6, 7}, {15, 9, 10, 11}, {23, 2, 2, 2}};
    // The first number of a row picks the option and the other three are its values, hence k + 1:
    // for {6, 1, 3, 4}, freq_option[6][0] must be 1.
    for (const auto& r : rows) {
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(c.freq_option[r[0]][k], r[k + 1]) << "option " << r[0];
    }
    SetConfigDefaults(nullptr);  // an absent record is simply ignored
}

struct LineCase {
    const char* line;
    int32_t applied;
    // For a refused line this does nothing, so the expected config stays at the defaults.
    std::function<void(GameConfig&)> expect;  // changes a default config into the expected one
};

TEST(Config, LineGrammar)
{
    // startLives is one less than the nbs_life number: (5) gives 4 and (1) gives 0. Numbers stop
    // at the ends of the int32_t range instead of wrapping: 99999999999 becomes INT32_MAX, and
    // -2147483648 stays INT32_MIN even after the one is taken off.
    const LineCase cases[] = {
        {"nbs_life: (5)", 1, [](GameConfig& c) { c.startLives = 4; }},
        {"Start_Speed : (3, 4, 5) ; faster", 1,
         [](GameConfig& c) {
             // Case, the blank before the colon and the text after the closing bracket make no
             // difference.
             c.start_speed[0] = 3;
             c.start_speed[1] = 4;
             c.start_speed[2] = 5;
         }},
        {"extra_life: 20000", 0, [](GameConfig&) {}},
        {"time_between_option: (30 40)", 0, [](GameConfig&) {}},
        {"NBS_LIFE:(1)", 1, [](GameConfig& c) { c.startLives = 0; }},
        {"freq_option_ghost: (0 0 0)", 1,
         [](GameConfig& c) {
             c.freq_option[19][0] = c.freq_option[19][1] = c.freq_option[19][2] = 0;
         }},
        {"start_speed: (1-2-3)", 1,
         [](GameConfig& c) {
             c.start_speed[0] = 1;
             // A minus sign belongs to the number after it even with no blank before it, so 1-2-3
             // reads as 1, -2, -3.
             c.start_speed[1] = -2;
             c.start_speed[2] = -3;
         }},
        {"extra_life: (1500, 99)", 1, [](GameConfig& c) { c.extra_life = 1500; }},
        {"  time_between_option  :  ( 30 , 30 , 30 )\n", 1,
         [](GameConfig& c) {
             c.time_between_option[0] = c.time_between_option[1] = c.time_between_option[2] = 30;
         }},
        {"freq_option_reverse (2 3 4)", 0, [](GameConfig&) {}},
        // Comments, empty keys, missing values, unknown and partial keys.
        {"; extra_life: (5)", 0, [](GameConfig&) {}},
        {"extra_life; : (5)", 0, [](GameConfig&) {}},
        {"  : (5)", 0, [](GameConfig&) {}},
        {"extra_life: ()", 0, [](GameConfig&) {}},
        {"extra_life: (abc)", 0, [](GameConfig&) {}},
        {"extra_lifex: (5)", 0, [](GameConfig&) {}},
        {"extra: (5)", 0, [](GameConfig&) {}},
        {"", 0, [](GameConfig&) {}},
        // Junk characters inside the list are skipped; the list ends at ")" or after three.
        {"freq_create_monster: (x7 y8 z9)", 1,
         [](GameConfig& c) {
             c.freq_create_monster[0] = 7;
             c.freq_create_monster[1] = 8;
             c.freq_create_monster[2] = 9;
         }},
        {"freq_option_collision: (1,2,3,4)", 1,
         [](GameConfig& c) {
             c.freq_option[23][0] = 1;
             c.freq_option[23][1] = 2;
             c.freq_option[23][2] = 3;
         }},
        {"nbs_change_speed_level: (1 2) 3)", 0, [](GameConfig&) {}},
        {"freq_option_3_ball: (7 8 9", 1,
         [](GameConfig& c) {
             // A missing closing bracket does no harm once three numbers are read. The case above,
             // (1 2) 3), ends at its first bracket with only two and is refused.
             c.freq_option[0][0] = 7;
             c.freq_option[0][1] = 8;
             c.freq_option[0][2] = 9;
         }},
        // The key ends at the first colon; the value text may hold more of them.
        {"mouse_speed: (4) : (5)", 1, [](GameConfig& c) { c.mouse_speed = 4; }},
        {"start_level:\t(\t+12\t)", 1, [](GameConfig& c) { c.start_level = 12; }},
        {"freq_change_speed: (99999999999)", 1,
         [](GameConfig& c) { c.freq_change_speed = INT32_MAX; }},
        {"nbs_life: (-2147483648)", 1, [](GameConfig& c) { c.startLives = INT32_MIN; }},
    };
    for (const LineCase& tc : cases) {
        GameConfig got, want;
        EXPECT_EQ(ApplyConfigLine(got, tc.line), tc.applied) << '"' << tc.line << '"';
        tc.expect(want);
        // The return value alone would miss a half-applied line: (30 40) must not leave 30 in the
        // first slot when the third number is missing.
        EXPECT_TRUE(SameConfig(got, want)) << '"' << tc.line << '"';
    }
}

TEST(Config, KeyEquals)
{
    EXPECT_EQ(KeyEquals("Start_Speed", "start_speed"), 1);
    // The pair is tried in both orders, so a key that is only the beginning of the other fails on
    // either side.
    EXPECT_EQ(KeyEquals("start_speed", "start_speeds"), 0);
    EXPECT_EQ(KeyEquals("start_speeds", "start_speed"), 0);
    EXPECT_EQ(KeyEquals("", ""), 1);
    EXPECT_EQ(KeyEquals(nullptr, "a"), 0);
}

class ConfigFile : public ScratchDir {};

TEST_F(ConfigFile, ReadsEveryLineAndTheLastSettingWins)
{
    WriteText(Path("k.cfg"),
              "; tuning\n"
              "extra_life: (20000)\n"
              "garbage line\n"
              "start_speed: (5 6 7)\r\n"
              "extra_life: (30000) ; later line wins\n"
              "freq_option_death: (0, 0, 1)");  // last line without a newline
    GameConfig c;
    // The result says that the file was read, not that each line was usable: the garbage line does
    // not turn it into 0.
    EXPECT_EQ(LoadConfigFile(&c, Path("k.cfg").c_str()), 1);
    EXPECT_EQ(c.extra_life, 30000);
    // This line ends in \r\n, and the carriage return must not spoil the list.
    EXPECT_EQ(c.start_speed[2], 7);
    EXPECT_EQ(c.freq_option[4][2], 1);
    EXPECT_EQ(c.freq_option[4][0], 0);
}

TEST_F(ConfigFile, EmptyOrCommentOnlyFilesKeepTheDefaults)
{
    for (const char* text : {"", "; nothing here\n;extra_life: (1)\n\n"}) {
        WriteText(Path("k.cfg"), text);
        GameConfig c;
        EXPECT_EQ(LoadConfigFile(&c, Path("k.cfg").c_str()), 1);
        EXPECT_TRUE(SameConfig(c, GameConfig{}));
    }
}

TEST_F(ConfigFile, LongLinesAreReadInPiecesOf511)
{
    // 505 spaces then "extra_life: (7)": the first 511 characters are one piece, so the
    // key is cut; the rest "(7)" has no colon. A key that starts a fresh piece counts.
    std::string cut(505, ' ');
    // 505 blanks and the six characters "extra_" fill the first piece, and "life: (7)" opens the
    // next. Neither half names extra_life, so it keeps 10000.
    cut += "extra_life: (7)\n";
    // Exactly one full piece of filler, so start_level opens the second piece and counts although
    // it is in the middle of a line.
    std::string piece(511, 'x');
    piece += "start_level: (9)\n";
    // The long run of y takes 195 full pieces and a rest of 355 characters. The newline ends that
    // last piece, so mouse_speed starts a fresh one.
    WriteText(Path("k.cfg"), cut + piece + std::string(100000, 'y') + "\nmouse_speed: (3)\n");
    GameConfig c;
    EXPECT_EQ(LoadConfigFile(&c, Path("k.cfg").c_str()), 1);
    EXPECT_EQ(c.extra_life, 10000);
    EXPECT_EQ(c.start_level, 9);
    EXPECT_EQ(c.mouse_speed, 3);
}

TEST_F(ConfigFile, MissingFolderOrAbsentArgumentsGiveZeroAndKeepValues)
{
    GameConfig c;
    // Not the default 10000, so a failed load that reset the record would show up in the last
    // check.
    c.extra_life = 1234;
    EXPECT_EQ(LoadConfigFile(&c, Path("missing.cfg").c_str()), 0);
    // On Linux a folder can be opened for reading and fails only when it is read, so checking the
    // open alone is not enough.
    EXPECT_EQ(LoadConfigFile(&c, dir.c_str()), 0);  // a folder where the file should be
    EXPECT_EQ(LoadConfigFile(nullptr, Path("missing.cfg").c_str()), 0);
    EXPECT_EQ(LoadConfigFile(&c, nullptr), 0);
    EXPECT_EQ(c.extra_life, 1234);
}

}  // namespace

// What the reader cannot use is said in the log: each such line once, with its number;
// blank lines and comments are not.
TEST_F(ConfigFile, LinesThatChangeNothingAreNotedForTheLog)
{
    WriteText(Path("k.cfg"),
              "; tuning\n"
              "\n"
              "extra_life : (20000)\n"
              "nbs_life : (abc)\n"
              "no_such_key : (1)\n"
              "start_speed : (5, 6)\n"
              "nbs_life : (1)\n");
    GameConfig c;
    ConfigNotes notes;
    ASSERT_EQ(LoadConfigFile(&c, Path("k.cfg").c_str(), &notes), 1);
    EXPECT_EQ(c.extra_life, 20000);
    ASSERT_EQ(notes.count, 4);
    // rfind with position 0 can match only at the start, so this is a prefix test. The notes say
    // korvane.cfg although the file read here is k.cfg.
    EXPECT_EQ(std::string(notes.lines[0]).rfind("korvane.cfg line 4: not used", 0), 0u)
        << notes.lines[0];
    EXPECT_NE(strstr(notes.lines[0], "nbs_life : (abc)"), nullptr) << notes.lines[0];
    EXPECT_EQ(std::string(notes.lines[1]).rfind("korvane.cfg line 5: not used", 0), 0u)
        << notes.lines[1];
    EXPECT_EQ(std::string(notes.lines[2]).rfind("korvane.cfg line 6: not used", 0), 0u)
        << notes.lines[2];
    // This line parses, unlike the three before it, but 1 would leave startLives at 0, so its note
    // gives the reason and the built-in value.
    EXPECT_EQ(std::string(notes.lines[3]),
              "korvane.cfg line 7: nbs_life 1 is not possible (a game has at least one spare "
              "life): the built-in 3 lives");
    // More than the notes hold: counted.
    std::string many;
    // Three unusable lines more than the notes can hold: the array fills up to CONFIG_NOTES_MAX,
    // and the rest appear only as a number in more.
    for (int i = 0; i < CONFIG_NOTES_MAX + 3; i++) many += "what : (1)\n";
    WriteText(Path("m.cfg"), many);
    ConfigNotes full;
    ASSERT_EQ(LoadConfigFile(&c, Path("m.cfg").c_str(), &full), 1);
    EXPECT_EQ(full.count, CONFIG_NOTES_MAX);
    EXPECT_EQ(full.more, 3);
}
