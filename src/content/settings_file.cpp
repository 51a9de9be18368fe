// settings_file.cpp — the "key = value" text of korvane.ini: which key a line sets,
// reading the values, rewriting the known lines in place, and the file edge.
#include "content/settings_file.h"

#include <cerrno>   // errno, ENOENT, EFBIG, EIO
#include <cstdio>   // FILE, fread, fclose, snprintf
#include <cstring>  // memcpy, memcmp, strlen

#include "content/file_io.h"    // OpenRegularFile, WriteFileAtomically
#include "content/languages.h"  // LANGUAGES: the codes of the language key

//----------------------------------------------------------------------------------
// Defines
//----------------------------------------------------------------------------------
namespace {

constexpr const char* KEY_NAMES[SETTINGS_KEY_COUNT] = {
    "fullscreen",
    "pad_speed",
    "language",
    "whole_pixels",
    "p1_left",
    "p1_right",
    "p1_fire",
    "p1_pad_left",
    "p1_pad_right",
    "p1_pad_fire",
    "p2_left",
    "p2_right",
    "p2_fire",
    "p2_pad_left",
    "p2_pad_right",
    "p2_pad_fire",
    "reached_space_easy",
    "reached_space_medium",
    "reached_space_hard",
    "reached_arcade_easy",
    "reached_arcade_medium",
    "reached_arcade_hard",
    "reached_own_easy",
    "reached_own_medium",
    "reached_own_hard",
    "world_scores",
};
// A key line's player, action and device (0 keyboard, 1 pad) from its number.
constexpr int32_t KEY_LINES_PER_PLAYER = 2 * GAME_KEY_ACTIONS;
int32_t IsKeyLine(int32_t key)
{
    return (key >= SETTINGS_KEY_P1_LEFT && key <= SETTINGS_KEY_P2_PAD_FIRE) ? 1 : 0;
}
int32_t KeyLinePlayer(int32_t key)
{
    return (key - SETTINGS_KEY_P1_LEFT) / KEY_LINES_PER_PLAYER;
}
int32_t KeyLineAction(int32_t key)
{
    return (key - SETTINGS_KEY_P1_LEFT) % GAME_KEY_ACTIONS;
}
int32_t KeyLineIsPad(int32_t key)
{
    return (key - SETTINGS_KEY_P1_LEFT) % KEY_LINES_PER_PLAYER >= GAME_KEY_ACTIONS ? 1 : 0;
}
int32_t IsReachedLine(int32_t key)
{
    return (key >= SETTINGS_KEY_REACHED_FIRST && key <= SETTINGS_KEY_REACHED_LAST) ? 1 : 0;
}
int32_t& ReachedOf(UserSettings& s, int32_t key)
{
    const int32_t i = key - SETTINGS_KEY_REACHED_FIRST;
    return s.reached[i / REACHED_SKILLS][i % REACHED_SKILLS];
}
int32_t ReachedOf(const UserSettings& s, int32_t key)
{
    const int32_t i = key - SETTINGS_KEY_REACHED_FIRST;
    return s.reached[i / REACHED_SKILLS][i % REACHED_SKILLS];
}
constexpr const char* LANGUAGE_AUTO = "auto";
// The words a hand-written fullscreen line may use, each followed by its value.
constexpr const char* SWITCH_WORDS[] = {"on", "1", "yes", "true", "off", "0", "no", "false"};
constexpr int32_t SWITCH_WORD_COUNT = 8;  // the first half means 1
// The first lines of a new file; the second one ends with the language codes, "auto,
// en, fr, ... or pt" (AppendNewFileHeader), and a last line for the scaling.
constexpr const char* NEW_FILE_HEADER =
    "# Korvane settings, one key = value a line; other lines are kept as they are.\n"
    "# fullscreen: on or off; pad_speed: 1 (slow) to 5 (fast); language: auto";
// The third line, after the language codes.
constexpr const char* NEW_FILE_KEYS_LINE =
    "# p1_left .. p2_fire: one or two key names (left, space, a, lctrl, kp_5 ...) or none; "
    "p1_pad_left .. p2_pad_fire: a pad button (a, b, x, y, dpad_left, lb ...) or none; "
    "reached_*: the highest level reached\n";
constexpr const char* NEW_FILE_HEADER_END =
    "# whole_pixels: on shows the picture at whole multiples only, with borders\n";

//----------------------------------------------------------------------------------
// Lines
//----------------------------------------------------------------------------------
int32_t IsBlank(char c)
{
    return (c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f') ? 1 : 0;
}

char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// 1 when bytes [p, p + n) are the word, ASCII letters in any case.
int32_t SameWord(const char* p, size_t n, const char* word)
{
    const size_t wn = strlen(word);
    if (n != wn) return 0;
    for (size_t i = 0; i < n; i++) {
        if (LowerAscii(p[i]) != word[i]) return 0;
    }
    return 1;
}

// The parts of one line (offsets into it).
struct LineParts {
    int32_t key = SETTINGS_KEY_NONE;
    size_t valueStart = 0, valueEnd = 0;  // the value, blanks trimmed
    size_t tailStart = 0;                 // a comment after the value with the blanks before it,
                                          // up to the end of the line; = length when none
};

// Splits "key = value [# comment]" and names the key; KEY_NONE for anything else.
LineParts SplitLine(const char* line, size_t length)
{
    LineParts parts;
    parts.tailStart = length;
    size_t i = 0;
    while (i < length && IsBlank(line[i])) i++;
    if (i == length || line[i] == '#' || line[i] == ';') return parts;
    size_t eq = i;
    while (eq < length && line[eq] != '=') eq++;
    if (eq == length) return parts;
    size_t keyEnd = eq;
    while (keyEnd > i && IsBlank(line[keyEnd - 1])) keyEnd--;
    for (int32_t k = 0; k < SETTINGS_KEY_COUNT; k++) {
        if (SameWord(line + i, keyEnd - i, KEY_NAMES[k])) parts.key = k;
    }
    if (parts.key == SETTINGS_KEY_NONE) return parts;

    size_t v = eq + 1;
    while (v < length && IsBlank(line[v])) v++;
    // A '#' or ';' that starts the value or follows a blank starts a comment.
    size_t end = v;
    while (end < length &&
           !((line[end] == '#' || line[end] == ';') && (end == v || IsBlank(line[end - 1]))))
        end++;
    const int32_t comment = end < length ? 1 : 0;
    while (end > v && IsBlank(line[end - 1])) end--;
    parts.valueStart = v;
    parts.valueEnd = end;
    parts.tailStart = comment ? end : length;
    return parts;
}

// Reads a key's value text (n bytes) into s; 1 when it is a value of that key. A key
// line takes the names it knows and ignores the others; it is valid when it knew one.
int32_t ParseValue(int32_t key, const char* p, size_t n, UserSettings& s)
{
    if (IsKeyLine(key)) {
        const int32_t player = KeyLinePlayer(key), action = KeyLineAction(key);
        PlayerKeys& keys = s.keys.players[player];
        if (SameWord(p, n, GAME_KEY_NONE_NAME)) {
            keys.buttons[action] = KeyLineIsPad(key) ? 0 : keys.buttons[action];
            for (int32_t k = 0; k < GAME_KEYS_PER_ACTION && !KeyLineIsPad(key); k++)
                keys.keys[action][k] = 0;
            return 1;
        }
        int32_t found[GAME_KEYS_PER_ACTION] = {};
        int32_t count = 0;
        const int32_t pad = KeyLineIsPad(key);
        const int32_t most = pad ? 1 : GAME_KEYS_PER_ACTION;
        size_t i = 0;
        while (i < n && count < most) {
            while (i < n && (IsBlank(p[i]) || p[i] == ',')) i++;
            size_t end = i;
            while (end < n && !IsBlank(p[end]) && p[end] != ',') end++;
            int32_t code =
                pad ? GameButtonFromName(p + i, end - i) : GameKeyFromName(p + i, end - i);
            if (!(pad ? GameButtonBindable(code) : GameKeyBindable(code))) code = 0;
            int32_t twice = 0;
            for (int32_t k = 0; k < count; k++) twice |= found[k] == code;
            if (code != 0 && !twice) found[count++] = code;
            i = end;
        }
        if (count == 0) return 0;
        if (pad) {
            keys.buttons[action] = found[0];
        } else {
            for (int32_t k = 0; k < GAME_KEYS_PER_ACTION; k++) keys.keys[action][k] = found[k];
        }
        return 1;
    }
    if (IsReachedLine(key)) {
        if (n < 1 || n > 2) return 0;
        int32_t v = 0;
        for (size_t i = 0; i < n; i++) {
            if (p[i] < '0' || p[i] > '9') return 0;
            v = v * 10 + (p[i] - '0');
        }
        if (v < 1 || v > REACHED_LEVEL_MAX) return 0;
        ReachedOf(s, key) = v;
        return 1;
    }
    switch (key) {
    case SETTINGS_KEY_FULLSCREEN:
    case SETTINGS_KEY_WHOLE_PIXELS:
    case SETTINGS_KEY_WORLD_SCORES:
        for (int32_t w = 0; w < SWITCH_WORD_COUNT; w++) {
            if (!SameWord(p, n, SWITCH_WORDS[w])) continue;
            int32_t& value = key == SETTINGS_KEY_FULLSCREEN     ? s.fullscreen
                             : key == SETTINGS_KEY_WHOLE_PIXELS ? s.wholePixels
                                                                : s.worldScores;
            value = w < SWITCH_WORD_COUNT / 2 ? 1 : 0;
            return 1;
        }
        return 0;
    case SETTINGS_KEY_PAD_SPEED:
        if (!(n == 1 && p[0] >= '1' && p[0] <= '5')) return 0;
        s.padSpeed = p[0] - '0';
        return 1;
    case SETTINGS_KEY_LANGUAGE:
        if (SameWord(p, n, LANGUAGE_AUTO)) {
            s.language = SETTINGS_LANGUAGE_AUTOMATIC;
            return 1;
        }
        for (const LanguageEntry& l : LANGUAGES) {
            if (!SameWord(p, n, l.code)) continue;
            s.language = l.number;
            return 1;
        }
        return 0;
    default: return 0;
    }
}

// The value a save writes for a key (into room, for the values made of names);
// out-of-range settings are written as the default.
const char* ValueText(const UserSettings& s, int32_t key, char* room, size_t roomSize)
{
    static constexpr const char* SPEEDS[] = {"1", "2", "3", "4", "5"};
    if (IsKeyLine(key)) {
        // An action left without a key (or button) is written as such.
        const PlayerKeys& keys = s.keys.players[KeyLinePlayer(key)];
        const int32_t action = KeyLineAction(key);
        snprintf(room, roomSize, "%s", GAME_KEY_NONE_NAME);
        if (KeyLineIsPad(key)) {
            const char* name = GameButtonName(keys.buttons[action]);
            if (name != nullptr) snprintf(room, roomSize, "%s", name);
            return room;
        }
        size_t len = 0;
        for (int32_t k = 0; k < GAME_KEYS_PER_ACTION; k++) {
            const char* name = GameKeyName(keys.keys[action][k]);
            if (name == nullptr) continue;
            const int got = snprintf(room + len, roomSize - len, "%s%s", len > 0 ? " " : "", name);
            if (got > 0) len += (size_t)got;
            if (len >= roomSize) len = roomSize - 1;
        }
        return room;
    }
    if (IsReachedLine(key)) {
        int32_t v = ReachedOf(s, key);
        if (v < 1 || v > REACHED_LEVEL_MAX) v = 1;
        snprintf(room, roomSize, "%d", (int)v);
        return room;
    }
    switch (key) {
    case SETTINGS_KEY_FULLSCREEN: return s.fullscreen ? "on" : "off";
    case SETTINGS_KEY_WHOLE_PIXELS: return s.wholePixels ? "on" : "off";
    case SETTINGS_KEY_WORLD_SCORES: return s.worldScores ? "on" : "off";
    case SETTINGS_KEY_PAD_SPEED:
        return (s.padSpeed >= 1 && s.padSpeed <= 5) ? SPEEDS[s.padSpeed - 1] : "3";
    case SETTINGS_KEY_LANGUAGE:
        return (s.language >= 0 && s.language < LANGUAGE_COUNT) ? LANGUAGES[s.language].code
                                                                : LANGUAGE_AUTO;
    default: return "";
    }
}

// 1 when a save adds the key's line to a text that lacks it: the first four always,
// a binding or a level reached only when it is not the default, world scores once on.
int32_t AddedWhenMissing(const UserSettings& s, int32_t key)
{
    static const UserSettings defaults;
    if (IsKeyLine(key)) {
        return SameBinding(s.keys, defaults.keys, KeyLinePlayer(key), KeyLineAction(key)) ? 0 : 1;
    }
    if (IsReachedLine(key)) return ReachedOf(s, key) > 1 ? 1 : 0;
    // A switch the player never turned on stays out of the file (old files unchanged).
    if (key == SETTINGS_KEY_WORLD_SCORES) return s.worldScores ? 1 : 0;
    return 1;
}

// Calls visit(line, length, ending) for each line of the text; ending is the number of
// bytes of its end ("\n", "\r\n", or none for a last line without one).
template <typename Visit>
void ForEachLine(const char* text, size_t length, Visit visit)
{
    size_t start = 0;
    while (start < length) {
        size_t nl = start;
        while (nl < length && text[nl] != '\n') nl++;
        size_t end = nl;
        size_t ending = 0;
        if (nl < length) {
            ending = 1;
            if (end > start && text[end - 1] == '\r') {
                end--;
                ending = 2;
            }
        }
        visit(text + start, end - start, ending);
        start = end + ending;
    }
}

// Appends n bytes to out (cap bytes, *len used); 0 when they do not fit.
int32_t Append(char* out, size_t cap, size_t* len, const char* bytes, size_t n)
{
    if (n > cap - *len) return 0;
    if (n > 0) memcpy(out + *len, bytes, n);
    *len += n;
    return 1;
}

// The comment lines that open a new file, the language codes listed from the table.
int32_t AppendNewFileHeader(char* out, size_t cap, size_t* len)
{
    int32_t ok = Append(out, cap, len, NEW_FILE_HEADER, strlen(NEW_FILE_HEADER));
    for (int32_t l = 0; l < LANGUAGE_COUNT && ok; l++) {
        const char* between = l + 1 < LANGUAGE_COUNT ? ", " : " or ";
        ok = Append(out, cap, len, between, strlen(between)) &&
             Append(out, cap, len, LANGUAGES[l].code, strlen(LANGUAGES[l].code));
    }
    return ok && Append(out, cap, len, "\n", 1) &&
           Append(out, cap, len, NEW_FILE_KEYS_LINE, strlen(NEW_FILE_KEYS_LINE)) &&
           Append(out, cap, len, NEW_FILE_HEADER_END, strlen(NEW_FILE_HEADER_END));
}

int32_t AppendKeyLine(char* out, size_t cap, size_t* len, const UserSettings& s, int32_t key)
{
    char room[64];
    const char* value = ValueText(s, key, room, sizeof room);
    return Append(out, cap, len, KEY_NAMES[key], strlen(KEY_NAMES[key])) &&
           Append(out, cap, len, " = ", 3) && Append(out, cap, len, value, strlen(value));
}

}  // namespace

//----------------------------------------------------------------------------------
// Text
//----------------------------------------------------------------------------------
int32_t SettingsLineKey(const char* line, size_t length, int32_t* valid)
{
    if (valid != nullptr) *valid = 0;
    if (line == nullptr) return SETTINGS_KEY_NONE;
    const LineParts parts = SplitLine(line, length);
    if (parts.key == SETTINGS_KEY_NONE) return SETTINGS_KEY_NONE;
    UserSettings scratch;
    const int32_t ok =
        ParseValue(parts.key, line + parts.valueStart, parts.valueEnd - parts.valueStart, scratch);
    if (valid != nullptr) *valid = ok;
    return parts.key;
}

std::vector<std::string> SettingsTextValues(const char* text, size_t length, const char* key)
{
    std::vector<std::string> found;
    size_t at = 0;
    while (text != nullptr && at < length) {
        size_t end = at;
        while (end < length && text[end] != '\n') end++;
        std::string line(text + at, end - at);
        at = end + 1;
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#' || line[first] == ';') continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string name = line.substr(first, eq - first);
        name.erase(name.find_last_not_of(" \t") + 1);
        for (char& c : name) c = (char)((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
        if (name != key) continue;
        std::string value = line.substr(eq + 1);
        const size_t v = value.find_first_not_of(" \t");
        if (v == std::string::npos) continue;
        value = value.substr(v);
        const size_t stop = value.find_first_of(" \t\r#;");
        if (stop != std::string::npos) value.erase(stop);
        if (!value.empty()) found.push_back(value);
    }
    return found;
}

int32_t ReadSettingsText(const char* text, size_t length, UserSettings& settings)
{
    if (text == nullptr) return 0;
    int32_t read = 0;
    ForEachLine(text, length, [&](const char* line, size_t n, size_t) {
        const LineParts parts = SplitLine(line, n);
        if (parts.key == SETTINGS_KEY_NONE) return;
        if (ParseValue(parts.key, line + parts.valueStart, parts.valueEnd - parts.valueStart,
                       settings))
            read++;
    });
    KeepGameKeysDistinct(settings.keys);
    return read;
}

size_t WriteSettingsText(const char* old, size_t oldLength, const UserSettings& settings, char* out,
                         size_t cap)
{
    if (out == nullptr || (old == nullptr && oldLength > 0)) return 0;
    size_t len = 0;
    int32_t ok = 1;
    int32_t present[SETTINGS_KEY_COUNT] = {};
    if (oldLength == 0) ok = AppendNewFileHeader(out, cap, &len);
    if (oldLength > 0) {
        ForEachLine(old, oldLength, [&](const char* line, size_t n, size_t ending) {
            if (!ok) return;
            const LineParts parts = SplitLine(line, n);
            if (parts.key == SETTINGS_KEY_NONE) {
                ok = Append(out, cap, &len, line, n + ending);
                return;
            }
            present[parts.key] = 1;
            ok = AppendKeyLine(out, cap, &len, settings, parts.key);
            // The comment keeps a blank before it, so that it is read as one again.
            if (ok && parts.tailStart < n) {
                if (!IsBlank(line[parts.tailStart])) ok = Append(out, cap, &len, " ", 1);
                if (ok) ok = Append(out, cap, &len, line + parts.tailStart, n - parts.tailStart);
            }
            if (ok) ok = Append(out, cap, &len, line + n, ending);
        });
    }
    for (int32_t k = 0; k < SETTINGS_KEY_COUNT && ok; k++) {
        if (present[k] || !AddedWhenMissing(settings, k)) continue;
        if (len > 0 && out[len - 1] != '\n') ok = Append(out, cap, &len, "\n", 1);
        if (ok) ok = AppendKeyLine(out, cap, &len, settings, k);
        if (ok) ok = Append(out, cap, &len, "\n", 1);
    }
    return ok ? len : 0;
}

//----------------------------------------------------------------------------------
// File
//----------------------------------------------------------------------------------
// The file's bytes into file.text: 1 when read; 0 with errno ENOENT when nothing is
// there, EFBIG when it is larger than SETTINGS_FILE_MAX (file.tooLarge), another errno
// when it cannot be read.
static int32_t ReadSettingsBytes(const char* path, SettingsFile& file)
{
    file.length = 0;
    file.tooLarge = 0;
    file.onDisk = 0;
    FILE* f = OpenRegularFile(path, "rb");
    if (f == nullptr) return 0;
    // One byte more than the room: a file that fills it is too large.
    char extra = 0;
    const size_t got = fread(file.text, 1, SETTINGS_FILE_MAX, f);
    const size_t more = got == SETTINGS_FILE_MAX ? fread(&extra, 1, 1, f) : 0;
    const int32_t failed = ferror(f) ? 1 : 0;
    fclose(f);
    if (more > 0) {
        file.tooLarge = 1;
        errno = EFBIG;
        return 0;
    }
    if (failed) {
        errno = EIO;
        return 0;
    }
    file.length = got;
    file.onDisk = 1;
    return 1;
}

int32_t LoadSettingsFile(const char* path, UserSettings& settings, SettingsFile& file)
{
    const int32_t read = ReadSettingsBytes(path, file);
    if (read) ReadSettingsText(file.text, file.length, settings);
    file.loaded = settings;
    return read;
}

UserSettings MergeSettings(const UserSettings& loaded, const UserSettings& mine,
                           const UserSettings& disk)
{
    UserSettings out = disk;
    if (mine.fullscreen != loaded.fullscreen) out.fullscreen = mine.fullscreen;
    if (mine.padSpeed != loaded.padSpeed) out.padSpeed = mine.padSpeed;
    if (mine.language != loaded.language) out.language = mine.language;
    if (mine.wholePixels != loaded.wholePixels) out.wholePixels = mine.wholePixels;
    // A key this copy bound wins over the other copy's use of it.
    for (int32_t p = 0; p < GAME_KEY_PLAYERS; p++) {
        for (int32_t a = 0; a < GAME_KEY_ACTIONS; a++) {
            if (SameBinding(mine.keys, loaded.keys, p, a)) continue;
            out.keys.players[p].buttons[a] = mine.keys.players[p].buttons[a];
            for (int32_t k = 0; k < GAME_KEYS_PER_ACTION; k++)
                out.keys.players[p].keys[a][k] = mine.keys.players[p].keys[a][k];
            TakeGameKeysFromOthers(out.keys, p, a);
        }
    }
    KeepGameKeysDistinct(out.keys);
    for (int32_t w = 0; w < REACHED_WORLDS; w++) {
        for (int32_t k = 0; k < REACHED_SKILLS; k++) {
            if (mine.reached[w][k] > out.reached[w][k]) out.reached[w][k] = mine.reached[w][k];
        }
    }
    if (mine.worldScores != loaded.worldScores) out.worldScores = mine.worldScores;
    return out;
}

int32_t SaveSettingsFile(const char* path, const UserSettings& settings, SettingsFile& file)
{
    if (path == nullptr || file.tooLarge) return 0;
    // The text as it is on disk now (another copy of the game, or the player's editor,
    // may have changed it since): only the game's keys get this copy's values.
    FolderLock lock = LockFolderOf(path);
    if (!ReadSettingsBytes(path, file) && errno != ENOENT) {
        const int reason = errno;
        UnlockFolder(lock);
        errno = reason;
        return 0;  // a file this copy cannot read is not written over
    }
    UserSettings disk = file.loaded;
    if (file.onDisk) {
        disk = UserSettings{};
        ReadSettingsText(file.text, file.length, disk);
    }
    const UserSettings merged = MergeSettings(file.loaded, settings, disk);
    int32_t ok = 1;
    const size_t n =
        WriteSettingsText(file.text, file.length, merged, file.scratch, sizeof file.scratch);
    if (n == 0) {
        ok = 0;
    } else if (!(file.onDisk && n == file.length && memcmp(file.scratch, file.text, n) == 0)) {
        ok = WriteFileAtomically(path, file.scratch, n) ? 1 : 0;
        if (ok) {
            memcpy(file.text, file.scratch, n);
            file.length = n;
            file.onDisk = 1;
        }
    }
    if (ok) file.loaded = merged;
    const int reason = errno;
    UnlockFolder(lock);
    errno = reason;
    return ok;
}
