// user_prefs.h — the two volumes (music, sound effects; 0..64) that persist between
// runs in the 2-byte file "data/korvane.usr": read at start-up, written at shutdown.
#pragma once

#include <cstdint>  // int32_t

constexpr int32_t USER_PREFS_SIZE = 2;  // music byte, then effects byte
constexpr int32_t USER_PREFS_MAX_VOLUME = 64;
constexpr int32_t USER_PREFS_DEFAULT_MUSIC = 32;
constexpr int32_t USER_PREFS_DEFAULT_SFX = 64;

// Reads the first two bytes of the file: music = byte 0, sfx = byte 1, each above 64
// taken as 64. *music and *sfx hold the defaults on entry and are overwritten only when
// both bytes were read. Returns 1 then, else 0 (also at once when any argument is null).
int32_t LoadUserPrefs(int32_t* music, int32_t* sfx, const char* path);

// Writes music then sfx, each limited to 0..64, as two bytes: into a temporary file
// beside path, flushed, then renamed over path (a failed save leaves the old file).
// Returns 1 when both bytes were written and the file replaced, else 0 (also when path is null).
int32_t SaveUserPrefs(int32_t music, int32_t sfx, const char* path);
