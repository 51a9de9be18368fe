// level_files.cpp — level text and level pack files: bounded reads, atomic writes
// (content/file_io's WriteFileAtomically, the same as the high-score saver's).
#include "levels/level_files.h"

#include <sys/stat.h>  // fstat: a file's size before it is read

#include <cerrno>   // errno
#include <cstdarg>  // va_list
#include <cstdio>   // FILE, fread, fclose, vsnprintf
#include <cstdlib>  // malloc, free
#include <cstring>  // memcpy, strerror

#include "content/file_io.h"  // OpenRegularFile, WriteFileAtomically, WriteFailureReason

namespace {

// Writes the message (when there is room for one) and gives 0, the failure result.
__attribute__((format(printf, 3, 4))) int32_t Say(char* message, int32_t capacity,
                                                  const char* format, ...)
{
    va_list args;
    va_start(args, format);
    if (message && capacity > 0) vsnprintf(message, static_cast<size_t>(capacity), format, args);
    va_end(args);
    return 0;
}

// Reads at most limit bytes of the regular file at path into a malloc'd buffer (the
// caller frees it). Returns null when the file cannot be opened or read; *tooBig is 1
// when the file holds more than limit bytes (and nothing is returned).
char* ReadBounded(const char* path, int64_t limit, int64_t& size, int32_t& tooBig)
{
    size = 0;
    tooBig = 0;
    FILE* file = OpenRegularFile(path, "rb");
    if (!file) return nullptr;
    // The size first: a file far too long is refused without a byte of it read.
    struct stat st;
    if (fstat(fileno(file), &st) == 0 && st.st_size > limit) {
        fclose(file);
        tooBig = 1;
        return nullptr;
    }
    char* buffer = static_cast<char*>(malloc(static_cast<size_t>(limit) + 1));
    if (!buffer) {
        fclose(file);
        return nullptr;
    }
    // One byte more than allowed tells a file that is too long from one that fits.
    const size_t got = fread(buffer, 1, static_cast<size_t>(limit) + 1, file);
    const int failed = ferror(file);
    fclose(file);
    if (failed || got > static_cast<size_t>(limit)) {
        tooBig = !failed;
        free(buffer);
        return nullptr;
    }
    size = static_cast<int64_t>(got);
    return buffer;
}

}  // namespace

int32_t LoadLevelSourceFile(const char* path, LevelSource& source, char* message, int32_t capacity)
{
    if (!path) return Say(message, capacity, "?: no file name");
    int64_t size = 0;
    int32_t tooBig = 0;
    char* text = ReadBounded(path, SOURCE_MAX_BYTES, size, tooBig);
    if (!text) {
        if (tooBig)
            return Say(message, capacity, "%s: longer than %ld bytes", path,
                       static_cast<long>(SOURCE_MAX_BYTES));
        return Say(message, capacity, "%s: cannot read", path);
    }
    LevelSourceError error{};
    const int32_t ok = ParseLevelSource(text, size, source, error);
    free(text);
    if (!ok) FormatSourceError(path, error, message, capacity);
    return ok;
}

int32_t SaveLevelSourceFile(const char* path, const LevelSource& source, char* message,
                            int32_t capacity)
{
    if (!path) return Say(message, capacity, "?: no file name");
    char* text = static_cast<char*>(malloc(static_cast<size_t>(SOURCE_MAX_BYTES)));
    if (!text) return Say(message, capacity, "%s: out of memory", path);
    LevelSourceError error{};
    const int64_t size = WriteLevelSource(source, text, SOURCE_MAX_BYTES, error);
    int32_t ok = 0;
    if (size < 0)
        FormatSourceError(path, error, message, capacity);
    else if (!WriteFileAtomically(path, text, static_cast<size_t>(size)))
        Say(message, capacity, "%s: cannot write (%s), the old file is kept", path,
            WriteFailureReason(errno));
    else
        ok = 1;
    free(text);
    return ok;
}

int32_t LoadLevelPackFile(const char* path, LevelPack& pack, char* message, int32_t capacity)
{
    if (!path) return Say(message, capacity, "?: no file name");
    int64_t size = 0;
    int32_t tooBig = 0;
    char* bytes = ReadBounded(path, LEVEL_PACK_SIZE, size, tooBig);
    if (!bytes) {
        if (tooBig)
            return Say(message, capacity, "%s: longer than a level pack (%d bytes)", path,
                       static_cast<int>(LEVEL_PACK_SIZE));
        return Say(message, capacity, "%s: cannot read", path);
    }
    const int32_t ok = size == LEVEL_PACK_SIZE;
    if (ok)
        memcpy(&pack, bytes, sizeof pack);
    else
        Say(message, capacity, "%s: %ld bytes, a level pack has %d", path, static_cast<long>(size),
            static_cast<int>(LEVEL_PACK_SIZE));
    free(bytes);
    return ok;
}

int32_t SaveLevelPack(const char* path, const LevelPack& pack, char* message, int32_t capacity)
{
    if (!path) return Say(message, capacity, "?: no file name");
    if (!WriteFileAtomically(path, &pack, sizeof pack))
        return Say(message, capacity, "%s: cannot write (%s), the old file is kept", path,
                   WriteFailureReason(errno));
    return 1;
}
