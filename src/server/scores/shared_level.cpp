// shared_level.cpp — a shared level's text, check and pack (see shared_level.h).
#include "server/scores/shared_level.h"

#include <cinttypes>  // PRIx64
#include <cstdio>     // snprintf

#include "levels/level_check.h"   // CheckLevelFinishable
#include "levels/level_source.h"  // ParseLevelSource
#include "replay/replay_file.h"   // PackChecksum

// Pads with zeros to a fixed 16 digits, so equal sums always give equal text: 0xab becomes
// 00000000000000ab. The 17th byte of the buffer holds the terminator.
std::string ChecksumHex(uint64_t sum)
{
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016" PRIx64, sum);
    return hex;
}

std::string PackChecksumHex(const LevelPack& pack)
{
    // The sum runs over the bytes of the whole pack, not just the first record, so the records
    // after the level count too.
    return ChecksumHex(PackChecksum(&pack.records[0][0], sizeof pack));
}

// Goes from the cheapest check to the dearest: size, parse, level count, finishability. Only when
// all have passed is out written, so a refused text leaves it as it was.
int32_t ReadSharedLevel(const std::string& text, SharedLevel& out, std::string& reason)
{
    if (text.size() > SHARED_LEVEL_MAX_TEXT) {
        reason = "The level text is longer than one level can be.";
        return SHARED_LEVEL_BAD_TEXT;
    }
    // Some 80 KiB: on the heap, not on a front's stack.
    std::unique_ptr<LevelSource> source(new LevelSource());
    LevelSourceError error{};
    if (!ParseLevelSource(text.data(), (int64_t)text.size(), *source, error)) {
        reason = "The level text does not read: line " + std::to_string(error.line) + ": " +
                 error.reason;
        return SHARED_LEVEL_BAD_TEXT;
    }
    // This also refuses a text that parses but holds no level, with a count of 0 in the reason.
    if (source->levelCount != 1) {
        reason = "A shared level is one level; this text has " +
                 std::to_string(source->levelCount) + ".";
        return SHARED_LEVEL_BAD_TEXT;
    }
    LevelCheck check{};
    CheckLevelFinishable(source->pack.records[0], check);
    if (!check.finishable) {
        // With no brick at all the count of unreachable ones would tell the player nothing, so
        // that case has its own sentence.
        reason = check.bricksToDestroy == 0
                     ? "The level has no brick to destroy."
                     : "The level cannot be finished: " + std::to_string(check.unreachableCount) +
                           " bricks are out of every ball's reach.";
        return SHARED_LEVEL_UNFINISHABLE;
    }
    out.title = source->titles[0];
    out.pack = source->pack;
    out.checksum = PackChecksumHex(out.pack);
    return SHARED_LEVEL_OK;
}
