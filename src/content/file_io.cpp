// file_io.cpp — regular-file opening and atomic replacement of the data files.
#include "content/file_io.h"

#include <dirent.h>    // opendir, readdir: the stale temporary files
#include <fcntl.h>     // open, fcntl, O_* flags
#include <signal.h>    // signal, SIGXFSZ, kill
#include <sys/file.h>  // flock
#include <sys/stat.h>  // fstat, lstat, S_ISREG
#include <unistd.h>    // write, fsync, close, unlink, getpid

#include <cerrno>   // errno, EINTR, EEXIST, EIO, EINVAL, ENAMETOOLONG, EPERM, EFBIG
#include <climits>  // PATH_MAX
#include <cstdio>   // fdopen, rename, snprintf
#include <cstdlib>  // realpath, malloc, free, strtol
#include <cstring>  // strlen, strrchr, memcpy
#include <ctime>    // time, localtime_r: the name of a file moved aside
#include <string>   // std::string (folder entries)

FILE* OpenRegularFile(const char* path, const char* mode)
{
    if (path == nullptr || mode == nullptr) return nullptr;
    // O_NONBLOCK so that a FIFO does not wait for a writer; cleared again below.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        const int reason = errno;
        close(fd);
        errno = reason;
        return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
        close(fd);
        // What is there is no file of ours: a folder, or (EPERM) a device, FIFO or socket.
        errno = S_ISDIR(st.st_mode) ? EISDIR : EPERM;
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

// The folder part of path into out ("." when path has none); 0 when it does not fit.
static int FolderOf(const char* path, char* out, size_t size)
{
    const char* slash = strrchr(path, '/');
    if (slash == nullptr) {
        snprintf(out, size, ".");
        return 1;
    }
    const size_t n = slash == path ? 1 : static_cast<size_t>(slash - path);
    if (n >= size) return 0;
    memcpy(out, path, n);
    out[n] = '\0';
    return 1;
}

// Makes a rename in the folder of path last through a crash or a power cut: without it
// the folder's entry may still name the old file afterwards. A folder that cannot be
// opened or synced (some file systems refuse it) leaves the rename as it is.
static void SyncFolderOf(const char* path)
{
    char folder[4096];
    if (!FolderOf(path, folder, sizeof folder)) return;
    const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)fsync(fd);
    close(fd);
}

// The file a write of path replaces, into out: path itself (nothing there yet, or a
// regular file), or the regular file a link at path leads to. 0 with errno set when
// what is there is no regular file: a save never puts a file in place of a device, a
// FIFO or a folder, nor of the player's link.
static int ReplacedFile(const char* path, char* out, size_t size)
{
    struct stat st;
    const char* target = path;
    char resolved[PATH_MAX];
    if (lstat(path, &st) != 0) {
        if (errno != ENOENT) return 0;
    } else {
        if (S_ISLNK(st.st_mode)) {
            if (realpath(path, resolved) == nullptr) return 0;  // ENOENT: a link to nothing
            if (stat(resolved, &st) != 0) return 0;
            target = resolved;
        }
        if (S_ISDIR(st.st_mode)) {
            errno = EISDIR;
            return 0;
        }
        if (!S_ISREG(st.st_mode)) {
            errno = EPERM;
            return 0;
        }
        if (access(target, R_OK) != 0) {
            errno = EACCES;
            return 0;
        }
    }
    const size_t n = strlen(target);
    if (n >= size) {
        errno = ENAMETOOLONG;
        return 0;
    }
    memcpy(out, target, n + 1);
    return 1;
}

// Puts the finished temporary file at path: over what is there (replace), or only
// where nothing is (link() never replaces; a file system without links gets a rename
// after a look, which two processes could race, but this is the browser's only).
static int PlaceFile(const char* temp, const char* path, int replace)
{
    if (replace) return rename(temp, path) == 0 ? 1 : 0;
    if (link(temp, path) == 0) {
        unlink(temp);
        return 1;
    }
    if (errno == EEXIST) return 0;
    if (access(path, F_OK) == 0) {
        errno = EEXIST;
        return 0;
    }
    return rename(temp, path) == 0 ? 1 : 0;
}

