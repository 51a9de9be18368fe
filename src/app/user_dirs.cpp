// user_dirs.cpp — the decision where the player's files live, the parser of
// user-dirs.dirs, mkdir -p, and the start-up edge that feeds them from the machine.
#include "app/user_dirs.h"

#include <sys/stat.h>  // stat, mkdir, S_ISDIR, S_ISREG
#include <unistd.h>    // access, W_OK, X_OK

#include <cerrno>   // errno, EEXIST
#include <cstdio>   // FILE, fread, fclose, snprintf
#include <cstdlib>  // getenv
#include <cstring>  // strlen, memcpy

#include "content/file_io.h"  // OpenRegularFile

//----------------------------------------------------------------------------------
// Defines
//----------------------------------------------------------------------------------
// Bytes kept free after the GIF folder for "/kv_YYYYMMDD_HHMMSS.gif" and its NUL.
constexpr size_t GIF_NAME_ROOM = 32;
constexpr const char* PICTURES_KEY = "XDG_PICTURES_DIR";
constexpr const char* HOME_WORD = "$HOME";

//----------------------------------------------------------------------------------
// Paths
//----------------------------------------------------------------------------------
int32_t IsAbsolutePath(const char* path)
{
    return (path != nullptr && path[0] == '/') ? 1 : 0;
}

int32_t JoinPath(char* out, size_t cap, const char* a, const char* b)
{
    if (out == nullptr || cap == 0) return 0;
    out[0] = '\0';
    if (a == nullptr || b == nullptr) return 0;
    size_t la = strlen(a);
    // "/home/u/" + "x" is "/home/u/x", but "/" + "x" keeps its one slash.
    while (la > 1 && a[la - 1] == '/') la--;
    const size_t lb = strlen(b);
    const int32_t slash = (la > 0 && lb > 0 && a[la - 1] != '/') ? 1 : 0;
    const size_t total = la + static_cast<size_t>(slash) + lb;
    if (total + 1 > cap) return 0;
    memcpy(out, a, la);
    if (slash) out[la] = '/';
    memcpy(out + la + slash, b, lb);
    out[total] = '\0';
    return 1;
}

int32_t UserDirsFilePath(char* out, size_t cap, const char* home, const char* xdgConfigHome)
{
    if (IsAbsolutePath(xdgConfigHome)) return JoinPath(out, cap, xdgConfigHome, "user-dirs.dirs");
    if (IsAbsolutePath(home)) return JoinPath(out, cap, home, ".config/user-dirs.dirs");
    if (out != nullptr && cap > 0) out[0] = '\0';
    return 0;
}

//----------------------------------------------------------------------------------
// user-dirs.dirs
//----------------------------------------------------------------------------------
namespace {

// One line [p, end) of the file. Returns 1 with out filled when it is a valid
// XDG_PICTURES_DIR line.
int32_t ParsePicturesLine(char* out, size_t cap, const char* p, const char* end, const char* home)
{
    auto skipBlanks = [&]() {
        while (p < end && (*p == ' ' || *p == '\t')) p++;
    };
    skipBlanks();
    const size_t keyLength = strlen(PICTURES_KEY);
    if (static_cast<size_t>(end - p) < keyLength || memcmp(p, PICTURES_KEY, keyLength) != 0)
        return 0;
    p += keyLength;
    skipBlanks();
    if (p >= end || *p != '=') return 0;
    p++;
    skipBlanks();
    if (p >= end || *p != '"') return 0;
    p++;

    // The value starts with "$HOME" (then "/" or the closing quote) or with "/".
    size_t used = 0;
    const size_t homeWordLength = strlen(HOME_WORD);
    if (static_cast<size_t>(end - p) >= homeWordLength &&
        memcmp(p, HOME_WORD, homeWordLength) == 0 && p + homeWordLength < end &&
        (p[homeWordLength] == '/' || p[homeWordLength] == '"')) {
        if (!IsAbsolutePath(home)) return 0;
        size_t lh = strlen(home);
        while (lh > 1 && home[lh - 1] == '/') lh--;
        if (lh + 1 > cap) return 0;
        memcpy(out, home, lh);
        used = lh;
        p += homeWordLength;
        // "/" as HOME already ends with the slash that the rest begins with.
        if (used == 1 && p < end && *p == '/') p++;
    } else if (p >= end || *p != '/') {
        return 0;  // a relative path: not allowed
    }

    // Copy up to the closing quote; a backslash takes the next character as it is.
    while (p < end && *p != '"') {
        if (*p == '\\') {
            p++;
            if (p >= end) return 0;
        }
        if (*p == '\0' || used + 2 > cap) return 0;
        out[used++] = *p++;
    }
    if (p >= end) return 0;  // no closing quote on this line
    out[used] = '\0';
    return used > 0 ? 1 : 0;
}

}  // namespace

