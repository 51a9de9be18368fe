// file_io.h — the two file primitives shared by the content readers and writers:
// opening only regular files for reading (so a folder, a pipe or a device where a
// data file is expected reads as "cannot open"), and replacing a file atomically.
#pragma once

#include <cstddef>  // size_t
#include <cstdio>   // FILE

// fopen(path, mode) for reading, but only when path names a regular file; null
// otherwise. Opening never blocks (a FIFO in place of a file is refused).
FILE* OpenRegularFile(const char* path, const char* mode);

// Writes size bytes into a new temporary file in path's folder, flushes it to disk,
// then renames it over path. On any failure the temporary file is removed and path is
// left as it was and errno says why. After the rename the folder is synced too, so the
// new file is the one found after a crash. Returns 1 on success, 0 on failure. Never
// creates folders.
int WriteFileAtomically(const char* path, const void* bytes, size_t size);
