// config.h — GameConfig, the tuning values of the game (lives, extra-life score,
// ball speeds, speed-up timing, option drop weights, option spacing, monster
// frequency), their built-in defaults and the reader of the hand-written text file
// "data/korvane.cfg". Start-up fills one GameConfig; each new game copies it.
#pragma once

#include <cstdint>  // int32_t
#include <cstdio>   // FILE

// Number of option drop-weight keys (option numbers 0..23).
constexpr int CONFIG_OPTION_COUNT = 24;
// Entries of a by-skill triple: easy, medium, hard.
constexpr int CONFIG_SKILLS = 3;
// Line buffer of the reader: a longer line is handled in pieces of at most 511 characters.
constexpr int CONFIG_LINE_BUFFER = 512;

// A default-constructed GameConfig holds the built-in defaults.
// Fields keep the names of the keys they come from; every value is used as it is,
// and each reader of a value treats 0 or less as a request for its built-in value.
struct GameConfig {
    int32_t extra_life = 10000;        // points between two extra lives (key extra_life)
    int32_t mouse_speed = 0;           // stored only
    int32_t startLives = 2;            // spare lives at game start: key nbs_life minus one
    int32_t start_level = 1;           // stored only
    int32_t freq_change_speed = 1500;  // base period of the ball speed-up, frames
    int32_t time_between_option[CONFIG_SKILLS] = {60, 60, 60};  // frames between dropped options
    // Drop weight of each option (first index the option number), 1 in w; 0 never drops.
    int32_t freq_option[CONFIG_OPTION_COUNT][CONFIG_SKILLS] = {
        {2, 3, 4}, {3, 4, 5}, {4, 5, 6}, {8, 9, 10},  {2, 3, 4}, {8, 9, 10},  // 0..5
        {1, 3, 4}, {2, 3, 4}, {2, 3, 4}, {5, 5, 6},   {2, 3, 4}, {5, 6, 7},   // 6..11
        {2, 3, 4}, {2, 3, 4}, {2, 3, 4}, {9, 10, 11}, {2, 3, 4}, {2, 3, 4},   // 12..17
        {2, 3, 4}, {3, 4, 5}, {2, 3, 4}, {2, 3, 4},   {2, 3, 4}, {2, 2, 2},   // 18..23
    };
    int32_t freq_create_monster[CONFIG_SKILLS] = {600, 500, 300};  // frames between monsters
    int32_t start_speed[CONFIG_SKILLS] = {2, 3, 4};             // ball speed at level 1, px/frame
    int32_t nbs_change_speed_level[CONFIG_SKILLS] = {3, 4, 4};  // ball-speed steps over a world
};

// The 24 option keys in option-number order ("freq_option_3_ball" ... "freq_option_collision").
extern const char* const CONFIG_OPTION_KEYS[CONFIG_OPTION_COUNT];

// Fills config with the built-in defaults. Does nothing when config is null.
void SetConfigDefaults(GameConfig* config);

// What the reader could not use, for the log: each line that is neither blank nor a
// comment and changed nothing (an unknown key, values it cannot read), and a value the
// game cannot honour ("nbs_life : (1)"), as "korvane.cfg line N: ...".
constexpr int32_t CONFIG_NOTES_MAX = 8;   // lines kept; the rest only counted
constexpr int32_t CONFIG_NOTE_CHARS = 160;
struct ConfigNotes {
    int32_t count = 0;                             // notes kept in lines
    int32_t more = 0;                              // notes beyond CONFIG_NOTES_MAX
    char lines[CONFIG_NOTES_MAX][CONFIG_NOTE_CHARS] = {};
};

// Reads the configuration file at path over config, line by line. Returns 1 when the
// file was opened and read to its end, 0 when config or path is null or the file
// cannot be opened or read (config then keeps its values). Malformed lines and
// unknown keys are skipped; notes, when given, says which.
int32_t LoadConfigFile(GameConfig* config, const char* path, ConfigNotes* notes = nullptr);

// The line loop of LoadConfigFile over an open text stream (read up to its end, not
// closed). Returns 1 when the stream was read to its end, 0 on a read error or a null file.
int32_t ReadConfigStream(GameConfig& config, FILE* file, ConfigNotes* notes = nullptr);

// Applies one line of the file (at most one buffer piece, newline included or not):
// "key : (v1, v2, v3) ; comment". Returns 1 when a known key took values, else 0.
// The line is not changed. Used by LoadConfigFile; the tests and the fuzzer call it.
int32_t ApplyConfigLine(GameConfig& config, const char* line);

// 1 when a and b have the same length and are equal letter by letter after both are
// turned to lower case; else 0 (also when either is null).
int32_t KeyEquals(const char* a, const char* b);
