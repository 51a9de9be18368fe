// game_keys_test.cpp — the players' keys: binding a new key or pad button, the refusal
// of one that is taken or kept by the game, and their lines in korvane.ini (written,
// read back, unknown names ignored, merged with another copy's save), with the levels
// reached kept beside them.
#include "content/game_keys.h"

#include <gtest/gtest.h>

#include <cstring>  // strlen
#include <string>

#include "content/settings_file.h"
#include "test_files.h"

namespace {

constexpr int32_t KEY_X = 88, KEY_Q = 81, KEY_A = 65, KEY_F9 = 298, KEY_LCTRL = 341;
constexpr int32_t BUTTON_B = 6, BUTTON_Y = 5;

TEST(GameKeys, BindingTakesTheNewKeyAloneOrSaysWhyNot)
{
    struct Case {
        const char* what;
        int32_t player, action, key;
        int32_t result, heldByPlayer, heldByAction;
    } cases[] = {
        {"a free key", 0, GAME_KEY_FIRE, KEY_LCTRL, KEY_BIND_DONE, -1, -1},
        {"player 2's left", 0, GAME_KEY_FIRE, KEY_A, KEY_BIND_TAKEN, 1, GAME_KEY_LEFT},
        {"player 2's second left key", 0, GAME_KEY_RIGHT, KEY_Q, KEY_BIND_TAKEN, 1, GAME_KEY_LEFT},
        {"the player's own other action", 0, GAME_KEY_LEFT, GAME_KEYCODE_SPACE, KEY_BIND_TAKEN, 0,
         GAME_KEY_FIRE},
        {"player 1's fire, for player 2", 1, GAME_KEY_FIRE, GAME_KEYCODE_SPACE, KEY_BIND_TAKEN, 0,
         GAME_KEY_FIRE},
        {"the action's own key again", 1, GAME_KEY_LEFT, KEY_Q, KEY_BIND_DONE, -1, -1},
        {"P pauses", 0, GAME_KEY_FIRE, GAME_KEYCODE_P, KEY_BIND_RESERVED, -1, -1},
        {"Escape", 1, GAME_KEY_RIGHT, GAME_KEYCODE_ESCAPE, KEY_BIND_RESERVED, -1, -1},
        {"a function key", 0, GAME_KEY_FIRE, KEY_F9, KEY_BIND_RESERVED, -1, -1},
        {"no player 3", 2, GAME_KEY_FIRE, KEY_X, KEY_BIND_RESERVED, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameKeys keys = DEFAULT_GAME_KEYS;
        const KeyBindOutcome out = BindGameKey(keys, c.player, c.action, c.key);
        EXPECT_EQ(out.result, c.result);
        EXPECT_EQ(out.heldByPlayer, c.heldByPlayer);
        EXPECT_EQ(out.heldByAction, c.heldByAction);
        if (c.result == KEY_BIND_DONE) {
            EXPECT_EQ(keys.players[c.player].keys[c.action][0], c.key);
            EXPECT_EQ(keys.players[c.player].keys[c.action][1], 0) << "the new key alone";
        } else {
            EXPECT_TRUE(SameGameKeys(keys, DEFAULT_GAME_KEYS)) << "a refusal changes nothing";
        }
    }
}

TEST(GameKeys, APadButtonIsTakenOnlyOnThePlayersOwnPad)
{
    struct Case {
        const char* what;
        int32_t player, action, button;
        int32_t result, heldByAction;
    } cases[] = {
        {"a free button", 0, GAME_KEY_FIRE, BUTTON_B, KEY_BIND_DONE, -1},
        {"the pad's own left", 0, GAME_KEY_FIRE, GAME_BUTTON_DPAD_LEFT, KEY_BIND_TAKEN,
         GAME_KEY_LEFT},
        {"player 1's fire button on player 2's pad", 1, GAME_KEY_LEFT, GAME_BUTTON_A,
         KEY_BIND_TAKEN, GAME_KEY_FIRE},
        {"START pauses", 1, GAME_KEY_FIRE, GAME_BUTTON_START, KEY_BIND_RESERVED, -1},
        {"no such button", 0, GAME_KEY_FIRE, 0, KEY_BIND_RESERVED, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameKeys keys = DEFAULT_GAME_KEYS;
        const KeyBindOutcome out = BindGameButton(keys, c.player, c.action, c.button);
        EXPECT_EQ(out.result, c.result);
        EXPECT_EQ(out.heldByAction, c.heldByAction);
        if (c.result == KEY_BIND_TAKEN) {
            EXPECT_EQ(out.heldByPlayer, c.player);
        }
        EXPECT_EQ(keys.players[c.player].buttons[c.action] == c.button, c.result == KEY_BIND_DONE);
    }
    // Each player has a pad of his own: the same button serves both.
    GameKeys keys = DEFAULT_GAME_KEYS;
    EXPECT_EQ(BindGameButton(keys, 0, GAME_KEY_FIRE, BUTTON_Y).result, KEY_BIND_DONE);
    EXPECT_EQ(BindGameButton(keys, 1, GAME_KEY_FIRE, BUTTON_Y).result, KEY_BIND_DONE);
}

TEST(GameKeys, EveryNameReadsBackAsItsKey)
{
    int32_t keys = 0;
    for (int32_t code = 0; code < 400; code++) {
        const char* name = GameKeyName(code);
        if (name == nullptr) continue;
        keys++;
        EXPECT_EQ(GameKeyFromName(name, strlen(name)), code) << name;
        for (const char* c = name; *c != '\0'; c++)
            EXPECT_TRUE((*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9') || *c == '_') << name;
    }
    EXPECT_GT(keys, 80);
    for (int32_t b = 1; b < GAME_BUTTON_COUNT; b++) {
        const char* name = GameButtonName(b);
        ASSERT_NE(name, nullptr) << b;
        EXPECT_EQ(GameButtonFromName(name, strlen(name)), b) << name;
    }
    EXPECT_EQ(GameKeyFromName("SPACE", 5), GAME_KEYCODE_SPACE) << "any case";
    EXPECT_EQ(GameKeyFromName("spac", 4), 0);
    EXPECT_EQ(GameKeyName(KEY_F9), nullptr);
}

//----------------------------------------------------------------------------------
// korvane.ini
//----------------------------------------------------------------------------------
std::string Write(const std::string& old, const UserSettings& s)
{
    static char out[SETTINGS_FILE_MAX];
    const size_t n = WriteSettingsText(old.data(), old.size(), s, out, sizeof out);
    return std::string(out, n);
}

UserSettings Read(const std::string& text)
{
    UserSettings s;
    ReadSettingsText(text.data(), text.size(), s);
    return s;
}

TEST(GameKeysFile, ChangedKeysAndLevelsReachedGoRoundTheFile)
{
    UserSettings s;
    ASSERT_EQ(BindGameKey(s.keys, 0, GAME_KEY_FIRE, KEY_LCTRL).result, KEY_BIND_DONE);
    ASSERT_EQ(BindGameKey(s.keys, 1, GAME_KEY_LEFT, KEY_X).result, KEY_BIND_DONE);
    ASSERT_EQ(BindGameButton(s.keys, 1, GAME_KEY_FIRE, BUTTON_B).result, KEY_BIND_DONE);
    s.reached[1][2] = 12;  // arcade, hard
    const std::string text = Write("", s);
    EXPECT_NE(text.find("\np1_fire = lctrl\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\np2_left = x\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\np2_pad_fire = b\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nreached_arcade_hard = 12\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("\np1_left ="), std::string::npos) << "a default binding adds no line";
    EXPECT_EQ(text.find("\nreached_space_easy ="), std::string::npos);

    const UserSettings back = Read(text);
    EXPECT_TRUE(SameGameKeys(back.keys, s.keys));
    for (int32_t w = 0; w < REACHED_WORLDS; w++)
        for (int32_t k = 0; k < REACHED_SKILLS; k++)
            EXPECT_EQ(back.reached[w][k], s.reached[w][k]) << w << " " << k;
    EXPECT_EQ(Write(text, back), text) << "a second save changes nothing";

    // Back to the defaults: the lines stay, with the default values.
    const std::string reset = Write(text, UserSettings{});
    EXPECT_NE(reset.find("\np1_fire = space\n"), std::string::npos) << reset;
    EXPECT_NE(reset.find("\np2_left = a q\n"), std::string::npos) << reset;
    EXPECT_TRUE(SameGameKeys(Read(reset).keys, DEFAULT_GAME_KEYS));
}

TEST(GameKeysFile, UnknownNamesAndReservedKeysAreIgnored)
{
    struct Case {
        const char* line;
        int32_t player, action, key0, key1, button;  // -1: the default
    } cases[] = {
        {"p1_fire = banana", 0, GAME_KEY_FIRE, -1, -1, -1},
        {"p2_left = banana x", 1, GAME_KEY_LEFT, KEY_X, 0, -1},
        {"p2_left = X, Q, A", 1, GAME_KEY_LEFT, KEY_X, KEY_Q, -1},
        {"p1_left = x x", 0, GAME_KEY_LEFT, KEY_X, 0, -1},
        {"p1_fire = p", 0, GAME_KEY_FIRE, -1, -1, -1},
        {"p1_fire = escape", 0, GAME_KEY_FIRE, -1, -1, -1},
        {"p1_pad_fire = start", 0, GAME_KEY_FIRE, -1, -1, -1},
        {"p1_pad_fire = b y", 0, GAME_KEY_FIRE, -1, -1, BUTTON_B},
        {"p2_pad_left = space", 1, GAME_KEY_LEFT, -1, -1, -1},
        {"p3_fire = x", 0, GAME_KEY_FIRE, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const UserSettings s = Read(std::string(c.line) + "\n");
        const PlayerKeys& got = s.keys.players[c.player];
        const PlayerKeys& def = DEFAULT_GAME_KEYS.players[c.player];
        EXPECT_EQ(got.keys[c.action][0], c.key0 < 0 ? def.keys[c.action][0] : c.key0);
        EXPECT_EQ(got.keys[c.action][1], c.key1 < 0 ? def.keys[c.action][1] : c.key1);
        EXPECT_EQ(got.buttons[c.action], c.button < 0 ? def.buttons[c.action] : c.button);
    }
    // Levels reached: 1..99, anything else leaves the level as it was.
    const char* bad[] = {"reached_space_easy = 0", "reached_space_easy = 100",
                         "reached_space_easy = -3", "reached_space_easy = 5x",
                         "reached_moon_easy = 5"};
    for (const char* line : bad) EXPECT_EQ(Read(line).reached[0][0], 1) << line;
    EXPECT_EQ(Read("REACHED_SPACE_EASY = 07").reached[0][0], 7);
}

// A file that names a key for two actions (written by hand, or by two copies of the
// game) gives it to the first of them in the order player 1 left, right, fire, player 2
// left, right, fire; the other keeps what else it has, or no key ("none" in the file).
TEST(GameKeysFile, AKeyNamedTwiceServesOneActionOnly)
{
    struct Case {
        const char* text;
        int32_t player, action, key0, key1;  // the binding that gave way
    } cases[] = {
        {"p1_fire = a\n", 1, GAME_KEY_LEFT, KEY_Q, 0},
        {"p1_fire = a\np1_right = q\n", 1, GAME_KEY_LEFT, 0, 0},
        {"p2_right = left\n", 1, GAME_KEY_RIGHT, 0, 0},
        {"p2_left = x x\n", 1, GAME_KEY_LEFT, KEY_X, 0},
        {"p1_fire = none\n", 0, GAME_KEY_FIRE, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const UserSettings s = Read(c.text);
        EXPECT_EQ(s.keys.players[c.player].keys[c.action][0], c.key0);
        EXPECT_EQ(s.keys.players[c.player].keys[c.action][1], c.key1);
        // Written and read again: the same keys, an action without one as "none".
        const std::string text = Write(c.text, s);
        EXPECT_TRUE(SameGameKeys(Read(text).keys, s.keys)) << text;
        if (c.key0 == 0) {
            EXPECT_NE(text.find(c.player == 0 ? "p1_" : "p2_"), std::string::npos);
            EXPECT_NE(text.find("= none\n"), std::string::npos) << text;
        }
    }
    // A pad button named twice on one pad goes to the first action; each pad its own.
    const UserSettings pads = Read("p1_pad_fire = dpad_left\np2_pad_left = a\n");
    EXPECT_EQ(pads.keys.players[0].buttons[GAME_KEY_LEFT], GAME_BUTTON_DPAD_LEFT);
    EXPECT_EQ(pads.keys.players[0].buttons[GAME_KEY_FIRE], 0);
    EXPECT_EQ(pads.keys.players[1].buttons[GAME_KEY_LEFT], GAME_BUTTON_A);
    EXPECT_EQ(pads.keys.players[1].buttons[GAME_KEY_FIRE], 0);
    EXPECT_EQ(pads.keys.players[0].buttons[GAME_KEY_RIGHT], GAME_BUTTON_DPAD_RIGHT);
}

class GameKeysOnDisk : public ScratchDir {};

// Two copies of the game on one folder: a key bound in one and a key bound in the
// other both stay, and a level reached is never lowered by the copy that reached less.
TEST_F(GameKeysOnDisk, TwoCopiesKeepEachOthersKeysAndLevels)
{
    static SettingsFile a, b, check;
    const std::string path = Path("korvane.ini");
    WriteText(path, "reached_space_medium = 4\n");
    UserSettings sa, sb;
    ASSERT_EQ(LoadSettingsFile(path.c_str(), sa, a), 1);
    ASSERT_EQ(LoadSettingsFile(path.c_str(), sb, b), 1);
    ASSERT_EQ(BindGameKey(sa.keys, 0, GAME_KEY_FIRE, KEY_LCTRL).result, KEY_BIND_DONE);
    sa.reached[0][1] = 9;  // A reached level 9 of space, medium
    ASSERT_EQ(SaveSettingsFile(path.c_str(), sa, a), 1);
    ASSERT_EQ(BindGameKey(sb.keys, 1, GAME_KEY_FIRE, KEY_X).result, KEY_BIND_DONE);
    sb.reached[0][1] = 6;  // B only level 6 of it, and level 3 of arcade, easy
    sb.reached[1][0] = 3;
    ASSERT_EQ(SaveSettingsFile(path.c_str(), sb, b), 1);

    UserSettings back;
    ASSERT_EQ(LoadSettingsFile(path.c_str(), back, check), 1);
    EXPECT_EQ(back.keys.players[0].keys[GAME_KEY_FIRE][0], KEY_LCTRL);
    EXPECT_EQ(back.keys.players[1].keys[GAME_KEY_FIRE][0], KEY_X);
    EXPECT_EQ(back.reached[0][1], 9);
    EXPECT_EQ(back.reached[1][0], 3);

    // Both copies give one key to two actions: the later save keeps it, and the action
    // of the earlier one is left without a key rather than two actions on one key.
    ASSERT_EQ(BindGameKey(sa.keys, 0, GAME_KEY_RIGHT, KEY_A + 10).result, KEY_BIND_DONE);
    ASSERT_EQ(SaveSettingsFile(path.c_str(), sa, a), 1);
    ASSERT_EQ(BindGameKey(sb.keys, 1, GAME_KEY_RIGHT, KEY_A + 10).result, KEY_BIND_DONE);
    ASSERT_EQ(SaveSettingsFile(path.c_str(), sb, b), 1);
    ASSERT_EQ(LoadSettingsFile(path.c_str(), back, check), 1);
    EXPECT_EQ(back.keys.players[1].keys[GAME_KEY_RIGHT][0], KEY_A + 10);
    EXPECT_EQ(back.keys.players[0].keys[GAME_KEY_RIGHT][0], 0);
}

}  // namespace
