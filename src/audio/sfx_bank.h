// sfx_bank.h — the nineteen numbered sound effects (SfxBank), loaded once at start-up
// and played by number from the game logic and the main menu.
#pragma once

#include <cstdint>  // int32_t

#include "raylib.h"  // Sound

// Effect numbers. Slots 2 and 12 load the same files as 0 and 9 but are separate
// sounds, so both members of a pair can sound at the same time.
enum SoundEffect : int32_t {
    SFX_WALL = 0,       // a ball bounces off a ship
    SFX_BOUNCE = 1,     // a ball or a shot destroys a brick
    SFX_WALL_2 = 2,     // a ball or a shot hits a brick without destroying it
    SFX_PERTEBAL = 3,   // a ball is lost
    SFX_RESTART = 4,    // play resumes after a lost life
    SFX_OPTIONON = 5,   // an option is caught; a menu choice is confirmed
    SFX_SPEEDUP = 6,    // a ball speeds up
    SFX_SHOOT = 7,      // a shot is fired
    SFX_NEXT = 8,       // a level is completed
    SFX_DEATH = 9,      // a life is lost (together with SFX_BOOM)
    SFX_NEWLIFE = 10,   // an extra life
    SFX_TELEPOD = 11,   // a ball hits a telepod brick
    SFX_DEATH_2 = 12,   // the "lost life" option
    SFX_BOOM = 13,      // a life is lost (together with SFX_DEATH)
    SFX_ENDOPT = 14,    // an option's effect ends
    SFX_LARGE = 15,     // a ship becomes large
    SFX_SMALL = 16,     // a ship becomes small
    SFX_MONSTOFF = 17,  // a monster is hit or destroyed
    SFX_NIGHT = 18,     // the "point x2" option takes effect
};

constexpr int32_t kSfxCount = 19;

// File of each effect number, relative to the working directory.
extern const char* const kSfxFiles[kSfxCount];

struct SfxBank {
    Sound sounds[kSfxCount];    // one sound (one voice) per effect number
    int32_t loaded[kSfxCount];  // 1 when that sound loaded (frame count > 0)
    int32_t
        volume;  // 0..64, 64 = full; 64 after loading, then the player's effect volume every frame
};

// Start-up, after the audio device is open: clears the bank and loads the nineteen
// sounds in number order. A file that gives no frames leaves its slot silent and writes
// "audio: failed to load SFX: <path>" to stderr. Ends with volume = 64.
void LoadSfxBank(SfxBank* bank);

// Plays effect n at volume / 64. Does nothing for an absent bank (nullptr), n outside
// 0..18, a slot that did not load, or volume <= 0 (a sound already sounding goes on).
// The volume is set on every play; playing a sounding effect restarts it.
void PlaySfx(SfxBank* bank, int32_t n);

// Frame dispatcher, every frame: copies the player's effect volume (PlayerSettings.sfxVolume) into the bank.
void SetSfxVolume(SfxBank* bank, int32_t volume);

// Shutdown, before the audio device is closed: unloads every loaded sound.
void UnloadSfxBank(SfxBank* bank);
