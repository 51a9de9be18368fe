// music_player.cpp — opening, switching, feeding and releasing the music streams, and
// the table of which GameState plays which track.
#include "audio/music_player.h"

#include <cstdio>   // fprintf, stderr
#include <cstring>  // memset, memcpy, strlen, strcmp

#include "base/game_state.h"  // GameStateNumber, STATE_*

const char* const kMusicFiles[kMusicTrackCount] = {
    "assets/music/Korvane.wav", "assets/music/Thelast.wav", "assets/music/Lode.wav",
    "assets/music/Credit.wav",  "assets/music/Rain.wav",
};
static_assert(sizeof(kMusicFiles) / sizeof(kMusicFiles[0]) == kMusicTrackCount,
              "one file per track");

// Tries the .ogg twin of a .wav path first, then the path itself. For "assets/music/Rain.wav" n is
// 21: 22 bytes are copied with the NUL, then bytes 17 to 20 become ".ogg". The 511 limit leaves
// room for that NUL in oggPath.
Music OpenMusicTrack(const char* path)
{
    Music music = {};
    const size_t n = std::strlen(path);
    if (n >= 4 && n <= 511 && std::strcmp(path + n - 4, ".wav") == 0) {
        char oggPath[512];
        std::memcpy(oggPath, path, n + 1);
        std::memcpy(oggPath + n - 4, ".ogg", 4);
        music = LoadMusicStream(oggPath);
    }
    // True both when the .ogg did not load and when the path was not eligible for the swap, since
    // music starts zeroed.
    if (music.ctxData == nullptr) {
        music = LoadMusicStream(path);
    }
    if (music.ctxData != nullptr) {
        SetMusicVolume(music, 0.5f);
    } else {
        std::fprintf(stderr, "Warning: Failed to load %s (nor its .ogg variant)\n", path);
    }
    return music;
}

static MusicFilesGate filesGate = nullptr;

void SetMusicFilesGate(MusicFilesGate gate)
{
    filesGate = gate;
}

static int32_t TrackFilesHere(int32_t t)
{
    return (filesGate == nullptr || filesGate(t)) ? 1 : 0;
}

// Opens track t and gives it the player's level (a stream opens at 0.5, the level of
// the default volume 32).
static void OpenTrack(MusicPlayer* player, int32_t t)
{
    // Cleared before the attempt, so a file that fails is not tried again and LoadMusic's loop
    // ends.
    player->pending[t] = 0;
    player->tracks[t] = OpenMusicTrack(kMusicFiles[t]);
    player->loaded[t] = player->tracks[t].ctxData != nullptr ? 1 : 0;
    // While LoadTitleMusic opens track 0, ready is still 0, so that track stays at 0.5, which
    // equals 32 * 0.015625.
    if (player->loaded[t] == 1 && player->ready == 1) {
        SetMusicVolume(player->tracks[t], (float)player->volume * 0.015625f);
    }
}

void LoadTitleMusic(MusicPlayer* player)
{
    if (player == nullptr) return;
    std::memset(player, 0, sizeof(*player));
    for (int32_t t = 0; t < kMusicTrackCount; t++) player->pending[t] = 1;
    if (TrackFilesHere(0)) OpenTrack(player, 0);
    player->current = 0;
    player->ready = 1;
    player->volume = 32;
    if (player->loaded[0] == 1) PlayMusicStream(player->tracks[0]);
}

int32_t OpenNextMusicTrack(MusicPlayer* player)
{
    if (player == nullptr || player->ready == 0) return 0;
    for (int32_t t = 0; t < kMusicTrackCount; t++) {
        if (player->pending[t] == 1 && TrackFilesHere(t)) {
            OpenTrack(player, t);
            return 1;
        }
    }
    return 0;
}

void LoadMusic(MusicPlayer* player)
{
    LoadTitleMusic(player);
    while (OpenNextMusicTrack(player)) {
    }
}

