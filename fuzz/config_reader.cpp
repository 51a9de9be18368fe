// config_reader.cpp — fuzzes the configuration reader: any bytes as a file, and every
// line piece on its own (a line that takes no values must change nothing).
#include <cstring>  // memcmp

#include "content/config.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GameConfig config;
    SetConfigDefaults(&config);
    FUZZ_CHECK(LoadConfigFile(&config, FuzzScratchFile(data, size)) == 1);

    // Pieces as the reader makes them, each applied to a copy of the defaults.
    char piece[CONFIG_LINE_BUFFER];
    size_t i = 0;
    while (i < size) {
        size_t n = 0;
        while (i < size && n < CONFIG_LINE_BUFFER - 1) {
            char c = static_cast<char>(data[i++]);
            piece[n++] = c;
            if (c == '\n') break;
        }
        piece[n] = '\0';
        GameConfig before, after;
        int32_t applied = ApplyConfigLine(after, piece);
        FUZZ_CHECK(applied == 0 || applied == 1);
        if (!applied) FUZZ_CHECK(memcmp(&before, &after, sizeof before) == 0);
    }
    return 0;
}
