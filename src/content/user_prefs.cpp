// user_prefs.cpp — reading and writing the two volumes of "data/korvane.usr".
#include "content/user_prefs.h"

#include <cstdint>  // uint8_t
#include <cstdio>   // FILE, fread, fclose

#include "content/file_io.h"  // OpenRegularFile, WriteFileAtomically

// Loading and saving share one layout, music byte then effects byte, and both cap at 64, so a
// saved pair reads back as the clamped values.
int32_t LoadUserPrefs(int32_t* music, int32_t* sfx, const char* path)
{
    if (music == nullptr || sfx == nullptr || path == nullptr) return 0;
    FILE* file = OpenRegularFile(path, "rb");
    if (file == nullptr) return 0;
    uint8_t bytes[USER_PREFS_SIZE];
    size_t got = fread(bytes, 1, sizeof bytes, file);
    fclose(file);
    // A one-byte file stops here, before either output is assigned, so the caller's two values
    // survive together.
    if (got < sizeof bytes) return 0;
    *music = bytes[0] <= USER_PREFS_MAX_VOLUME ? bytes[0] : USER_PREFS_MAX_VOLUME;
    *sfx = bytes[1] <= USER_PREFS_MAX_VOLUME ? bytes[1] : USER_PREFS_MAX_VOLUME;
    return 1;
}

// Clamps before narrowing: a bare cast would turn 256 into 0, and -1 into 255, which LoadUserPrefs
// would read as 64.
static uint8_t VolumeByte(int32_t volume)
{
    if (volume < 0) return 0;
    if (volume > USER_PREFS_MAX_VOLUME) return USER_PREFS_MAX_VOLUME;
    return static_cast<uint8_t>(volume);
}

int32_t SaveUserPrefs(int32_t music, int32_t sfx, const char* path)
{
    if (path == nullptr) return 0;
    const uint8_t bytes[USER_PREFS_SIZE] = {VolumeByte(music), VolumeByte(sfx)};
    return WriteFileAtomically(path, bytes, sizeof bytes);
}
