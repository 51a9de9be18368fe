// replay_store.cpp — the replay folder's names and keeping rules, and its disk edge
// (see replay_store.h).
#include "replay/replay_store.h"

#include <dirent.h>    // opendir, readdir, closedir
#include <sys/stat.h>  // mkdir
#include <unistd.h>    // unlink

#include <algorithm>  // std::sort
#include <cerrno>     // errno, ENOENT, EFBIG
#include <cstdio>     // snprintf, sscanf
#include <cstdlib>    // free
#include <cstring>    // strlen, strcmp

#include "content/file_io.h"      // ReadFileBounded, WriteNewFileAtomically, LockFolder
#include "content/high_scores.h"  // ReadHighScoreFile, HIGH_SCORE_FILE_NAME

// The widths are minimums: sequence 1234567 gives "1234567.kvr", so age is compared by number and
// not by the order of names.
std::string ReplayFileName(uint32_t seq, int32_t table, int32_t score)
{
    char name[64];
    if (table < 0) {
        snprintf(name, sizeof name, "%06u.kvr", seq);
    } else {
        snprintf(name, sizeof name, "%06u_t%d_%07d.kvr", seq, table, score);
    }
    return name;
}

int32_t ParseReplayName(const char* name, ReplayName& out)
{
    if (!name) return 0;
    unsigned seq = 0;
    int table = -1, score = 0, used = 0;
    const size_t len = strlen(name);
    // Ten characters is the shortest name made, six digits and ".kvr"; the length test also keeps
    // name + len - 4 inside the string.
    if (len < 10 || strcmp(name + len - 4, ".kvr") != 0) return 0;
    // Only the names ReplayFileName makes, read back exactly.
    if (sscanf(name, "%u_t%d_%d.kvr%n", &seq, &table, &score, &used) == 3 && (size_t)used == len) {
        if (table < 0 || table > 1 || score < 0) return 0;
    } else if (sscanf(name, "%u.kvr%n", &seq, &used) == 1 && (size_t)used == len) {
        table = -1;
        score = 0;
    } else {
        return 0;
    }
    // Writing the name again rejects spellings sscanf lets through: "0000042.kvr" reads as 42,
    // which is written "000042.kvr". out is filled only after this, so a refused name leaves it
    // untouched.
    if (ReplayFileName(seq, table, score) != name) return 0;
    out.seq = seq;
    out.table = table;
    out.score = score;
    out.name = name;
    return 1;
}

int32_t LastReplayEntry(const std::vector<ReplayName>& entries)
{
    int32_t best = -1;
    for (size_t i = 0; i < entries.size(); i++) {
        // The best < 0 test comes first, so entries is not indexed with -1.
        if (best < 0 || entries[i].seq > entries[(size_t)best].seq) best = (int32_t)i;
    }
    return best;
}

int32_t RowReplayEntry(const std::vector<ReplayName>& entries, const HighScoreTables& tables,
                       int32_t table, int32_t row)
{
    if (table < 0 || table >= HIGH_SCORE_TABLE_COUNT || row < 0 || row >= HIGH_SCORE_ROWS)
        return -1;
    const int32_t score = tables.rows[table][row].score;
    // The row's place among the rows of its score (the newer row stands first)...
    int32_t rank = 0;
    for (int32_t r = 0; r < row; r++) {
        if (tables.rows[table][r].score == score) rank++;
    }
    // ...is its file's place among the files of that score, newest first.
    std::vector<int32_t> same;
    for (size_t i = 0; i < entries.size(); i++) {
        if (entries[i].table == table && entries[i].score == score) same.push_back((int32_t)i);
    }
    std::sort(same.begin(), same.end(), [&](int32_t a, int32_t b) {
        return entries[(size_t)a].seq > entries[(size_t)b].seq;
    });
    return rank < (int32_t)same.size() ? same[(size_t)rank] : -1;
}

std::vector<int32_t> ReplayEntriesToKeep(const std::vector<ReplayName>& entries,
                                         const HighScoreTables& tables)
{
    std::vector<int32_t> keep(entries.size(), 0);
    const int32_t last = LastReplayEntry(entries);
    if (last >= 0) keep[(size_t)last] = 1;
    for (int32_t t = 0; t < HIGH_SCORE_TABLE_COUNT; t++) {
        for (int32_t r = 0; r < HIGH_SCORE_ROWS; r++) {
            const int32_t e = RowReplayEntry(entries, tables, t, r);
            if (e >= 0) keep[(size_t)e] = 1;
        }
    }
    // The cap, newest first (a folder filled by hand cannot grow without end).
    std::vector<int32_t> order;
    for (size_t i = 0; i < entries.size(); i++) {
        if (keep[i]) order.push_back((int32_t)i);
    }
    std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        return entries[(size_t)a].seq > entries[(size_t)b].seq;
    });
    for (size_t k = REPLAY_FOLDER_MAX; k < order.size(); k++) keep[(size_t)order[k]] = 0;
    return keep;
}

