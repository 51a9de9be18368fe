// verify_upload.h — whether an uploaded replay earns a place in the world tables, and
// with what. Pure code: bytes and a name in, a verdict out; the front calls the quick
// checks (CheckUpload) before it queues an upload, a verifier thread calls VerifyUpload,
// which plays the whole game again with the game's own match code (TickMatch) and ranks
// the score and level that game reaches, never what the file says of itself.
//
// Refused: a file that does not read (edited bytes: the file's own checksum, or values
// no game makes), another format version, a pack the server does not know (the built-in
// world 0 and 1 packs, or a shared level's one-level pack for world 2), a configuration
// other than the built-in one, a start other than level 1, a duel, more than two hours of
// frames, a name the name entry could not have made, and frames that do not reach the
// recorded digest.
#pragma once

#include <cstddef>  // size_t
#include <cstdint>  // int32_t, int64_t, uint8_t, uint64_t
#include <string>   // std::string
#include <vector>   // std::vector

#include "content/level_pack.h"  // LevelPack
#include "replay/replay_file.h"  // Replay

//----------------------------------------------------------------------------------
// Defines
//----------------------------------------------------------------------------------
constexpr size_t UPLOAD_MAX_BYTES = 1024u * 1024u;            // a replay body, as the API says
constexpr uint32_t UPLOAD_MAX_FRAMES = 60u * 60u * 60u * 2u;  // two hours: 432000
constexpr int32_t UPLOAD_NAME_CHARS = 15;                     // as the name entry's field

// Why an upload was refused; each has the API's short code (UploadCodeName).
enum UploadCode : int32_t {
    UPLOAD_OK = 0,
    UPLOAD_DIGEST_MISMATCH,  // the frames do not reach the recorded digest
    UPLOAD_EDITED,           // the file's checksum or values: bytes changed after the game
    UPLOAD_OTHER_VERSION,    // another format version of the game
    UPLOAD_UNKNOWN_PACK,     // a pack the server does not know
    UPLOAD_CONFIG,           // a configuration other than the built-in one (or level other than 1)
    UPLOAD_TOO_LONG,         // more than two hours of frames
    UPLOAD_TOO_LARGE,        // more than UPLOAD_MAX_BYTES
    UPLOAD_BAD_NAME,         // empty, too long, or a letter outside the font
    UPLOAD_NOT_RANKED,       // a duel (no table ranks duels)
    UPLOAD_CODE_COUNT
};

//----------------------------------------------------------------------------------
// Types
//----------------------------------------------------------------------------------
// The packs the server knows: the built-in worlds' packs, read at start-up, and the
// shared levels' (one each), looked up by checksum.
struct KnownPacks {
    LevelPack worlds[2] = {};         // world 0 and 1
    int32_t worldLevels[2] = {};      // their level counts (CountPackLevels); 0: not loaded
    uint64_t worldChecksums[2] = {};  // PackChecksum of each; 0 when not loaded
};

// A shared level as the verifier needs it: its one-level pack.
struct SharedPack {
    int64_t levelId = 0;
    LevelPack pack = {};
};

// What the quick checks learned: the table the upload is for.
struct UploadHeader {
    int32_t code = UPLOAD_OK;
    std::string reason;  // a sentence for the player when refused
    int32_t world = 0;
    int32_t skill = 0;
    int32_t mode = 0;
    uint64_t packChecksum = 0;  // for world 2: the shared level's pack
    uint32_t frames = 0;
};

// The verdict of the full replay.
struct UploadVerdict {
    int32_t code = UPLOAD_OK;
    std::string reason;
    int32_t score = 0;  // the score the replayed game reached (both players' in co-op)
    int32_t level = 0;  // the level it reached
    uint32_t frames = 0;
};

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// The API's short code ("digest-mismatch", "edited", ...); "" for UPLOAD_OK.
const char* UploadCodeName(int32_t code);

// 1 when name (UTF-8, size bytes) is one the name entry could have made: 1..15 letters,
// each a letter of the font that a high-score row can keep, not only spaces.
int32_t UploadNameIsValid(const char* name, size_t size);

// Reads the file and makes every check but the replay itself. world 2 packs are checked
// by the caller (the checksum is in the header), since they live in the store.
UploadHeader CheckUpload(const uint8_t* bytes, size_t size, const std::string& name,
                         const KnownPacks& packs);

// CheckUpload, then the game played again from its start with the world's pack (shared:
// the level's pack for world 2, null otherwise) to the end of its frames; refused unless
// it reaches the recorded digest.
UploadVerdict VerifyUpload(const uint8_t* bytes, size_t size, const std::string& name,
                           const KnownPacks& packs, const LevelPack* shared);

// Loads the built-in packs from folder (which holds Korvane.lv0/1 or korvane.lv0/1, as
// the game's assets/levels). Returns the number of worlds loaded (0..2).
int32_t LoadKnownPacks(const std::string& folder, KnownPacks& packs);
