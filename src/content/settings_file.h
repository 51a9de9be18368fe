// settings_file.h — the player's settings kept in "korvane.ini" in the data folder:
// borderless fullscreen, the steering speed, the language and whole-pixel scaling. The file is a text of
// "key = value" lines that a player may also edit by hand; a save rewrites only the
// lines of the keys below and adds the missing ones, so comments, blank lines and keys
// of other versions stay as they were. The volumes stay in korvane.usr.
//
// The reading and writing of the text are pure (ReadSettingsText, WriteSettingsText);
// LoadSettingsFile and SaveSettingsFile are the file edge, through file_io.h.
#pragma once

#include <cstddef>  // size_t
#include <cstdint>  // int32_t
#include <string>   // std::string
#include <vector>   // std::vector

#include "content/game_keys.h"        // GameKeys, DEFAULT_GAME_KEYS
#include "content/player_settings.h"  // REACHED_WORLDS, REACHED_SKILLS

constexpr const char* SETTINGS_NAME = "korvane.ini";  // in the data folder (user_dirs.h)
// A larger file is neither read nor overwritten: it is not one the game wrote.
constexpr size_t SETTINGS_FILE_MAX = 65536;          // bytes
constexpr int32_t SETTINGS_LANGUAGE_AUTOMATIC = -1;  // the language from LANG / LANGUAGE

// What the file holds; a default UserSettings is what a missing file gives.
struct UserSettings {
    int32_t fullscreen = 0;  // 1: borderless fullscreen on the window's monitor
    int32_t padSpeed = 3;    // steering speed setting 1..5 (PlayerSettings.padSpeed)
    int32_t language =
        SETTINGS_LANGUAGE_AUTOMATIC;  // -1, or a LanguageNumber (content/languages.h)
    int32_t wholePixels = 0;          // 1: the picture only at whole multiples, with borders
    // The players' keys and the levels reached: lines of their own, written once they
    // differ from these defaults.
    GameKeys keys = DEFAULT_GAME_KEYS;
    int32_t reached[REACHED_WORLDS][REACHED_SKILLS] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
    int32_t worldScores = 0;  // 1: finished games go to the world-scores server
};

// The keys, in the order a save adds the missing ones.
enum SettingsKey : int32_t {
    SETTINGS_KEY_NONE = -1,       // a comment, a blank line, or a line the game does not know
    SETTINGS_KEY_FULLSCREEN = 0,  // fullscreen = on | off (also 1 0 yes no true false)
    SETTINGS_KEY_PAD_SPEED,       // pad_speed = 1 .. 5
    SETTINGS_KEY_LANGUAGE,        // language = auto | a code of the language table (en, fr, ...)
    SETTINGS_KEY_WHOLE_PIXELS,    // whole_pixels = on | off (the words of fullscreen)
    // The players' keys: p1_left = left ... p2_pad_fire = a; one or two key names
    // (game_keys.h) for a key, one button name for a pad button. Unknown names are
    // ignored; a line without a known one leaves the binding as it was.
    SETTINGS_KEY_P1_LEFT,
    SETTINGS_KEY_P1_RIGHT,
    SETTINGS_KEY_P1_FIRE,
    SETTINGS_KEY_P1_PAD_LEFT,
    SETTINGS_KEY_P1_PAD_RIGHT,
    SETTINGS_KEY_P1_PAD_FIRE,
    SETTINGS_KEY_P2_LEFT,
    SETTINGS_KEY_P2_RIGHT,
    SETTINGS_KEY_P2_FIRE,
    SETTINGS_KEY_P2_PAD_LEFT,
    SETTINGS_KEY_P2_PAD_RIGHT,
    SETTINGS_KEY_P2_PAD_FIRE,
    // The highest level reached: reached_space_easy = 1 .. 99 ... reached_own_hard.
    SETTINGS_KEY_REACHED_FIRST,
    SETTINGS_KEY_REACHED_LAST = SETTINGS_KEY_REACHED_FIRST + REACHED_WORLDS * REACHED_SKILLS - 1,
    SETTINGS_KEY_WORLD_SCORES,  // world_scores = on | off (the server: world_server = URL)
    SETTINGS_KEY_COUNT,
};

// The file as it was last read or written, kept for the next save, and the room the
// save writes its new text into. One process-wide instance, filled at start-up.
struct SettingsFile {
    char text[SETTINGS_FILE_MAX] = {};
    size_t length = 0;
    int32_t tooLarge = 0;  // 1: the file on disk is larger than SETTINGS_FILE_MAX
    int32_t onDisk = 0;    // 1: text is what the file holds now
    char scratch[SETTINGS_FILE_MAX] = {};
    // The settings as last read from or written to the file: a save writes only the
    // values this copy of the game changed since, and keeps what another copy saved.
    UserSettings loaded;
};

// The settings a save writes: each of mine that differs from loaded (changed by this
// copy of the game), else the one on disk; a level reached is the higher of mine and
// the disk's, so that neither copy's progress is lost.
UserSettings MergeSettings(const UserSettings& loaded, const UserSettings& mine,
                           const UserSettings& disk);

// Which key one line sets (the line without its ending, length bytes, any bytes):
// "key = value" with blanks allowed around both, the key in any case, and a comment
// after the value when a '#' or ';' follows a blank; lines that start with '#' or ';'
// are comments. The key is named whether or not its value is valid (a save rewrites
// the line either way); *valid, when given, says whether it is. SETTINGS_KEY_NONE for
// every other line.
int32_t SettingsLineKey(const char* line, size_t length, int32_t* valid = nullptr);

// The values of a key the settings do not read themselves (the servers' addresses, which
// only their callers can check), in the text's order: each a line "key = value" as
// SettingsLineKey reads one, the value its first word (up to a blank, '#' or ';').
// The caller keeps the last it accepts. Lines without a value give nothing.
std::vector<std::string> SettingsTextValues(const char* text, size_t length, const char* key);

// Reads every valid line of the text (length bytes, any bytes) into settings; a later
// line of a key wins over an earlier one, a line with a value that is not valid leaves
// the key as it was. Returns the number of valid lines read.
int32_t ReadSettingsText(const char* text, size_t length, UserSettings& settings);

// The text to save: old (oldLength bytes) with the value of every line of a known key
// replaced by the value in settings (its comment after the value kept), then a line for
// each key the text lacks (a key's binding or a level reached only when it is not the
// default). Every other line is copied byte for byte. An empty old text
// starts with two comment lines that explain the keys. A steering speed or language
// outside its range is written as the default. Returns the length written into out, or 0 when it
// would not fit in cap bytes.
size_t WriteSettingsText(const char* old, size_t oldLength, const UserSettings& settings, char* out,
                         size_t cap);

// Reads the file into settings (keys it does not hold keep their values) and keeps its
// text in file. Returns 1 when the file was read, 0 when it is missing, unreadable or
// too large (file.tooLarge is then set, and no save will replace it).
int32_t LoadSettingsFile(const char* path, UserSettings& settings, SettingsFile& file);

// Under the data folder's lock, reads the file as it is now and writes it with the
// values of MergeSettings, atomically (WriteFileAtomically); a file that cannot be read
// is not written over. A
// file that would not change is not written again. Returns 1 when the file holds the
// settings afterwards, 0 when nothing could be saved (the kept text is then unchanged).
int32_t SaveSettingsFile(const char* path, const UserSettings& settings, SettingsFile& file);