//----------------------------------------------------------------------------------
// The disk
//----------------------------------------------------------------------------------
std::string ReplayFolder(const char* dataDir)
{
    // A null or empty dataDir gives the relative path "replays", while "/data" and "/data/" both
    // give "/data/replays".
    std::string folder = dataDir ? dataDir : "";
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + REPLAY_FOLDER_NAME;
}

std::vector<ReplayName> ListReplayFolder(const std::string& folder)
{
    std::vector<ReplayName> out;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return out;
    while (const dirent* e = readdir(dir)) {
        ReplayName n;
        // Names that do not parse, "." and ".." among them, stay off the list, and a save removes
        // files from this list alone, so other files in the folder are left as they are.
        if (ParseReplayName(e->d_name, n)) out.push_back(n);
    }
    closedir(dir);
    return out;
}

// The tables the data folder's score file holds now (the folder above the replays'),
// so that a replay another copy of the game saved for its row is kept too; 0 when it
// does not read.
static int32_t TablesOnDisk(const std::string& folder, HighScoreTables& tables)
{
    const size_t slash = folder.find_last_of('/');
    const std::string dataDir = slash == std::string::npos ? "." : folder.substr(0, slash);
    return ReadHighScoreFile((dataDir + "/" + HIGH_SCORE_FILE_NAME).c_str(), tables);
}

int32_t SaveReplayToFolder(Replay& replay, const std::string& folder, const HighScoreTables& tables)
{
    mkdir(folder.c_str(), 0755);  // an existing folder is fine; a failure shows at the write
    // Two copies of the game saving at once take turns: each sees the other's files.
    FolderLock lock = LockFolder(folder.c_str());
    std::vector<ReplayName> entries = ListReplayFolder(folder);
    uint32_t seq = 0;
    for (const ReplayName& e : entries) seq = e.seq > seq ? e.seq : seq;
    ReplayName mine;
    int32_t written = 0;
    // A name already taken (by a copy of the game that holds no lock, a browser tab) is
    // never written over: the next number is tried.
    for (int32_t tries = 0; tries < 100 && !written; tries++) {
        replay.id = ++seq;
        mine.seq = replay.id;
        mine.table = replay.table;
        mine.score = replay.score;
        mine.name = ReplayFileName(mine.seq, mine.table, mine.score);
        const std::vector<uint8_t> bytes = ReplayToBytes(replay);  // the id is in the record
        const std::string path = folder + "/" + mine.name;
        written = WriteNewFileAtomically(path.c_str(), bytes.data(), bytes.size());
        if (!written && errno != EEXIST) break;
    }
    if (!written) {
        const int reason = errno;
        UnlockFolder(lock);
        errno = reason;
        return 0;
    }
    entries.push_back(mine);
    // The rows that stand are this game's tables' and those another copy of the game
    // saved since (on disk now): both tables merged decide which files stay.
    HighScoreTables standing = tables;
    HighScoreTables disk;
    if (TablesOnDisk(folder, disk)) MergeHighScores(disk, tables, disk, standing);
    const std::vector<int32_t> keep = ReplayEntriesToKeep(entries, standing);
    for (size_t i = 0; i < entries.size(); i++) {
        if (!keep[i]) unlink((folder + "/" + entries[i].name).c_str());
    }
    UnlockFolder(lock);
    return 1;
}

std::string DesyncReplayFileName(int32_t frame, int32_t player)
{
    char name[64];
    snprintf(name, sizeof name, "desync_f%07d_p%d.kvr", frame < 0 ? 0 : frame, player);
    return name;
}

int32_t SaveDesyncReplay(const Replay& replay, const std::string& folder, int32_t frame,
                         int32_t player, std::string& path)
{
    mkdir(folder.c_str(), 0755);
    path = folder + "/" + DesyncReplayFileName(frame, player);
    const std::vector<uint8_t> bytes = ReplayToBytes(replay);
    if (WriteNewFileAtomically(path.c_str(), bytes.data(), bytes.size())) return 1;
    if (errno != EEXIST) return 0;
    unlink(path.c_str());  // the same frame's file of an earlier run
    return WriteNewFileAtomically(path.c_str(), bytes.data(), bytes.size());
}

int32_t LoadReplayFile(const char* path, Replay& out)
{
    size_t size = 0;
    // The size is looked at first: a huge file is refused at once, never read whole.
    uint8_t* bytes = ReadFileBounded(path, &size, REPLAY_MAX_FILE);
    if (!bytes) {
        if (errno == ENOENT) return REPLAY_READ_NO_FILE;
        if (errno == EFBIG) return REPLAY_READ_TOO_LARGE;
        return REPLAY_READ_CANNOT_READ;
    }
    const int32_t result = ReadReplay(bytes, size, out);
    free(bytes);
    return result;
}
