// generated_sounds_test.cpp — checks on the sound files the generator wrote into the run
// folder: every file the game opens decodes (with the game's own decoders), effects are
// 16-bit mono 44100 Hz with peaks under -1 dBFS, even loudness and no DC; music tracks
// are 44100 Hz stereo, 60..150 s, levelled, and join end to start without a click.
#include <gtest/gtest.h>

#include <cmath>   // fabs, sqrt, log10
#include <cstdio>  // printf
#include <string>  // std::string
#include <vector>  // std::vector

#include "audio/music_player.h"  // kMusicFiles
#include "audio/sfx_bank.h"      // kSfxFiles
#include "raylib.h"              // LoadWave, LoadWaveSamples

namespace {

struct Decoded {
    int ok = 0;
    int rate = 0, bits = 0, channels = 0;
    std::vector<float> samples;  // interleaved
    size_t Frames() const { return channels ? samples.size() / (size_t)channels : 0; }
};

Decoded Decode(const std::string& path)
{
    Decoded d;
    Wave w = LoadWave(path.c_str());
    if (w.frameCount == 0 || w.data == nullptr) return d;
    d.ok = 1;
    d.rate = (int)w.sampleRate;
    d.bits = (int)w.sampleSize;
    d.channels = (int)w.channels;
    float* s = LoadWaveSamples(w);
    d.samples.assign(s, s + (size_t)w.frameCount * w.channels);
    UnloadWaveSamples(s);
    UnloadWave(w);
    return d;
}

double Db(double v)
{
    return v > 1e-12 ? 20.0 * log10(v) : -240.0;
}

double PeakOf(const std::vector<float>& x)
{
    double p = 0.0;
    for (float v : x) p = fabs(v) > p ? fabs(v) : p;
    return p;
}

// Mean and RMS of channel c.
void ChannelStats(const Decoded& d, int c, double* mean, double* rms)
{
    double s = 0.0, q = 0.0;
    const size_t n = d.Frames();
    for (size_t i = 0; i < n; i++) {
        const double v = d.samples[i * (size_t)d.channels + (size_t)c];
        s += v;
        q += v * v;
    }
    *mean = s / (double)n;
    *rms = sqrt(q / (double)n);
}

// Loudest RMS over 50 ms (mono): the loudness measure of a short effect.
double ShortTermLoudness(const Decoded& d)
{
    const size_t window = (size_t)d.rate / 20;
    double s = 0.0, best = 0.0;
    for (size_t i = 0; i < d.samples.size(); i++) {
        s += (double)d.samples[i] * d.samples[i];
        if (i >= window) s -= (double)d.samples[i - window] * d.samples[i - window];
        if (s > best) best = s;
    }
    return sqrt(best / (double)window);
}

std::string RunPath(const char* relative)
{
    return std::string(KORVANE_GAME_DIR) + "/" + relative;
}

std::string OggOf(const char* wavPath)
{
    std::string p = wavPath;
    return p.substr(0, p.size() - 4) + ".ogg";
}

TEST(GeneratedSounds, EffectsDecodeAtTheFormatAndLevelsOfTheSet)
{
    SetTraceLogLevel(LOG_WARNING);
    std::vector<double> loudness;
    double loudest = -1e9, quietest = 1e9;
    for (int n = 0; n < kSfxCount; n++) {
        if (n == SFX_WALL_2 || n == SFX_DEATH_2) continue;  // same files as 0 and 9
        const std::string path = RunPath(kSfxFiles[n]);
        const Decoded d = Decode(path);
        ASSERT_EQ(d.ok, 1) << path;
        EXPECT_EQ(d.rate, 44100) << path;
        EXPECT_EQ(d.bits, 16) << path;
        EXPECT_EQ(d.channels, 1) << path;
        const double seconds = (double)d.Frames() / d.rate;
        double mean = 0.0, rms = 0.0;
        ChannelStats(d, 0, &mean, &rms);
        const double peakDb = Db(PeakOf(d.samples));
        const double loudDb = Db(ShortTermLoudness(d));
        printf(
            "  %-28s %6.3f s  peak %6.2f dBFS  loudest-50ms %6.2f dBFS  rms %6.2f dBFS  dc %+.5f\n",
            kSfxFiles[n], seconds, peakDb, loudDb, Db(rms), mean);
        EXPECT_LT(peakDb, -1.0) << path;
        EXPECT_LT(fabs(mean), 0.002) << path << ": DC offset";
        EXPECT_GT(seconds, 0.03) << path;
        EXPECT_LT(seconds, 2.0) << path << ": an effect is short";
        // Ends are faded: no click at the start or the end of the sound.
        EXPECT_LT(fabs(d.samples.front()), 0.01) << path;
        EXPECT_LT(fabs(d.samples.back()), 0.01) << path;
        loudest = loudDb > loudest ? loudDb : loudest;
        quietest = loudDb < quietest ? loudDb : quietest;
        EXPECT_GT(loudDb, -20.0) << path << ": too quiet to be heard over the music";
    }
    printf("  loudness spread across the set: %.2f dB\n", loudest - quietest);
    EXPECT_LT(loudest - quietest, 3.0) << "effects are not even in loudness";
}

TEST(GeneratedSounds, MusicTracksDecodeLevelledAndLoopWithoutAClick)
{
    SetTraceLogLevel(LOG_WARNING);
    for (int t = 0; t < kMusicTrackCount; t++) {
        // The game opens the .ogg first; the build ships only the .ogg.
        const std::string path = RunPath(OggOf(kMusicFiles[t]).c_str());
        const Decoded d = Decode(path);
        ASSERT_EQ(d.ok, 1) << path;
        EXPECT_EQ(d.rate, 44100) << path;
        ASSERT_EQ(d.channels, 2) << path;
        const size_t n = d.Frames();
        const double seconds = (double)n / d.rate;
        EXPECT_GE(seconds, 60.0) << path;
        EXPECT_LE(seconds, 150.0) << path;
        const double peakDb = Db(PeakOf(d.samples));
        EXPECT_LT(peakDb, -1.0) << path;
        for (int c = 0; c < 2; c++) {
            double mean = 0.0, rms = 0.0;
            ChannelStats(d, c, &mean, &rms);
            EXPECT_LT(fabs(mean), 0.002) << path << " channel " << c << ": DC offset";
            // Quieter than the effects (loudest 50 ms at about -15 dBFS), but present.
            EXPECT_GT(Db(rms), -30.0) << path << " channel " << c;
            EXPECT_LT(Db(rms), -16.0) << path << " channel " << c;
            // Loop seam: the jump from the last sample to the first must look like any
            // other step of the signal around it, not like a click.
            const size_t span = 2048;
            double diffSq = 0.0;
            for (size_t i = n - span; i + 1 < n; i++) {
                const double dv = d.samples[(i + 1) * 2 + c] - d.samples[i * 2 + c];
                diffSq += dv * dv;
            }
            for (size_t i = 0; i + 1 < span; i++) {
                const double dv = d.samples[(i + 1) * 2 + c] - d.samples[i * 2 + c];
                diffSq += dv * dv;
            }
            const double stepRms = sqrt(diffSq / (double)(2 * span - 2));
            const double seam = fabs((double)d.samples[c] - d.samples[(n - 1) * 2 + c]);
            printf(
                "  %-26s ch%d %6.1f s  peak %6.2f dBFS  rms %6.2f dBFS  dc %+.5f  seam %.5f  "
                "(steps rms %.5f)\n",
                path.substr(path.find("assets/")).c_str(), c, seconds, peakDb, Db(rms), mean, seam,
                stepRms);
            EXPECT_LT(seam, 4.0 * stepRms + 0.002)
                << path << " channel " << c << ": click at the loop point";
            // The loop must not start or end in silence (a gap would be heard every loop).
            double edge = 0.0;
            for (size_t i = 0; i < 4410; i++)
                edge += fabs(d.samples[i * 2 + c]) + fabs(d.samples[(n - 1 - i) * 2 + c]);
            EXPECT_GT(edge / 8820.0, 0.001) << path << ": silence at the loop point";
        }
    }
}

}  // namespace
