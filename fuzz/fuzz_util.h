// fuzz_util.h — a per-process scratch file on tmpfs, so the fuzz targets also drive
// the real file readers (open, size, read) and not only their in-memory halves.
#pragma once

#include <unistd.h>  // getpid, unlink

#include <cstddef>  // size_t
#include <cstdint>  // uint8_t
#include <cstdio>   // fopen, fwrite, snprintf
#include <cstdlib>  // abort, atexit

// The scratch file's path, made on the first call; the file goes when the run ends
// normally (libFuzzer's -max_total_time and -runs end by exit). A crash leaves it, beside
// the crash input libFuzzer saves.
inline const char* FuzzScratchPath()
{
    static char path[64];
    if (path[0] == '\0') {
        snprintf(path, sizeof path, "/dev/shm/korvane-fuzz-%ld", static_cast<long>(getpid()));
        atexit([] { unlink(FuzzScratchPath()); });
    }
    return path;
}

// Writes data into the process's scratch file and returns its path.
inline const char* FuzzScratchFile(const uint8_t* data, size_t size)
{
    const char* path = FuzzScratchPath();
    FILE* f = fopen(path, "wb");
    if (f == nullptr) abort();
    if (size > 0 && fwrite(data, 1, size, f) != size) abort();
    fclose(f);
    return path;
}

// Stops the run when a property of the readers does not hold.
#define FUZZ_CHECK(cond)      \
    do {                      \
        if (!(cond)) abort(); \
    } while (0)
