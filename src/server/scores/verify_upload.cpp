// verify_upload.cpp — the checks and the replay of an upload (see verify_upload.h).
#include "server/scores/verify_upload.h"

#include <cstdlib>  // free
#include <cstring>  // memcmp

#include "content/config.h"        // GameConfig
#include "content/high_scores.h"   // NameByteOfCodePoint
#include "game/match.h"            // Match
#include "render/bitmap_font.h"    // FontGlyphIndexOfCodePoint
#include "render/texts.h"          // DecodeUtf8
#include "replay/replay_player.h"  // StartReplayMatch, StepReplay

namespace {

// Judges an uploaded replay in two stages. CheckUpload parses the bytes and tests the name,
// version, length, rules and pack; VerifyUpload repeats those checks, plays the recorded steps
// through a Match and takes score and level from that match. Both return at the first failure, so
// the order of the checks decides which code is reported. LoadKnownPacks has to fill KnownPacks
// beforehand, since a world whose checksum is 0 is refused. The parsed replays and the match are
// thread_local, so verifier threads do not share them.
UploadHeader Refuse(int32_t code, const char* reason)
{
    UploadHeader h;
    h.code = code;
    h.reason = reason;
    return h;
}

}  // namespace

const char* UploadCodeName(int32_t code)
{
    // There is no default case, so a compiler can warn when a new UploadCode lacks a name. Values
    // outside the enum fall through to the last return.
    switch ((UploadCode)code) {
    case UPLOAD_OK: return "";
    case UPLOAD_DIGEST_MISMATCH: return "digest-mismatch";
    case UPLOAD_EDITED: return "edited";
    case UPLOAD_OTHER_VERSION: return "other-version";
    case UPLOAD_UNKNOWN_PACK: return "unknown-pack";
    case UPLOAD_CONFIG: return "config";
    case UPLOAD_TOO_LONG: return "too-long";
    case UPLOAD_TOO_LARGE: return "too-large";
    case UPLOAD_BAD_NAME: return "bad-name";
    case UPLOAD_NOT_RANKED: return "bad-request";
    case UPLOAD_CODE_COUNT: break;
    }
    return "bad-request";
}

// Walks the name one code point at a time. letters counts spaces too, so the final test asks for
// at least one character that is not a space: "A B" gives 3 against 1 and passes, two spaces give
// 2 against 2 and fail.
int32_t UploadNameIsValid(const char* name, size_t size)
{
    if (name == nullptr || size == 0) return 0;
    int32_t letters = 0, spaces = 0;
    size_t at = 0;
    while (at < size) {
        // DecodeUtf8 stops at a terminator: an embedded zero byte is no letter.
        if (name[at] == '\0') return 0;
        // The name comes with a size and need not end in a zero byte, so at most four bytes, the
        // longest UTF-8 sequence, are copied into a terminated string. A sequence cut off at the
        // end then meets the terminator instead of memory past the name.
        std::string one(name + at, size - at < 4 ? size - at : 4);
        int32_t length = 1;
        const uint32_t cp = DecodeUtf8(one.c_str(), &length);
        if (cp == 0xFFFD) return 0;  // malformed, overlong, a surrogate, or U+FFFD itself
        if (cp == ' ') {
            spaces++;
        } else if (FontGlyphIndexOfCodePoint(cp) < 0 || NameByteOfCodePoint(cp) == 0) {
            return 0;
        }
        letters++;
        // The limit counts code points, not bytes: 15 letters of two bytes each take 30 bytes and
        // pass.
        if (letters > UPLOAD_NAME_CHARS) return 0;
        at += (size_t)length;
    }
    return letters > spaces ? 1 : 0;
}

