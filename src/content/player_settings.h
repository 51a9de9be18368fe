// player_settings.h — what the player sets and the game keeps between runs: the two
// volumes, the steering speed, the language, fullscreen, the players' keys and the
// levels reached. One record, held by the
// program (app.cpp), filled at start-up from korvane.ini and korvane.usr and written
// back when the settings page is left and at shutdown. Screens read it through a const
// reference; a change they make comes back to the dispatcher in their transition.
#pragma once

#include <cstdint>  // int32_t

#include "content/game_keys.h"  // GameKeys, DEFAULT_GAME_KEYS

// The highest level reached is kept for each world (space, arcade, the player's own)
// and skill (easy, medium, hard): a game may start at any level up to it.
constexpr int32_t REACHED_WORLDS = 3;
constexpr int32_t REACHED_SKILLS = 3;
constexpr int32_t REACHED_LEVEL_MAX = 99;
// The skill's column of the reached levels (skill 1, 2 or 4), -1 for another skill.
constexpr int32_t ReachedSkillIndex(int32_t skill)
{
    return skill == 1 ? 0 : (skill == 2 ? 1 : (skill == 4 ? 2 : -1));
}

struct PlayerSettings {
    int32_t musicVolume = 32;  // 0..64
    int32_t sfxVolume = 64;    // 0..64
    int32_t padSpeed = 3;      // steering speed setting 1..5
    int32_t language = -1;     // -1 the environment's, else 0..5
    int32_t fullscreen = 0;    // 1 while the window is in borderless fullscreen
    int32_t wholePixels = 0;   // 1: the canvas shown only at whole multiples, with borders
    // The players' keys and pad buttons (the settings page sets them, the sampling of
    // every frame reads them) and the highest level reached in each world and skill
    // (the skill page offers the levels up to it).
    GameKeys keys = DEFAULT_GAME_KEYS;
    int32_t reached[REACHED_WORLDS][REACHED_SKILLS] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
    int32_t worldScores = 0;  // 1: games are sent to the world-scores server (off until set)
};

// The highest level reached in the world and skill (1 when none was kept).
inline int32_t ReachedLevel(const PlayerSettings& s, int32_t world, int32_t skill)
{
    const int32_t k = ReachedSkillIndex(skill);
    if (world < 0 || world >= REACHED_WORLDS || k < 0) return 1;
    const int32_t v = s.reached[world][k];
    return v < 1 ? 1 : (v > REACHED_LEVEL_MAX ? REACHED_LEVEL_MAX : v);
}

// Raises the world and skill's level reached to level; 1 when it rose.
inline int32_t NoteLevelReached(PlayerSettings& s, int32_t world, int32_t skill, int32_t level)
{
    const int32_t k = ReachedSkillIndex(skill);
    if (world < 0 || world >= REACHED_WORLDS || k < 0 || level > REACHED_LEVEL_MAX) return 0;
    if (level <= s.reached[world][k]) return 0;
    s.reached[world][k] = level;
    return 1;
}
