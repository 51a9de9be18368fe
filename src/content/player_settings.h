// player_settings.h — what the player sets and the game keeps between runs: the two
// volumes, the steering speed, the language and fullscreen. One record, held by the
// program (app.cpp), filled at start-up from korvane.ini and korvane.usr and written
// back when the settings page is left and at shutdown. Screens read it through a const
// reference; a change they make comes back to the dispatcher in their transition.
#pragma once

#include <cstdint>  // int32_t

struct PlayerSettings {
    int32_t musicVolume = 32;  // 0..64
    int32_t sfxVolume = 64;    // 0..64
    int32_t padSpeed = 3;      // steering speed setting 1..5
    int32_t language = -1;     // -1 the environment's, else 0..5
    int32_t fullscreen = 0;    // 1 while the window is in borderless fullscreen
    int32_t worldScores = 0;   // 1: games are sent to the world-scores server (off until set)
};