UploadHeader CheckUpload(const uint8_t* bytes, size_t size, const std::string& name,
                         const KnownPacks& packs)
{
    if (size > UPLOAD_MAX_BYTES)
        return Refuse(UPLOAD_TOO_LARGE, "The replay is larger than any game of two hours.");
    if (!UploadNameIsValid(name.data(), name.size()))
        return Refuse(UPLOAD_BAD_NAME, "The name must be 1 to 15 letters of the game's font.");
    // The version first: a file of another version is no edited file of this one.
    if (size >= 6 && std::memcmp(bytes, "KVRP", 4) == 0) {
        // Low byte first: 0x02 0x01 reads as 0x0102. The size test above keeps bytes 4 and 5
        // inside the buffer.
        const uint16_t version = (uint16_t)(bytes[4] | (bytes[5] << 8));
        if (version != REPLAY_FORMAT_VERSION)
            return Refuse(UPLOAD_OTHER_VERSION,
                          "The replay was made by another version of the game.");
    }
    // Kept between calls, so it may still hold the previous upload; its fields are used only once
    // ReadReplay has returned REPLAY_READ_OK.
    static thread_local Replay replay;
    const int32_t read = ReadReplay(bytes, size, replay);
    if (read == REPLAY_READ_VERSION || read == REPLAY_READ_TILT)
        return Refuse(UPLOAD_OTHER_VERSION, "The replay was made by another version of the game.");
    if (read == REPLAY_READ_TOO_LARGE)
        return Refuse(UPLOAD_TOO_LARGE, "The replay is larger than any game of two hours.");
    if (read != REPLAY_READ_OK)
        return Refuse(UPLOAD_EDITED, "The replay's bytes were changed after the game.");
    if (replay.version != REPLAY_FORMAT_VERSION)
        return Refuse(UPLOAD_OTHER_VERSION, "The replay was made by another version of the game.");
    // Exactly 432000 steps still pass; 432001 are refused.
    if (replay.stepCount > UPLOAD_MAX_FRAMES)
        return Refuse(UPLOAD_TOO_LONG, "Games of more than two hours are not ranked.");
    const ReplayStart& s = replay.start;
    if (s.mode == MODE_DUEL) return Refuse(UPLOAD_NOT_RANKED, "Duels are not ranked.");
    const GameConfig builtIn;
    // Compares the raw bytes of the whole struct, so GameConfig must stay a plain value type; a
    // pointer or string member would be compared by address.
    if (std::memcmp(&s.config, &builtIn, sizeof builtIn) != 0 || s.level != 1)
        return Refuse(UPLOAD_CONFIG, "Only games with the built-in rules from level 1 are ranked.");
    if (s.world == 0 || s.world == 1) {
        // 0 marks a pack that was not loaded, so it is tested by itself: otherwise a replay
        // carrying checksum 0 would match a missing pack.
        const uint64_t known = packs.worldChecksums[s.world];
        if (known == 0 || known != s.packChecksum)
            return Refuse(UPLOAD_UNKNOWN_PACK,
                          "The game was played on levels the server does not know.");
    }
    UploadHeader h;
    h.world = s.world;
    h.skill = s.skill;
    h.mode = s.mode;
    h.packChecksum = s.packChecksum;
    h.frames = replay.stepCount;
    return h;
}

UploadVerdict VerifyUpload(const uint8_t* bytes, size_t size, const std::string& name,
                           const KnownPacks& packs, const LevelPack* shared)
{
    UploadVerdict v;
    const UploadHeader h = CheckUpload(bytes, size, name, packs);
    if (h.code != UPLOAD_OK) {
        v.code = h.code;
        v.reason = h.reason;
        return v;
    }
    // A different object from the one inside CheckUpload, hence the second parse. The result can
    // be ignored because the same bytes have just been read successfully.
    static thread_local Replay replay;
    (void)ReadReplay(bytes, size, replay);  // read once already by CheckUpload
    const LevelPack* pack = nullptr;
    int32_t levelCount = 0;
    if (h.world == 0 || h.world == 1) {
        pack = &packs.worlds[h.world];
        levelCount = packs.worldLevels[h.world];
    } else if (shared != nullptr &&
               PackChecksum(&shared->records[0][0], sizeof(LevelPack)) == h.packChecksum) {
        pack = shared;
        levelCount = CountPackLevels(&shared->records[0][0], sizeof(LevelPack));
    } else {
        v.code = UPLOAD_UNKNOWN_PACK;
        v.reason = "The game was played on levels the server does not know.";
        return v;
    }
    // A Match is a large value: one per thread, rebuilt by every start.
    static thread_local Match match;
    ReplayPlayer player;
    StartReplayMatch(player, replay, match, pack, levelCount);
    // The body is empty because StepReplay itself advances the match; how the replay ended is
    // judged afterwards from player.
    while (StepReplay(player, match)) {
    }
    // Set before the digest test so that a mismatch still reports the frames it cost.
    v.frames = player.stepsPlayed;
    if (player.failed || !player.digestMatches) {
        v.code = UPLOAD_DIGEST_MISMATCH;
        v.reason = "The game's frames do not lead to the game it claims.";
        return v;
    }
    v.score = match.game.p1Score;
    // In co-op, 1200 and 800 points rank as 2000; in other modes the second player's score is left
    // out.
    if (match.game.mode == MODE_COOP) v.score += match.game.p2Score;
    v.level = match.game.level;
    return v;
}

int32_t LoadKnownPacks(const std::string& folder, KnownPacks& packs)
{
    int32_t loaded = 0;
    for (int32_t world = 0; world < 2; world++) {
        // Cleared first, so a world that fails to load counts as unknown even when packs was
        // filled before.
        packs.worldChecksums[world] = 0;
        packs.worldLevels[world] = 0;
        // The level set-up's order: name 1, else name 2.
        const char* names[2] = {"Korvane.lv", "korvane.lv"};
        for (const char* n : names) {
            const std::string path = folder + "/" + n + std::to_string(world);
            size_t size = 0;
            uint8_t* image = ReadWholeFile(path.c_str(), &size);
            if (image == nullptr) continue;
            // The image is copied whole over a LevelPack, so only a file of exactly that size is
            // taken. With another size the checksum stays 0 and the second name is tried.
            if (size == sizeof(LevelPack)) {
                std::memcpy(&packs.worlds[world], image, size);
                packs.worldChecksums[world] = PackChecksum(image, size);
                packs.worldLevels[world] = CountPackLevels(image, size);
            }
            // The buffer belongs to this loop and is released whether or not its size was right.
            std::free(image);
            if (packs.worldChecksums[world] != 0) break;
        }
        if (packs.worldChecksums[world] != 0) loaded++;
    }
    return loaded;
}
