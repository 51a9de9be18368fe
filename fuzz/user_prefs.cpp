// user_prefs.cpp — fuzzes the preferences reader: any bytes as the file.
#include "content/user_prefs.h"

#include "fuzz_util.h"

// Gives LoadUserPrefs arbitrary bytes as its file and checks its result and both volumes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int32_t music = USER_PREFS_DEFAULT_MUSIC, sfx = USER_PREFS_DEFAULT_SFX;
    const int32_t ok = LoadUserPrefs(&music, &sfx, FuzzScratchFile(data, size));
    // Length alone decides: one byte must give 0, two or more 1, whatever they hold.
    FUZZ_CHECK(ok == (size >= 2 ? 1 : 0));
    FUZZ_CHECK(music >= 0 && music <= USER_PREFS_MAX_VOLUME);
    FUZZ_CHECK(sfx >= 0 && sfx <= USER_PREFS_MAX_VOLUME);
    if (!ok) FUZZ_CHECK(music == USER_PREFS_DEFAULT_MUSIC && sfx == USER_PREFS_DEFAULT_SFX);
    return 0;
}
