// sfx_bank.cpp — loading, playing and releasing the nineteen sound effects.
#include "audio/sfx_bank.h"

#include <cstdio>   // fprintf, stderr
#include <cstring>  // memset

const char* const kSfxFiles[kSfxCount] = {
    "assets/audio/WALL.wav",     "assets/audio/BOUNCE.wav",  "assets/audio/WALL.wav",
    "assets/audio/PERTEBAL.wav", "assets/audio/RESTART.wav", "assets/audio/OPTIONON.wav",
    "assets/audio/SPEEDUP.wav",  "assets/audio/SHOOT.wav",   "assets/audio/NEXT.wav",
    "assets/audio/DEATH.wav",    "assets/audio/NEWLIFE.wav", "assets/audio/TELEPOD.wav",
    "assets/audio/DEATH.wav",    "assets/audio/BOOM.wav",    "assets/audio/ENDOPT.wav",
    "assets/audio/LARGE.wav",    "assets/audio/SMALL.wav",   "assets/audio/MONSTOFF.wav",
    "assets/audio/NIGHT.wav",
};
static_assert(sizeof(kSfxFiles) / sizeof(kSfxFiles[0]) == kSfxCount, "one file per effect");

void LoadSfxBank(SfxBank* bank)
{
    if (bank == nullptr) return;
    std::memset(bank, 0, sizeof(*bank));
    for (int32_t n = 0; n < kSfxCount; n++) {
        // Each slot loads its own copy, so slots sharing a file are separate voices.
        bank->sounds[n] = LoadSound(kSfxFiles[n]);
        if (bank->sounds[n].frameCount > 0) {
            bank->loaded[n] = 1;
        } else {
            std::fprintf(stderr, "audio: failed to load SFX: %s\n", kSfxFiles[n]);
        }
    }
    bank->volume = 64;
}

void PlaySfx(SfxBank* bank, int32_t n)
{
    if (bank == nullptr) return;
    if (n < 0 || n >= kSfxCount) return;
    if (bank->loaded[n] == 0) return;
    if (bank->volume <= 0) return;
    // Set on every play, so a changed volume applies from the next play on.
    SetSoundVolume(bank->sounds[n], (float)bank->volume * 0.015625f);
    PlaySound(bank->sounds[n]);
}

void SetSfxVolume(SfxBank* bank, int32_t volume)
{
    if (bank == nullptr) return;
    bank->volume = volume;
}

void UnloadSfxBank(SfxBank* bank)
{
    if (bank == nullptr) return;
    for (int32_t n = 0; n < kSfxCount; n++) {
        if (bank->loaded[n] == 1) {
            UnloadSound(bank->sounds[n]);
            bank->loaded[n] = 0;
        }
    }
}