static int WriteAndPlace(const char* requested, const void* bytes, size_t size, int replace,
                         mode_t mode = 0666)
{
    if (requested == nullptr || (bytes == nullptr && size > 0)) {
        errno = EINVAL;
        return 0;
    }
    char path[4096];
    if (!ReplacedFile(requested, path, sizeof path)) return 0;
    // The temporary file sits beside the target, so the rename never crosses file
    // systems; the process id keeps two running copies of the game apart.
    char temp[4096 + 32];
    int len = snprintf(temp, sizeof temp, "%s.%ld.tmp", path, static_cast<long>(getpid()));
    if (len < 0 || static_cast<size_t>(len) >= sizeof temp) {
        errno = ENAMETOOLONG;
        return 0;
    }

    int fd = open(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0 && errno == EEXIST) {
        // Left over by an earlier run that was killed mid-save.
        unlink(temp);
        fd = open(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    }
    if (fd < 0) return 0;

    int ok = WriteAll(fd, static_cast<const unsigned char*>(bytes), size);
    if (ok && fsync(fd) != 0) ok = 0;
    int reason = ok ? 0 : errno;
    if (close(fd) != 0 && ok) {
        ok = 0;
        reason = errno;
    }
    if (ok && !PlaceFile(temp, path, replace)) {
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

int WriteFileAtomically(const char* path, const void* bytes, size_t size)
{
    return WriteAndPlace(path, bytes, size, 1);
}

int WriteNewFileAtomically(const char* path, const void* bytes, size_t size)
{
    return WriteAndPlace(path, bytes, size, 0);
}

int WritePrivateNewFileAtomically(const char* path, const void* bytes, size_t size)
{
    return WriteAndPlace(path, bytes, size, 0, 0600);
}

FILE* CreateFileWithFreeName(char* path, size_t size, const char* stem, const char* ext)
{
    if (path == nullptr || size == 0 || stem == nullptr || ext == nullptr) return nullptr;
    for (int n = 1; n <= 999; n++) {
        const int len = n == 1 ? snprintf(path, size, "%s.%s", stem, ext)
                               : snprintf(path, size, "%s_%d.%s", stem, n, ext);
        if (len < 0 || static_cast<size_t>(len) >= size) {
            errno = ENAMETOOLONG;
            return nullptr;
        }
        const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return nullptr;
        }
        FILE* file = fdopen(fd, "wb");
        if (file == nullptr) {
            close(fd);
            unlink(path);
        }
        return file;
    }
    errno = EEXIST;
    return nullptr;
}

const char* WriteFailureReason(int err)
{
    return err == EPERM ? "not a regular file" : strerror(err);
}

int SameFile(const char* pathA, const char* pathB)
{
    if (pathA == nullptr || pathB == nullptr) return 0;
    struct stat a, b;
    if (stat(pathA, &a) != 0 || stat(pathB, &b) != 0) return 0;
    return (a.st_dev == b.st_dev && a.st_ino == b.st_ino) ? 1 : 0;
}

void IgnoreFileSizeSignal()
{
#ifdef SIGXFSZ
    signal(SIGXFSZ, SIG_IGN);
#endif
}

// The process id of a temporary file's name "NAME.PID.tmp", or 0 when the name is not
// of that form.
static long TempFileOwner(const char* name)
{
    const size_t n = strlen(name);
    if (n < 7 || strcmp(name + n - 4, ".tmp") != 0) return 0;
    size_t i = n - 4;
    size_t digits = 0;
    while (i > 0 && name[i - 1] >= '0' && name[i - 1] <= '9') {
        i--;
        digits++;
    }
    if (digits == 0 || digits > 9 || i < 2 || name[i - 1] != '.') return 0;
    return strtol(name + i, nullptr, 10);
}

int RemoveStaleTempFiles(const char* folder)
{
#ifdef __EMSCRIPTEN__
    (void)folder;
    return 0;  // one process in a page: nothing of another can be left
#else
    if (folder == nullptr || folder[0] == '\0') return 0;
    DIR* dir = opendir(folder);
    if (dir == nullptr) return 0;
    int removed = 0;
    while (const dirent* entry = readdir(dir)) {
        const long owner = TempFileOwner(entry->d_name);
        if (owner <= 0) continue;
        // Still running (or not ours to ask): its save may be under way.
        if (kill(static_cast<pid_t>(owner), 0) == 0 || errno != ESRCH) continue;
        const std::string path = std::string(folder) + "/" + entry->d_name;
        struct stat st;
        if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && unlink(path.c_str()) == 0)
            removed++;
    }
    closedir(dir);
    return removed;
#endif
}

uint8_t* ReadFileBounded(const char* path, size_t* size, size_t limit)
{
    if (size != nullptr) *size = 0;
    FILE* file = OpenRegularFile(path, "rb");
    if (file == nullptr) return nullptr;
    struct stat st;
    if (fstat(fileno(file), &st) != 0 || st.st_size < 0) {
        fclose(file);
        return nullptr;
    }
    if (static_cast<unsigned long long>(st.st_size) > limit) {
        fclose(file);
        errno = EFBIG;
        return nullptr;
    }
    const size_t bytes = static_cast<size_t>(st.st_size);
    // malloc(0) may give null; an empty file still reads as an empty buffer.
    uint8_t* buffer = static_cast<uint8_t*>(malloc(bytes > 0 ? bytes : 1));
    if (buffer == nullptr) {
        fclose(file);
        return nullptr;
    }
    if (fread(buffer, 1, bytes, file) != bytes) {
        free(buffer);
        fclose(file);
        errno = EIO;
        return nullptr;
    }
    fclose(file);
    if (size != nullptr) *size = bytes;
    return buffer;
}

int MoveFileAside(const char* path, char* movedTo, size_t size)
{
    if (path == nullptr || movedTo == nullptr || size == 0) {
        errno = EINVAL;
        return 0;
    }
    struct stat st;
    if (lstat(path, &st) != 0) return 0;
    if (!S_ISREG(st.st_mode)) {
        errno = EPERM;
        return 0;
    }
    const time_t now = time(nullptr);
    struct tm local = {};
    localtime_r(&now, &local);
    char stem[4096 + 32];
    const int len =
        snprintf(stem, sizeof stem, "%s.bad-%04d%02d%02d-%02d%02d%02d", path, local.tm_year + 1900,
                 local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    if (len < 0 || static_cast<size_t>(len) >= sizeof stem) {
        errno = ENAMETOOLONG;
        return 0;
    }
    for (int n = 1; n <= 999; n++) {
        const int l = n == 1 ? snprintf(movedTo, size, "%s", stem)
                             : snprintf(movedTo, size, "%s_%d", stem, n);
        if (l < 0 || static_cast<size_t>(l) >= size) {
            errno = ENAMETOOLONG;
            return 0;
        }
        // link() never replaces: the name is ours once it succeeds; then the old name goes.
        if (link(path, movedTo) == 0) {
            unlink(path);
            SyncFolderOf(path);
            return 1;
        }
        if (errno != EEXIST) {
            // A file system without hard links: a rename, which may replace a file of
            // this very second's name (the same file moved aside twice in a second).
            if (access(movedTo, F_OK) == 0) continue;
            if (rename(path, movedTo) != 0) return 0;
            SyncFolderOf(path);
            return 1;
        }
    }
    errno = EEXIST;
    return 0;
}

FolderLock LockFolder(const char* folder)
{
    FolderLock lock;
    if (folder == nullptr || folder[0] == '\0') return lock;
    const std::string path = std::string(folder) + "/" + FOLDER_LOCK_NAME;
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return lock;
    while (flock(fd, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        close(fd);
        return lock;
    }
    lock.fd = fd;
    return lock;
}

FolderLock LockFolderOf(const char* path)
{
    char folder[4096];
    if (path == nullptr || !FolderOf(path, folder, sizeof folder)) return FolderLock{};
    return LockFolder(folder);
}

void UnlockFolder(FolderLock& lock)
{
    if (lock.fd < 0) return;
    flock(lock.fd, LOCK_UN);
    close(lock.fd);
    lock.fd = -1;
}

int32_t DataFileNotRead(const char* path, int openErrno, char* movedTo, size_t size)
{
    if (movedTo != nullptr && size > 0) movedTo[0] = '\0';
    if (openErrno == ENOENT) return DATA_FILE_NONE;
    if (openErrno != 0) return DATA_FILE_KEPT;
    return MoveFileAside(path, movedTo, size) ? DATA_FILE_MOVED : DATA_FILE_KEPT;
}

FILE* BeginReplacement(const char* path, Replacement& r)
{
    r = Replacement{};
    if (path == nullptr) {
        errno = EINVAL;
        return nullptr;
    }
    if (!ReplacedFile(path, r.target, sizeof r.target)) return nullptr;
    const int len =
        snprintf(r.temp, sizeof r.temp, "%s.%ld.tmp", r.target, static_cast<long>(getpid()));
    if (len < 0 || static_cast<size_t>(len) >= sizeof r.temp) {
        errno = ENAMETOOLONG;
        return nullptr;
    }
    unlink(r.temp);  // left over by an earlier run of this process id
    const int fd = open(r.temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        const int reason = errno;
        close(fd);
        unlink(r.temp);
        errno = reason;
    }
    return file;
}

int CommitReplacement(Replacement& r)
{
    const int fd = open(r.temp, O_RDONLY | O_CLOEXEC);
    int ok = fd >= 0 && fsync(fd) == 0;
    int reason = ok ? 0 : errno;
    if (fd >= 0) close(fd);
    if (ok && rename(r.temp, r.target) != 0) {
        ok = 0;
        reason = errno;
    }
    if (!ok) {
        unlink(r.temp);
        errno = reason;
        return 0;
    }
    SyncFolderOf(r.target);
    return 1;
}

void AbandonReplacement(Replacement& r)
{
    if (r.temp[0] != '\0') unlink(r.temp);
}
