// world_levels.cpp — shared levels' texts, packs and signed requests (world_levels.h).
#include "screens/world_levels.h"

#include <cstring>  // memcpy, memset
#include <memory>   // std::unique_ptr
#include <vector>   // std::vector

#include "levels/level_source.h"  // LevelSource, ParseLevelSource, WriteLevelSource
#include "net/world_api.h"        // LEVELS_PATH, LevelPath, LevelRatingPath

// Converts the whole world, moves the chosen level into slot 0 and writes that as a source of one
// level. text is assigned only on success, so a 0 leaves the caller's string as it was.
int32_t SharedLevelText(const CustomWorld& world, int32_t index, std::string& text)
{
    if (index < 0 || index >= world.levelCount || index >= LEVEL_PACK_LEVELS) return 0;
    // Some 80 KiB each: on the heap, not on the frame's stack.
    std::unique_ptr<LevelSource> source(new LevelSource());
    CustomWorldToSource(world, *source);
    // Level 0 is already in place, and memcpy must not be given the same block as source and
    // destination. Record, title and notes move together so the text describes one level.
    if (index != 0) {
        memcpy(source->pack.records[0], source->pack.records[index], LEVEL_RECORD_SIZE);
        memcpy(source->titles[0], source->titles[index], sizeof source->titles[0]);
        memcpy(source->notes[0], source->notes[index], sizeof source->notes[0]);
    }
    source->levelCount = 1;
    // Overwrites the records of the world's other levels, so none of them stays in the source
    // behind the one being shared.
    for (int32_t n = 1; n < LEVEL_PACK_LEVELS; n++)
        memset(source->pack.records[n], LEVEL_END_MARKER, LEVEL_RECORD_SIZE);
    std::vector<char> out((size_t)SOURCE_MAX_BYTES);
    LevelSourceError error{};
    const int64_t n = WriteLevelSource(*source, out.data(), SOURCE_MAX_BYTES, error);
    if (n <= 0) return 0;
    text.assign(out.data(), (size_t)n);
    return 1;
}

// The reverse of SharedLevelText. pack and title are written only after every check has passed, so
// a refused text leaves both unchanged.
int32_t SharedLevelPack(const std::string& text, LevelPack& pack, std::string& title)
{
    // Checked before parsing, so an overlong text costs neither the allocation nor the read.
    if (text.size() > WORLD_LEVEL_TEXT_MAX) return 0;
    std::unique_ptr<LevelSource> source(new LevelSource());
    LevelSourceError error{};
    if (!ParseLevelSource(text.data(), (int64_t)text.size(), *source, error)) return 0;
    if (source->levelCount != 1) return 0;
    pack = source->pack;
    title = source->titles[0];
    return 1;
}

// A positive replaceId selects PUT on that level's own path; zero or below posts a new level.
WorldRequestText LevelUploadRequest(const WorldKeys& keys, const std::string& text,
                                    int64_t replaceId, int64_t now)
{
    WorldRequestText r;
    r.method = replaceId > 0 ? "PUT" : "POST";
    r.target = replaceId > 0 ? LevelPath(replaceId) : std::string(LEVELS_PATH);
    // Signed last, because the method and target passed in must be the ones the request is sent
    // with. The double braces build a JSON object with the single key level, not an array.
    r.body = SignWorldBody(r.method, r.target, now, keys, nlohmann::json{{"level", text}});
    return r;
}

WorldRequestText LevelRemoveRequest(const WorldKeys& keys, int64_t id, int64_t now)
{
    WorldRequestText r;
    r.method = "DELETE";
    r.target = LevelPath(id);
    // A removal has no fields of its own; an empty object is still signed, since the body carries
    // the proof of who asks.
    r.body = SignWorldBody(r.method, r.target, now, keys, nlohmann::json::object());
    return r;
}

// stars goes into the body as given: the range is not checked on this side.
WorldRequestText LevelRatingRequest(const WorldKeys& keys, int64_t id, int32_t stars, int64_t now)
{
    WorldRequestText r;
    r.method = "POST";
    r.target = LevelRatingPath(id);
    r.body = SignWorldBody(r.method, r.target, now, keys, nlohmann::json{{"stars", stars}});
    return r;
}