int32_t ParsePicturesDir(char* out, size_t cap, const char* text, size_t length, const char* home)
{
    if (out == nullptr || cap == 0) return 0;
    out[0] = '\0';
    if (text == nullptr) return 0;
    char candidate[USER_PATH_MAX];
    const size_t candidateCap = cap < sizeof candidate ? cap : sizeof candidate;
    int32_t found = 0;
    const char* line = text;
    const char* const textEnd = text + length;
    while (line < textEnd) {
        const char* lineEnd = line;
        while (lineEnd < textEnd && *lineEnd != '\n') lineEnd++;
        if (ParsePicturesLine(candidate, candidateCap, line, lineEnd, home)) {
            memcpy(out, candidate, strlen(candidate) + 1);
            found = 1;  // a later line may still replace it
        }
        line = lineEnd + 1;
    }
    return found;
}

//----------------------------------------------------------------------------------
// The decision
//----------------------------------------------------------------------------------
void DecideUserDirs(const UserDirsInput& input, UserDirs& dirs)
{
    dirs = UserDirs{};
    if (input.runDataWritable) {
        dirs.portable = 1;
        dirs.dataUsable = 1;
        dirs.gifUsable = 1;  // the run folder itself
        JoinPath(dirs.dataDir, sizeof dirs.dataDir, "", RUN_DATA_DIR);
    } else {
        // $XDG_DATA_HOME first; one too long to hold the files counts as unset. The
        // folder must leave room for the longest file name inside it.
        char base[USER_PATH_MAX] = {};
        dirs.dataUsable = 0;
        if (IsAbsolutePath(input.xdgDataHome) &&
            JoinPath(base, sizeof base, input.xdgDataHome, "")) {
            dirs.dataUsable = JoinPath(dirs.dataDir, sizeof dirs.dataDir - 16, base, "korvane");
        }
        if (!dirs.dataUsable && IsAbsolutePath(input.home) &&
            JoinPath(base, sizeof base, input.home, ".local/share")) {
            dirs.dataUsable = JoinPath(dirs.dataDir, sizeof dirs.dataDir - 16, base, "korvane");
        }
        if (!dirs.dataUsable) JoinPath(dirs.dataDir, sizeof dirs.dataDir, "", RUN_DATA_DIR);

        // The pictures folder of user-dirs.dirs first, then ~/Pictures; never the run
        // folder, which an installed game may not write.
        char pictures[USER_PATH_MAX] = {};
        dirs.gifUsable = 0;
        if (IsAbsolutePath(input.picturesDir) &&
            JoinPath(pictures, sizeof pictures, input.picturesDir, "")) {
            dirs.gifUsable =
                JoinPath(dirs.gifDir, sizeof dirs.gifDir - GIF_NAME_ROOM, pictures, "Korvane");
        }
        if (!dirs.gifUsable && IsAbsolutePath(input.home) &&
            JoinPath(pictures, sizeof pictures, input.home, "Pictures")) {
            dirs.gifUsable =
                JoinPath(dirs.gifDir, sizeof dirs.gifDir - GIF_NAME_ROOM, pictures, "Korvane");
        }
        if (!dirs.gifUsable) dirs.gifDir[0] = '\0';
    }
    JoinPath(dirs.highScoreFile, sizeof dirs.highScoreFile, dirs.dataDir, HIGH_SCORE_NAME);
    JoinPath(dirs.prefsFile, sizeof dirs.prefsFile, dirs.dataDir, USER_PREFS_NAME);
    JoinPath(dirs.configFile, sizeof dirs.configFile, dirs.dataDir, CONFIG_NAME);
}

//----------------------------------------------------------------------------------
// The log line
//----------------------------------------------------------------------------------
// path as the log shows it: relative paths inside runDir, "" as runDir itself; a run
// folder too long to show is named in words.
static void ShownPath(char* out, size_t cap, const char* runDir, const char* path)
{
    if (IsAbsolutePath(path) || runDir == nullptr) {
        snprintf(out, cap, "%s", path);
    } else if (!JoinPath(out, cap, runDir, path)) {
        snprintf(out, cap, "%s%s%s", "the game's folder", path[0] ? "/" : "", path);
    }
}

