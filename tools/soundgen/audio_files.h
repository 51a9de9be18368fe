// audio_files.h — writing 16-bit PCM WAV files and Ogg Vorbis files from float samples.
#pragma once

#include <cstdint>  // int32_t
#include <vector>   // std::vector

// Writes interleaved float samples (-1..1) as 16-bit PCM WAV. Returns 1 on success.
int32_t WriteWav16(const char* path, const std::vector<float>& samples, int32_t channels,
                   int32_t rate);

// Encodes interleaved float samples with libvorbis (VBR, quality -0.1..1) into an Ogg
// file with a fixed stream serial, so the same input gives the same bytes. 1 on success.
int32_t WriteOggVorbis(const char* path, const std::vector<float>& samples, int32_t channels,
                       int32_t rate, float quality);
