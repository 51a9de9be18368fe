// level_files.cpp — level text and level pack files: bounded reads, atomic writes
// (content/file_io's WriteFileAtomically, the same as the high-score saver's).
#include "levels/level_files.h"

#include <cerrno>   // errno
#include <cstdarg>  // va_list
#include <cstdio>   // vsnprintf
#include <cstdlib>  // malloc, free
#include <cstring>  // memcpy, strerror

#include "content/file_io.h"  // ReadFileBounded, WriteFileAtomically, WriteFailureReason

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

// The regular file at path read whole into a malloc'd buffer (the caller frees it) when
// it holds at most limit bytes (ReadFileBounded: its size is looked at first). Returns
// null when it cannot be opened or read; tooBig is 1 when it holds more than limit bytes.
char* ReadBounded(const char* path, int64_t limit, int64_t& size, int32_t& tooBig)
{
    size_t got = 0;
    uint8_t* bytes = ReadFileBounded(path, &got, static_cast<size_t>(limit));
    tooBig = (bytes == nullptr && errno == EFBIG) ? 1 : 0;
    size = static_cast<int64_t>(got);
    return reinterpret_cast<char*>(bytes);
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
