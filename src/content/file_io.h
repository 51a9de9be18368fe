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
// Only a regular file is replaced: a device, a FIFO, a socket or a folder at path is
// left alone (EPERM, EISDIR for a folder). A symbolic link is followed, and the file it
// names is replaced in its own folder (the link stays); a link to nothing is refused
// (ENOENT).
int WriteFileAtomically(const char* path, const void* bytes, size_t size);

// The reason a failed WriteFileAtomically gives for err (its errno) in a message: the
// system's words, or "not a regular file" for what a save leaves alone.
const char* WriteFailureReason(int err);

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
