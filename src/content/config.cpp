// config.cpp — defaults and the line reader of the configuration file.
#include "content/config.h"

#include <cctype>   // isspace, tolower
#include <cerrno>   // errno, ERANGE
#include <climits>  // INT32_MAX, INT32_MIN
#include <cstdarg>  // va_list: the notes
#include <cstdio>   // FILE, fgets, fclose, ferror
#include <cstdlib>  // strtol
#include <cstring>  // strlen, memcpy

#include "content/file_io.h"  // OpenRegularFile

void SetConfigDefaults(GameConfig* config)
{
    if (config == nullptr) return;
    *config = GameConfig{};
}

int32_t KeyEquals(const char* a, const char* b)
{
    if (a == nullptr || b == nullptr) return 0;
    for (;; ++a, ++b) {
        int ca = tolower(static_cast<unsigned char>(*a));
        int cb = tolower(static_cast<unsigned char>(*b));
        if (ca != cb) return 0;
        if (ca == 0) return 1;
    }
}

static int IsBlank(char c)
{
    return isspace(static_cast<unsigned char>(c)) != 0;
}

// Reads up to three decimal values of a list that starts just after its "(". Values
// beyond the range of int32 saturate.
static int32_t ReadValues(const char* p, int32_t v[3])
{
    int32_t n = 0;
    while (*p != '\0' && *p != ')' && n < 3) {
        while (*p == ' ' || *p == '\t' || *p == ',') ++p;
        if (*p == ')' || *p == '\0') break;
        char* end = nullptr;
        errno = 0;
        long value = strtol(p, &end, 10);
        if (end == p) {
            ++p;  // neither a separator nor a number: skipped
            continue;
        }
        if (value > INT32_MAX) value = INT32_MAX;
        if (value < INT32_MIN) value = INT32_MIN;
        v[n++] = static_cast<int32_t>(value);
        p = end;
    }
    return n;
}

int32_t ApplyConfigLine(GameConfig& config, const char* line)
{
    if (line == nullptr) return 0;
    char text[CONFIG_LINE_BUFFER];
    size_t len = strlen(line);
    if (len >= sizeof text) len = sizeof text - 1;
    memcpy(text, line, len);
    text[len] = '\0';

    // Comment, then the key before the first colon.
    for (char* c = text; *c != '\0'; ++c) {
        if (*c == ';') {
            *c = '\0';
            break;
        }
    }
    char* colon = text;
    while (*colon != '\0' && *colon != ':') ++colon;
    if (*colon != ':') return 0;
    *colon = '\0';

    char* key = text;
    while (IsBlank(*key)) ++key;
    char* keyEnd = colon;
    while (keyEnd > key && IsBlank(keyEnd[-1])) --keyEnd;
    *keyEnd = '\0';
    if (*key == '\0') return 0;

    const char* value = colon + 1;
    while (IsBlank(*value)) ++value;
    if (*value != '(') return 0;

    int32_t v[3] = {0, 0, 0};
    int32_t n = ReadValues(value + 1, v);
    if (n == 0) return 0;

    // One-value keys take the first value.
    if (KeyEquals(key, "extra_life")) {
        config.extra_life = v[0];
        return 1;
    }
    if (KeyEquals(key, "mouse_speed")) {
        config.mouse_speed = v[0];
        return 1;
    }
    if (KeyEquals(key, "nbs_life")) {
        // The file counts the life in play; the record keeps the spare lives. Computed
        // in 64 bits so that INT32_MIN does not overflow.
        int64_t lives = static_cast<int64_t>(v[0]) - 1;
        config.startLives = lives < INT32_MIN ? INT32_MIN : static_cast<int32_t>(lives);
        return 1;
    }
    if (KeyEquals(key, "start_level")) {
        config.start_level = v[0];
        return 1;
    }
    if (KeyEquals(key, "freq_change_speed")) {
        config.freq_change_speed = v[0];
        return 1;
    }

    // Three-value keys need all three.
    int32_t* triple = nullptr;
    if (KeyEquals(key, "time_between_option"))
        triple = config.time_between_option;
    else if (KeyEquals(key, "freq_create_monster"))
        triple = config.freq_create_monster;
    else if (KeyEquals(key, "start_speed"))
        triple = config.start_speed;
    else if (KeyEquals(key, "nbs_change_speed_level"))
        triple = config.nbs_change_speed_level;
    else {
        for (int i = 0; i < CONFIG_OPTION_COUNT; ++i) {
            if (KeyEquals(key, OPTION_CATALOGUE[i].configKey)) {
                triple = config.freq_option[i];
                break;
            }
        }
    }
    if (triple == nullptr || n != 3) return 0;
    triple[0] = v[0];
    triple[1] = v[1];
    triple[2] = v[2];
    return 1;
}

// 1 for a line that says nothing: blanks, or a comment after them.
static int32_t IsEmptyLine(const char* line)
{
    while (IsBlank(*line) || *line == '\r' || *line == '\n') ++line;
    return (*line == '\0' || *line == ';') ? 1 : 0;
}

__attribute__((format(printf, 2, 3))) static void Note(ConfigNotes* notes, const char* format, ...)
{
    if (notes == nullptr) return;
    if (notes->count >= CONFIG_NOTES_MAX) {
        notes->more++;
        return;
    }
    va_list args;
    va_start(args, format);
    vsnprintf(notes->lines[notes->count++], CONFIG_NOTE_CHARS, format, args);
    va_end(args);
}

int32_t ReadConfigStream(GameConfig& config, FILE* file, ConfigNotes* notes)
{
    if (file == nullptr) return 0;
    // fgets hands over at most 511 characters at a time: a longer line arrives in
    // pieces, each handled as a line of its own.
    char line[CONFIG_LINE_BUFFER];
    int32_t number = 0;
    int32_t startLives = config.startLives;
    while (fgets(line, sizeof line, file) != nullptr) {
        number++;
        if (ApplyConfigLine(config, line) || IsEmptyLine(line)) {
            // nbs_life 1 would be a game without a spare life, which 0 in the record
            // cannot say (0 or less asks for the built-in lives).
            if (config.startLives == 0 && startLives != 0) {
                Note(notes,
                     "korvane.cfg line %d: nbs_life 1 is not possible (a game has at least one "
                     "spare "
                     "life): the built-in %d lives",
                     static_cast<int>(number), static_cast<int>(GameConfig{}.startLives + 1));
            }
            startLives = config.startLives;
            continue;
        }
        size_t n = strlen(line);
        while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = '\0';
        Note(notes,
             "korvane.cfg line %d: not used (an unknown key, or values that do not read): %.80s",
             static_cast<int>(number), line);
    }
    return ferror(file) == 0 ? 1 : 0;
}

int32_t LoadConfigFile(GameConfig* config, const char* path, ConfigNotes* notes)
{
    if (config == nullptr || path == nullptr) return 0;
    FILE* file = OpenRegularFile(path, "r");
    if (file == nullptr) return 0;
    int32_t readToEnd = ReadConfigStream(*config, file, notes);
    fclose(file);
    return readToEnd;
}