void SetMusicLevel(MusicPlayer* player, int32_t level)
{
    if (player == nullptr || player->ready == 0) return;
    if (level < 0) level = 0;
    if (level > 64) level = 64;
    player->volume = level;
    // Silent tracks get it too, so a later switch starts at the right level.
    for (int32_t t = 0; t < kMusicTrackCount; t++) {
        if (player->loaded[t] == 1) SetMusicVolume(player->tracks[t], (float)level * 0.015625f);
    }
}

void SwitchMusicTrack(MusicPlayer* player, int32_t t)
{
    if (player == nullptr || player->ready == 0) return;
    if (t < 0 || t >= kMusicTrackCount || t == player->current) return;
    if (player->pending[t] == 1 && TrackFilesHere(t)) OpenTrack(player, t);  // its first use
    // Stopping rewinds, so the next track (and this one, when it comes back) starts over.
    if (player->loaded[player->current] == 1) StopMusicStream(player->tracks[player->current]);
    player->current = t;
    if (player->loaded[t] == 1) PlayMusicStream(player->tracks[t]);
}

void UpdateMusic(MusicPlayer* player)
{
    if (player == nullptr || player->ready == 0) return;
    const int32_t t = player->current;
    if (player->pending[t] == 1 && TrackFilesHere(t)) {
        OpenTrack(player, t);  // switched to (or the title's) before its file came
        if (player->loaded[t] == 1) PlayMusicStream(player->tracks[t]);
    }
    if (player->loaded[t] == 1) UpdateMusicStream(player->tracks[t]);
}

int32_t MusicTrackForState(GameStateNumber state, int32_t world)
{
    // Every state has its case, so that a new one without a track is a warning.
    switch (state) {
    case STATE_MENU:
    case STATE_TITLE: return MUSIC_KORVANE;
    case STATE_SERVE:
    case STATE_PLAY:
    case STATE_LIFE_LOST: return world == 0 ? MUSIC_THELAST : MUSIC_LODE;
    case STATE_CREDITS: return MUSIC_CREDIT;
    case STATE_HIGH_SCORES:
    case STATE_ENDING: return MUSIC_RAIN;
    case STATE_GAME_OVER:
    case STATE_LEVEL_DONE:
    case STATE_PAUSE:
    // The controls page keeps the track of where it was opened (the game's or the menu's).
    case STATE_CONTROLS: return kMusicKeepTrack;
    // The editor keeps the menu's track; the replay screen switches to the track of
    // the replayed game's world itself (it need not be the world chosen in the menu).
    case STATE_EDITOR:
    case STATE_REPLAY: return kMusicKeepTrack;
    case STATE_ONLINE: return MUSIC_KORVANE;
    case STATE_SHARED_LEVELS: return MUSIC_KORVANE;
    case STATE_ONLINE_PLAY: return world == 0 ? MUSIC_THELAST : MUSIC_LODE;
    }
    return kMusicKeepTrack;  // a number that is no GameState
}

void SelectMusicForState(int32_t state, int32_t world, MusicPlayer* player)
{
    const int32_t t = MusicTrackForState((GameStateNumber)state, world);
    if (t == kMusicKeepTrack) return;
    SwitchMusicTrack(player, t);
}

int32_t ApplyMusicVolume(MusicPlayer* player, int32_t musicVolume, int32_t* lastMusicVolume)
{
    // Compares the value as requested, before SetMusicLevel clamps it: 80 plays at 64 but is
    // remembered as 80.
    if (lastMusicVolume == nullptr || musicVolume == *lastMusicVolume) return 0;
    SetMusicLevel(player, musicVolume);
    *lastMusicVolume = musicVolume;
    return 1;
}

void UnloadMusic(MusicPlayer* player)
{
    if (player == nullptr) return;
    for (int32_t t = 0; t < kMusicTrackCount; t++) {
        if (player->loaded[t] == 1) {
            UnloadMusicStream(player->tracks[t]);
            player->loaded[t] = 0;
        }
        player->pending[t] = 0;
    }
    player->ready = 0;
}
