// music_player.h — the five music tracks (MusicPlayer): opened as streams once (the
// title's at start-up, the others in the frames after it or at their first use), one
// playing at a time, chosen every frame from the GameState.
#pragma once

#include <cstdint>  // int32_t

#include "base/game_state.h"  // GameStateNumber
#include "raylib.h"           // Music

// Track numbers, in loading order.
enum MusicTrack : int32_t {
    MUSIC_KORVANE = 0,  // main menu and title sequence
    MUSIC_THELAST = 1,  // game and demo in world 0
    MUSIC_LODE = 2,     // game and demo in any other world
    MUSIC_CREDIT = 3,   // credits animation
    MUSIC_RAIN = 4,     // high scores and ending
};

constexpr int32_t kMusicTrackCount = 5;
constexpr int32_t kMusicKeepTrack = -1;  // MusicTrackForState: this state keeps what plays

// File of each track; an .ogg of the same name beside it is tried first.
extern const char* const kMusicFiles[kMusicTrackCount];

struct MusicPlayer {
    Music tracks[kMusicTrackCount];     // one stream per track number
    int32_t loaded[kMusicTrackCount];   // 1 when that stream opened (decoder context present)
    int32_t pending[kMusicTrackCount];  // 1 while that track is still to be opened
    int32_t current;                    // track playing or last asked for, 0..4
    int32_t ready;                      // 1 from the end of loading until release
    int32_t volume;                     // 0..64, 64 = full; 32 after loading
};

// Opens one track: "<name>.ogg" first when path ends in ".wav" (4..511 characters),
// then path itself. A stream that opens gets volume 0.5; one that does not writes
// "Warning: Failed to load <path> (nor its .ogg variant)" to stderr and comes back
// with no decoder context.
Music OpenMusicTrack(const char* path);

// Start-up, after the audio device and the SfxBank: clears the player, opens the five
// tracks in order, then current = 0, ready = 1, volume = 32, and starts track 0.
void LoadMusic(MusicPlayer* player);
// The same for a quick start: only track 0 (the title's) is opened and started; the
// others are pending, opened by OpenNextMusicTrack in the frames after the first, or
// when they are first switched to. In the browser the title's track too may still be
// on its way: it is then pending and current, and starts when its file comes.
void LoadTitleMusic(MusicPlayer* player);
// Opens the lowest pending track whose file is there, at the player's level. Returns 1
// when one was opened, 0 when none is left (or their files are not there yet, see
// below).
int32_t OpenNextMusicTrack(MusicPlayer* player);

// The browser's: 1 once the file of track t is there (the page fetches the title's
// track and the others in packs of their own after the title shows). Until then the
// track stays pending; a switch to it makes it current and silent, and UpdateMusic
// opens and starts it when its file comes. Null (the desktop): the files are always
// there.
using MusicFilesGate = int32_t (*)(int32_t track);
void SetMusicFilesGate(MusicFilesGate gate);

// Limits level to 0..64, stores it and applies level / 64 to every opened track.
void SetMusicLevel(MusicPlayer* player, int32_t level);

// Stops the current track (which rewinds it) and starts track t from its beginning,
// opening it first if it is still pending. Nothing for t outside 0..4 or t == current.
// A track that failed to open still becomes current, and the music is then silent.
void SwitchMusicTrack(MusicPlayer* player, int32_t t);

// Every frame: refills the current stream (opening and starting it first when it is
// still pending and its file has come).
void UpdateMusic(MusicPlayer* player);

// The track a GameState plays (world: the world chosen in the menu), or kMusicKeepTrack
// for the states that keep what plays (STATE_GAME_OVER, STATE_LEVEL_DONE, STATE_PAUSE,
// STATE_EDITOR, STATE_REPLAY, a number that is no state).
int32_t MusicTrackForState(GameStateNumber state, int32_t world);

// Every frame: switches to the track of the current state (nothing for the states that
// keep what plays).
void SelectMusicForState(int32_t state, int32_t world, MusicPlayer* player);

// The dispatcher's volume rule: applies musicVolume with SetMusicLevel only when it
// differs from *lastMusicVolume (which starts at -1), then remembers it unlimited.
// Returns 1 when it applied the volume.
int32_t ApplyMusicVolume(MusicPlayer* player, int32_t musicVolume, int32_t* lastMusicVolume);

// Shutdown, before the audio device is closed: closes every opened stream, ready = 0.
void UnloadMusic(MusicPlayer* player);
