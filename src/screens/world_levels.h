// world_levels.h — shared levels as the game sends and plays them: one level of the
// player's own world as the editor's level text (a text of exactly one level, which the
// server reads and checks with the game's own reader and finishability check), the
// signed requests that upload, replace, remove and rate one (only the author's key may
// replace or remove), and a shared level's text back as the one-level pack the game
// plays as world 2 (the pack whose checksum the server knows the level by, so a game
// played on it goes to that level's own table).
#pragma once

#include <cstdint>  // int32_t, int64_t
#include <string>   // std::string

#include "content/level_pack.h"    // LevelPack
#include "levels/custom_levels.h"  // CustomWorld
#include "net/world_sign.h"        // WorldKeys

// A request as the client sends it (WorldClientSend).
struct WorldRequestText {
    std::string method;
    std::string target;
    std::string body;
};

// Level index (0-based) of world as a one-level text; 0 when there is no such level.
int32_t SharedLevelText(const CustomWorld& world, int32_t index, std::string& text);

// A shared level's text as the one-level pack (its first record the level, the rest end
// marks) and its title; 0 when the text is not exactly one level of the game's format.
int32_t SharedLevelPack(const std::string& text, LevelPack& pack, std::string& title);

// POST /api/v1/levels (replaceId 0) or PUT /api/v1/levels/ID, signed at now (unix s).
WorldRequestText LevelUploadRequest(const WorldKeys& keys, const std::string& text,
                                    int64_t replaceId, int64_t now);
WorldRequestText LevelRemoveRequest(const WorldKeys& keys, int64_t id, int64_t now);
// stars 1..5 (the server refuses others).
WorldRequestText LevelRatingRequest(const WorldKeys& keys, int64_t id, int32_t stars, int64_t now);