int32_t DescribeUserDirs(char* out, size_t cap, const UserDirs& dirs, const char* runDir)
{
    if (out == nullptr || cap == 0) return 0;
    char data[USER_PATH_MAX], config[USER_PATH_MAX], gif[USER_PATH_MAX];
    ShownPath(data, sizeof data, runDir, dirs.dataDir);
    ShownPath(config, sizeof config, runDir, dirs.configFile);
    ShownPath(gif, sizeof gif, runDir, dirs.gifDir);
    if (!dirs.gifUsable) snprintf(gif, sizeof gif, "no folder (none are made)");
    if (dirs.dataUsable) {
        snprintf(out, cap,
                 "FILES: scores and preferences in %s, configuration from %s, GIF recordings in %s",
                 data, config, gif);
        return 0;
    }
    if (IsAbsolutePath(dirs.dataDir)) {
        snprintf(out, cap,
                 "FILES: cannot make the folder %s: scores and preferences will not be saved;"
                 " configuration from %s, GIF recordings in %s",
                 data, config, gif);
    } else {
        snprintf(out, cap,
                 "FILES: %s cannot be written and HOME names no folder: scores and"
                 " preferences will not be saved; configuration from %s, GIF recordings in %s",
                 data, config, gif);
    }
    return 1;
}

//----------------------------------------------------------------------------------
// Folders on disk
//----------------------------------------------------------------------------------
static int32_t IsFolder(const char* path)
{
    struct stat st;
    return (stat(path, &st) == 0 && S_ISDIR(st.st_mode)) ? 1 : 0;
}

int32_t MakeFolders(const char* path, mode_t mode)
{
    if (path == nullptr) return 0;
    if (path[0] == '\0') return 1;
    char partial[USER_PATH_MAX];
    const size_t length = strlen(path);
    if (length + 1 > sizeof partial) return 0;
    memcpy(partial, path, length + 1);
    // Each prefix that ends before a slash, then the whole path.
    for (size_t i = 1; i <= length; i++) {
        if (i < length && partial[i] != '/') continue;
        if (i < length && partial[i - 1] == '/') continue;  // "a//b"
        const char kept = partial[i];
        partial[i] = '\0';
        if (mkdir(partial, mode) != 0 && errno != EEXIST) return 0;
        partial[i] = kept;
    }
    return IsFolder(path);
}

//----------------------------------------------------------------------------------
// The start-up edge
//----------------------------------------------------------------------------------
// The pictures folder named by the user's user-dirs.dirs, or 0.
static int32_t ReadPicturesDir(char* out, size_t cap, const char* home)
{
    char filePath[USER_PATH_MAX];
    if (!UserDirsFilePath(filePath, sizeof filePath, home, getenv("XDG_CONFIG_HOME"))) return 0;
    FILE* file = OpenRegularFile(filePath, "rb");
    if (file == nullptr) return 0;
    static char text[USER_DIRS_FILE_MAX];  // start-up only: kept off the stack
    const size_t length = fread(text, 1, sizeof text, file);
    fclose(file);
    return ParsePicturesDir(out, cap, text, length, home);
}

int32_t FindUserDirs(UserDirs& dirs)
{
    UserDirsInput input;
    input.runDataWritable =
        (IsFolder(RUN_DATA_DIR) && access(RUN_DATA_DIR, W_OK | X_OK) == 0) ? 1 : 0;
    input.home = getenv("HOME");
    input.xdgDataHome = getenv("XDG_DATA_HOME");
    char pictures[USER_PATH_MAX] = {};
    if (!input.runDataWritable && ReadPicturesDir(pictures, sizeof pictures, input.home)) {
        input.picturesDir = pictures;
    }
    DecideUserDirs(input, dirs);
    if (dirs.portable) return dirs.dataUsable;

    // The user folder is private to its user, as XDG asks of folders it makes.
    if (dirs.dataUsable && !MakeFolders(dirs.dataDir, 0700)) dirs.dataUsable = 0;
    // Read from the user folder first, then from the run folder.
    struct stat st;
    if (!(stat(dirs.configFile, &st) == 0 && S_ISREG(st.st_mode))) {
        JoinPath(dirs.configFile, sizeof dirs.configFile, RUN_DATA_DIR, CONFIG_NAME);
    }
    return dirs.dataUsable;
}
