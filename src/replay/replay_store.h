// replay_store.h — the replay folder (data/replays/ in the player's data folder): one
// file per recorded game, named by its sequence number, and by the high-score row it
// earned: "000042.kvr", or "000042_t0_0012340.kvr" for a game whose score 12340 went
// into table 0. The newest file is the last game; a row's file is found by its table
// and score, equal scores matched newest first as the table orders them, so the link
// follows the row however rows shift and whatever name is typed. A save keeps the last
// game and the file of every row that stands, removes the rest, and never keeps more
// than REPLAY_FOLDER_MAX files (the oldest go first).
//
// The naming and keeping rules are pure (tests feed them lists of names); the few
// functions at the end touch the disk.
#pragma once

#include <cstddef>  // size_t
#include <cstdint>  // int32_t, uint32_t
#include <string>   // std::string
#include <vector>   // std::vector

#include "content/high_scores.h"  // HighScoreTables
#include "replay/replay_file.h"   // Replay

constexpr const char* REPLAY_FOLDER_NAME = "replays";
constexpr size_t REPLAY_FOLDER_MAX = 100;  // files kept in the folder at most

// One replay file of the folder, as its name tells.
struct ReplayName {
    uint32_t seq = 0;
    int32_t table = -1;  // -1: the game earned no row
    int32_t score = 0;
    std::string name;  // the file name, without the folder
};

// The file name of a replay: "%06u.kvr" or "%06u_t%d_%07d.kvr".
std::string ReplayFileName(uint32_t seq, int32_t table, int32_t score);
// 1 with out filled when name is such a file name, else 0 (temporary files included).
int32_t ParseReplayName(const char* name, ReplayName& out);

// The entry of the newest game, -1 when there is none.
int32_t LastReplayEntry(const std::vector<ReplayName>& entries);
// The entry holding the game of row (0..14) of table (0 or 1), -1 when none does.
int32_t RowReplayEntry(const std::vector<ReplayName>& entries, const HighScoreTables& tables,
                       int32_t table, int32_t row);
// Which entries a save keeps (1) or removes (0): the newest, every standing row's, and
// of those at most REPLAY_FOLDER_MAX, newest first.
std::vector<int32_t> ReplayEntriesToKeep(const std::vector<ReplayName>& entries,
                                         const HighScoreTables& tables);

//----------------------------------------------------------------------------------
// The disk
//----------------------------------------------------------------------------------
// folder = dataDir + "/replays".
std::string ReplayFolder(const char* dataDir);
// The replay files of a folder (none when it cannot be read), in no set order.
std::vector<ReplayName> ListReplayFolder(const std::string& folder);
// Writes the replay into the folder (made when missing) under the next sequence number
// (set in replay.id) atomically, then removes what is no longer kept. Returns 1 when
// the file was written.
int32_t SaveReplayToFolder(Replay& replay, const std::string& folder,
                           const HighScoreTables& tables);
// The file of one side's replay of an online game whose two machines went apart, for the
// bug report: "desync_f0001234_p1.kvr" (the first frame whose digests differed, the
// player of this side, 1 or 2). Not a game of the folder (ParseReplayName refuses it):
// no save removes it.
std::string DesyncReplayFileName(int32_t frame, int32_t player);
// Writes it into the folder (made when missing), over an older file of that name; path
// gets the file's path. Returns 1 when the file was written.
int32_t SaveDesyncReplay(const Replay& replay, const std::string& folder, int32_t frame,
                         int32_t player, std::string& path);
// Reads a replay file: a REPLAY_READ_* result (NO_FILE when nothing is there, TOO_LARGE
// for a file larger than REPLAY_MAX_FILE, which is not read, CANNOT_READ otherwise).
int32_t LoadReplayFile(const char* path, Replay& out);
