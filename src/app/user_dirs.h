// user_dirs.h — where the player's files live. A portable run folder whose data/ this
// user may write keeps them as it always has: scores, preferences and configuration in
// data/, GIF recordings beside the game. An installed game, whose data/ belongs to
// someone else or is missing, keeps them in the user's own folders instead:
// $XDG_DATA_HOME/korvane (by default ~/.local/share/korvane) and Korvane/ in the
// pictures folder (XDG_PICTURES_DIR of user-dirs.dirs, by default ~/Pictures).
//
// The decision is pure (DecideUserDirs, fed by a UserDirsInput); FindUserDirs is the
// thin edge that reads the environment and the disk for it. Start-up calls FindUserDirs
// once, right after changing into the run folder; the paths stay valid for the run.
#pragma once

#include <sys/types.h>  // mode_t

#include <cstddef>  // size_t
#include <cstdint>  // int32_t

#include "content/high_scores.h"  // HIGH_SCORE_FILE_NAME

constexpr size_t USER_PATH_MAX = 1024;  // bytes of every folder or file path here, with the NUL
constexpr size_t USER_DIRS_FILE_MAX = 16384;  // bytes of user-dirs.dirs read; the rest is ignored

constexpr const char* RUN_DATA_DIR = "data";  // the run folder's data/, relative to it
constexpr const char* HIGH_SCORE_NAME = HIGH_SCORE_FILE_NAME;
constexpr const char* CONFIG_NAME = "korvane.cfg";
constexpr const char* USER_PREFS_NAME = "korvane.usr";

// What the edge gathered. Any string may be null (absent) or empty.
struct UserDirsInput {
    int32_t runDataWritable = 0;  // 1 when the run folder's data/ is a folder this user may write
    const char* home = nullptr;   // $HOME
    const char* xdgDataHome = nullptr;  // $XDG_DATA_HOME
    const char* picturesDir = nullptr;  // XDG_PICTURES_DIR from user-dirs.dirs, already expanded
};

// The folders and files of one run.
struct UserDirs {
    int32_t portable = 0;              // 1: the run folder's data/ and the run folder itself
    int32_t dataUsable = 0;            // 0: no folder can hold the files (nothing will be saved)
    int32_t gifUsable = 0;             // 0: no folder may hold GIF recordings (none are made)
    char dataDir[USER_PATH_MAX] = {};  // "data" or an absolute folder
    char gifDir[USER_PATH_MAX] = {};   // folder of GIF recordings; "" is the run folder
    char highScoreFile[USER_PATH_MAX] = {};  // dataDir/korvane.scr
    char prefsFile[USER_PATH_MAX] = {};      // dataDir/korvane.usr
    char configFile[USER_PATH_MAX] = {};  // the configuration read at start-up (see FindUserDirs)
};

// a + "/" + b into out (cap bytes), without doubling a slash that ends a. An empty a
// gives b alone. Returns 1, or 0 when the result does not fit (out is then "").
int32_t JoinPath(char* out, size_t cap, const char* a, const char* b);

// The XDG rule for a folder taken from the environment: only an absolute path counts;
// null, empty and relative values are ignored as if unset.
int32_t IsAbsolutePath(const char* path);

// Where user-dirs.dirs is: $XDG_CONFIG_HOME/user-dirs.dirs, else ~/.config/user-dirs.dirs.
// Returns 0 (out "") when neither folder is known.
int32_t UserDirsFilePath(char* out, size_t cap, const char* home, const char* xdgConfigHome);

// The XDG_PICTURES_DIR line of a user-dirs.dirs text (length bytes, need not end with a
// NUL): a line XDG_PICTURES_DIR="$HOME/Pictures" or ="/abs/path", backslash escapes
// inside the quotes, "#" comments; the last valid line wins. "$HOME" is replaced by home
// (a line that uses it is ignored when home is not absolute). Returns 1 with out filled,
// else 0 (out "").
int32_t ParsePicturesDir(char* out, size_t cap, const char* text, size_t length, const char* home);

// The decision. Portable when input.runDataWritable; otherwise the data folder is
// $XDG_DATA_HOME/korvane or (when that is unset, relative or too long) $HOME/.local/
// share/korvane, and the GIF folder is picturesDir/Korvane or $HOME/Pictures/Korvane.
// Without any usable folder the data folder stays "data" with dataUsable 0 (nothing is
// saved), and without a GIF folder gifUsable is 0: an installed game never writes into
// its own folders. configFile is the data folder's korvane.cfg here.
void DecideUserDirs(const UserDirsInput& input, UserDirs& dirs);

// mkdir -p: makes path and every missing folder above it with the given mode (umask
// applies). Returns 1 when path is a folder afterwards, else 0. "" counts as made.
int32_t MakeFolders(const char* path, mode_t mode);

// The start-up log line naming the folders in use, for example "FILES: scores and
// preferences in /home/ann/.local/share/korvane, configuration from ..., GIF recordings
// in /home/ann/Pictures/Korvane"; runDir (absolute) stands in for relative paths. When
// dataUsable is 0 the line says that nothing will be saved. Returns 1 when it warns.
int32_t DescribeUserDirs(char* out, size_t cap, const UserDirs& dirs, const char* runDir);

// The edge, called once at start-up from inside the run folder: reads HOME,
// XDG_DATA_HOME, XDG_CONFIG_HOME and user-dirs.dirs, tests whether data/ may be written,
// decides, and makes the data folder when it is the user's one (mode 0700). The
// configuration is read from the user folder first: configFile is the user folder's
// korvane.cfg when that file exists, else the run folder's data/korvane.cfg. The GIF
// folder is not made here but when the first recording starts. Returns dataUsable.
int32_t FindUserDirs(UserDirs& dirs);
