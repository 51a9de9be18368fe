// file_io.h — the two file primitives shared by the content readers and writers:
// opening only regular files for reading (so a folder, a pipe or a device where a
// data file is expected reads as "cannot open"), and replacing a file atomically.
#pragma once

#include <cstddef>  // size_t
#include <cstdint>  // uint8_t
#include <cstdio>   // FILE

// fopen(path, mode) for reading, but only when path names a regular file; null
// otherwise. Opening never blocks (a FIFO in place of a file is refused).
FILE* OpenRegularFile(const char* path, const char* mode);

// Writes size bytes into a new temporary file in path's folder, flushes it to disk,
// then renames it over path. On any failure the temporary file is removed and path is
// left as it was and errno says why. After the rename the folder is synced too, so the
// new file is the one found after a crash. Returns 1 on success, 0 on failure. Never
// creates folders.
// Only a regular file this process can read is replaced: what it cannot read (EACCES)
// it has never seen, so it may not write over it; a device, a FIFO, a socket or a
// folder at path is left alone (EPERM, EISDIR for a folder). A symbolic link is followed, and the file it
// names is replaced in its own folder (the link stays); a link to nothing is refused
// (ENOENT).
int WriteFileAtomically(const char* path, const void* bytes, size_t size);

// A regular file at path that does not read as the game's is moved aside, so that the
// player can get it back, as "PATH.bad-YYYYMMDD-HHMMSS" (with "_2", "_3" ... when that
// is taken); the new name goes into movedTo (size bytes). Returns 1 when moved, 0 when
// nothing was moved (errno says why).
int MoveFileAside(const char* path, char* movedTo, size_t size);

// What became of a data file (scores, settings, preferences, the player's levels) when
// the game read it: a file the game cannot read as its own is never written over.
enum DataFileState : int32_t {
    DATA_FILE_READ = 0,   // read as the game's
    DATA_FILE_NONE = 1,   // not there: the defaults, and the first save makes it
    DATA_FILE_KEPT = 2,   // there but not readable (no permission, not a regular file):
                          // left as it is; saves over it are refused
    DATA_FILE_MOVED = 3,  // a regular file that does not read as the game's: moved aside
                          // (MoveFileAside), the defaults, and the first save makes a new one
};

// The state of a data file that did not read, from the errno of the failed open (or 0
// when it opened but does not parse): DATA_FILE_NONE for ENOENT; a regular file that
// does not parse is moved aside (movedTo gets its new name) as DATA_FILE_MOVED;
// anything else DATA_FILE_KEPT.
int32_t DataFileNotRead(const char* path, int openErrno, char* movedTo, size_t size);

// An advisory lock on a data folder (its file "korvane.lock"), held while a save reads
// what is on disk, merges and writes, so that two copies of the game on one folder take
// turns. fd is -1 when the lock could not be taken: the save goes on unlocked (a folder
// that cannot hold the lock file cannot hold the data either, and says so itself).
struct FolderLock {
    int fd = -1;
};
constexpr const char* FOLDER_LOCK_NAME = "korvane.lock";
FolderLock LockFolder(const char* folder);
// The folder of a file's path locked (the folder part of path, "." when it has none).
FolderLock LockFolderOf(const char* path);
void UnlockFolder(FolderLock& lock);

// The reason a failed WriteFileAtomically gives for err (its errno) in a message: the
// system's words, or "not a regular file" for what a save leaves alone.
const char* WriteFailureReason(int err);

// What WriteFileAtomically does, in steps, for a writer that streams a long file (the
// GIF export): BeginReplacement opens a new temporary file beside path (after the checks
// of WriteFileAtomically: only a regular file is replaced, a link is written through);
// the writer fills and closes it; CommitReplacement flushes it to disk and renames it
// over path, AbandonReplacement removes it and leaves path as it was.
struct Replacement {
    char target[4096] = {};     // the file that is replaced
    char temp[4096 + 32] = {};  // the temporary file beside it
};
FILE* BeginReplacement(const char* path, Replacement& replacement);
int CommitReplacement(Replacement& replacement);
void AbandonReplacement(Replacement& replacement);

// As WriteFileAtomically, but the file appears only where no file of that name is: 0
// with EEXIST when one is (a second copy of the game took the name first).
int WriteNewFileAtomically(const char* path, const void* bytes, size_t size);
// The same for a secret (the shared levels' signing key): made with mode 0600, so that
// no moment exists when another user could read it.
int WritePrivateNewFileAtomically(const char* path, const void* bytes, size_t size);

// 1 when both paths name one existing file (the same device and inode, through links
// too): a tool asked to write over its own input refuses.
int SameFile(const char* pathA, const char* pathB);

// Creates a new file for writing under a name no other file has: "STEM.EXT", or when
// that exists "STEM_2.EXT", "STEM_3.EXT" ... up to 999 (two recordings started in one
// second, or by two copies of the game). The name taken goes into path (size bytes).
// null when none could be created or the name does not fit.
FILE* CreateFileWithFreeName(char* path, size_t size, const char* stem, const char* ext);

// A process over its file-size limit (RLIMIT_FSIZE) is killed by SIGXFSZ at the write
// that crosses it unless the signal is ignored; ignored, that write fails with EFBIG
// and the writer reports it like a full disk. Every program calls this first in main.
void IgnoreFileSizeSignal();

// The temporary files WriteFileAtomically leaves when its process dies between the
// write and the rename ("NAME.PID.tmp" whose process is gone) are removed from folder;
// those of a running process (a second copy of the game saving now) are kept.
// Returns the number removed.
int RemoveStaleTempFiles(const char* folder);

// A regular file read whole, bounded: its size is looked at before anything is read,
// and a file larger than limit bytes is refused (errno EFBIG) without being read. The
// buffer comes from malloc (the caller frees it); *size receives the size. null when
// the file cannot be opened, is not a regular file, is too large or cannot be read.
uint8_t* ReadFileBounded(const char* path, size_t* size, size_t limit);
