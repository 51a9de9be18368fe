// effects.h — the seventeen synthesised sound effects of assets/audio/.
#pragma once

#include <cstdint>  // int32_t
#include <vector>   // std::vector

constexpr int32_t kEffectCount = 17;

// File stem of each effect ("WALL" -> assets/audio/WALL.wav), in generation order.
extern const char* const kEffectNames[kEffectCount];

// Renders effect i as mono 44100 Hz floats, already levelled: short-term loudness (loudest
// 50 ms) at kEffectLoudnessDb, peaks at or below kEffectPeakDb, no DC, soft ends.
std::vector<float> RenderEffect(int32_t i);

constexpr float kEffectLoudnessDb = -15.0f;  // loudest 50 ms window, dBFS RMS
constexpr float kEffectPeakDb = -1.5f;       // ceiling, dBFS
