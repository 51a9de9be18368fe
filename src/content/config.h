// config.h — GameConfig, the tuning values of the game (lives, extra-life score,
// ball speeds, speed-up timing, option drop weights, option spacing, monster
// frequency), their built-in defaults and the reader of the hand-written text file
// "data/korvane.cfg". Start-up fills one GameConfig; each new game copies it.
#pragma once

#include <cstdint>  // int32_t
#include <cstdio>   // FILE

#include "content/option_catalogue.h"  // OPTION_CATALOGUE: the option keys and default weights

// Number of option drop-weight keys, one per option number.
constexpr int CONFIG_OPTION_COUNT = OPTION_COUNT;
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
    // The defaults are the option catalogue's weights, copied in by the constructor.
    int32_t freq_option[CONFIG_OPTION_COUNT][CONFIG_SKILLS] = {};
    int32_t freq_create_monster[CONFIG_SKILLS] = {600, 500, 300};  // frames between monsters
    int32_t start_speed[CONFIG_SKILLS] = {2, 3, 4};             // ball speed at level 1, px/frame
    int32_t nbs_change_speed_level[CONFIG_SKILLS] = {3, 4, 4};  // ball-speed steps over a world

    constexpr GameConfig()
    {
        for (int o = 0; o < CONFIG_OPTION_COUNT; ++o)
            for (int k = 0; k < CONFIG_SKILLS; ++k)
                freq_option[o][k] = OPTION_CATALOGUE[o].weights[k];
    }
};
static_assert(CONFIG_SKILLS == OPTION_WEIGHT_SKILLS, "a weight per skill level");

// Fills config with the built-in defaults. Does nothing when config is null.
void SetConfigDefaults(GameConfig* config);

// What the reader could not use, for the log: each line that is neither blank nor a
// comment and changed nothing (an unknown key, values it cannot read), and a value the
// game cannot honour ("nbs_life : (1)"), as "korvane.cfg line N: ...".
constexpr int32_t CONFIG_NOTES_MAX = 8;  // lines kept; the rest only counted
constexpr int32_t CONFIG_NOTE_CHARS = 160;
struct ConfigNotes {
    int32_t count = 0;  // notes kept in lines
    int32_t more = 0;   // notes beyond CONFIG_NOTES_MAX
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
