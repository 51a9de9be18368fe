// settings_file.cpp — fuzzes the korvane.ini reader with any bytes, through the file
// edge, and what a save makes of them: the saved text has one line for every line of
// the input, and every line that sets no known key is copied byte for byte; reading
// the saved text gives what was read (the players' keys and the levels reached too);
// saving it again gives the same bytes.
#include "content/settings_file.h"
#include "content/languages.h"  // LANGUAGE_COUNT

#include <cstring>  // memcmp

#include "fuzz_util.h"

namespace {

// The line of text starting at offset *at, up to its '\n' (a '\r' before it stays in
// the line: a last line "x\r" gains its '\n' when keys are added after it), and the
// offset after it; 0 when no line is left.
int32_t NextLine(const char* text, size_t length, size_t* at, size_t* lineLength, size_t* next)
{
    if (*at >= length) return 0;
    size_t nl = *at;
    while (nl < length && text[nl] != '\n') nl++;
    *lineLength = nl - *at;
    *next = nl < length ? nl + 1 : length;
    return 1;
}

SettingsFile file;
char again[SETTINGS_FILE_MAX];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > SETTINGS_FILE_MAX) return 0;
    UserSettings read;
    FUZZ_CHECK(LoadSettingsFile(FuzzScratchFile(data, size), read, file) == 1);
    FUZZ_CHECK(file.length == size && memcmp(file.text, data, size) == 0);
    FUZZ_CHECK(read.fullscreen == 0 || read.fullscreen == 1);
    FUZZ_CHECK(read.padSpeed >= 1 && read.padSpeed <= 5);
    FUZZ_CHECK(read.language >= SETTINGS_LANGUAGE_AUTOMATIC && read.language < LANGUAGE_COUNT);

    const char* in = reinterpret_cast<const char*>(data);
    const size_t n = WriteSettingsText(in, size, read, file.scratch, sizeof file.scratch);
    if (n == 0) return 0;  // only when many short lines of a key grew past the room
    const char* out = file.scratch;

    // Line for line: a line without a known key is the same bytes in the saved text.
    size_t a = 0, b = 0, aLen = 0, bLen = 0, aNext = 0, bNext = 0;
    while (NextLine(in, size, &a, &aLen, &aNext)) {
        FUZZ_CHECK(NextLine(out, n, &b, &bLen, &bNext));
        const int32_t key = SettingsLineKey(in + a, aLen);
        FUZZ_CHECK(SettingsLineKey(out + b, bLen) == key);
        if (key == SETTINGS_KEY_NONE)
            FUZZ_CHECK(aLen == bLen && memcmp(in + a, out + b, aLen) == 0);
        a = aNext;
        b = bNext;
    }

    // Every key must be read again from the text: the first three always have their line,
    // the players' keys and the levels reached one when they are not the defaults (back
    // starts from the defaults there).
    UserSettings back;
    back.fullscreen = 1 - read.fullscreen;
    back.padSpeed = read.padSpeed == 1 ? 2 : 1;
    back.language = read.language == 0 ? 1 : 0;
    FUZZ_CHECK(ReadSettingsText(out, n, back) >= SETTINGS_KEY_LANGUAGE + 1);
    FUZZ_CHECK(back.fullscreen == read.fullscreen && back.padSpeed == read.padSpeed &&
               back.language == read.language);
    FUZZ_CHECK(SameGameKeys(back.keys, read.keys));
    FUZZ_CHECK(memcmp(back.reached, read.reached, sizeof back.reached) == 0);
    for (const auto& world : read.reached)
        for (int32_t level : world) FUZZ_CHECK(level >= 1 && level <= REACHED_LEVEL_MAX);

    const size_t m = WriteSettingsText(out, n, read, again, sizeof again);
    FUZZ_CHECK(m == n && memcmp(again, out, n) == 0);
    return 0;
}
