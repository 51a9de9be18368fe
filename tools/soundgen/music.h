// music.h — the five looping music tracks of assets/music/, composed and rendered here.
#pragma once

#include <cstdint>  // int32_t
#include <vector>   // std::vector

constexpr int32_t kTrackCount = 5;

// File stem of each track ("Korvane" -> assets/music/Korvane.ogg), in track-number order.
extern const char* const kTrackNames[kTrackCount];

// Renders track i as interleaved stereo 44100 Hz floats. The buffer is one period of an
// endless loop: every tail that rings past the end is folded onto the start, so the last
// sample joins the first as if the piece had already looped.
std::vector<float> RenderTrack(int32_t i);

constexpr float kMusicRmsDb = -20.0f;  // whole-track RMS, dBFS (effects sit well above it)
constexpr float kMusicPeakDb = -1.5f;  // ceiling, dBFS
