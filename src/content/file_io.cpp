// file_io.cpp — regular-file opening and atomic replacement of the data files.
#include "content/file_io.h"

#include <fcntl.h>     // open, fcntl, O_* flags
#include <sys/stat.h>  // fstat, S_ISREG
#include <unistd.h>    // write, fsync, close, unlink, getpid

#include <cerrno>   // errno, EINTR, EEXIST, EIO, EINVAL, ENAMETOOLONG
#include <cstdio>   // fdopen, rename, snprintf
#include <cstring>  // strlen, strrchr, memcpy

FILE* OpenRegularFile(const char* path, const char* mode)
{
    if (path == nullptr || mode == nullptr) return nullptr;
    // O_NONBLOCK so that a FIFO does not wait for a writer; cleared again below.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return nullptr;
    }
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    FILE* file = fdopen(fd, mode);
    if (file == nullptr) close(fd);
    return file;
}

// Writes all of size bytes, retrying short writes; 0 when the system refuses more
// (disk full, file-size limit, I/O error).
static int WriteAll(int fd, const unsigned char* bytes, size_t size)
{
    while (size > 0) {
        ssize_t n = write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = EIO;  // no progress and no reason given
        if (n <= 0) return 0;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return 1;
}

// Makes a rename in the folder of path last through a crash or a power cut: without it
// the folder's entry may still name the old file afterwards. A folder that cannot be
// opened or synced (some file systems refuse it) leaves the rename as it is.
static void SyncFolderOf(const char* path)
{
    char folder[4096];
    const char* slash = strrchr(path, '/');
    if (slash == nullptr) {
        snprintf(folder, sizeof folder, ".");
    } else {
        const size_t n = slash == path ? 1 : static_cast<size_t>(slash - path);
        if (n >= sizeof folder) return;
        memcpy(folder, path, n);
        folder[n] = '\0';
    }
    const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)fsync(fd);
    close(fd);
}

int WriteFileAtomically(const char* path, const void* bytes, size_t size)
{
    if (path == nullptr || (bytes == nullptr && size > 0)) {
        errno = EINVAL;
        return 0;
    }
    // The temporary file sits beside the target, so the rename never crosses file
    // systems; the process id keeps two running copies of the game apart.
    char temp[4096];
    int len = snprintf(temp, sizeof temp, "%s.%ld.tmp", path, static_cast<long>(getpid()));
    if (len < 0 || static_cast<size_t>(len) >= sizeof temp) {
        errno = ENAMETOOLONG;
        return 0;
    }

    int fd = open(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) {
        // Left over by an earlier run that was killed mid-save.
        unlink(temp);
        fd = open(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    }
    if (fd < 0) return 0;

    int ok = WriteAll(fd, static_cast<const unsigned char*>(bytes), size);
    if (ok && fsync(fd) != 0) ok = 0;
    int reason = ok ? 0 : errno;
    if (close(fd) != 0 && ok) {
        ok = 0;
        reason = errno;
    }
    if (ok && rename(temp, path) != 0) {
        ok = 0;
        reason = errno;
    }
    if (!ok) {
        unlink(temp);
        errno = reason;  // the cause of the failure, not the clean-up's
        return 0;
    }
    SyncFolderOf(path);
    return 1;
}
