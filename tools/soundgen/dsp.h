// dsp.h — the synthesiser's building blocks: a seeded generator, band-limited
// oscillators, envelopes, a state-variable filter, a stereo reverb and level helpers.
#pragma once

#include <cmath>    // sinf, expf, powf, tanhf, sqrtf, fabsf
#include <cstdint>  // uint32_t, uint64_t
#include <vector>   // std::vector

namespace dsp {

constexpr int kRate = 44100;  // samples per second, every file
constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 6.28318530717959f;

// Small xorshift generator; every sound and track seeds its own, so output is fixed.
struct Rng {
    uint64_t s;
    explicit Rng(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
    uint32_t Next()
    {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return (uint32_t)(s >> 32);
    }
    float Uni() { return (float)(Next() >> 8) * (1.0f / 16777216.0f); }  // 0..1
    float Bi() { return Uni() * 2.0f - 1.0f; }                           // -1..1
    int Upto(int n) { return (int)(Next() % (uint32_t)n); }              // 0..n-1
};

inline float MidiHz(float midi)
{
    return 440.0f * powf(2.0f, (midi - 69.0f) / 12.0f);
}
inline float DbGain(float db)
{
    return powf(10.0f, db / 20.0f);
}

// Band-limiting correction at a phase wrap (t: phase 0..1, dt: phase step).
inline float PolyBlep(float t, float dt)
{
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

// Phase-accumulating oscillator; the caller sets the frequency every sample or once.
struct Osc {
    float phase = 0.0f;  // 0..1
    float Step(float hz)
    {
        const float dt = hz / (float)kRate;
        const float p = phase;
        phase += dt;
        if (phase >= 1.0f) phase -= 1.0f;
        return p;
    }
    float Sine(float hz) { return sinf(kTwoPi * Step(hz)); }
    float Saw(float hz)
    {
        const float dt = hz / (float)kRate;
        const float p = Step(hz);
        return 2.0f * p - 1.0f - PolyBlep(p, dt);
    }
    float Pulse(float hz, float width)
    {
        const float dt = hz / (float)kRate;
        const float p = Step(hz);
        float v = p < width ? 1.0f : -1.0f;
        v += PolyBlep(p, dt);
        float q = p - width;
        if (q < 0.0f) q += 1.0f;
        v -= PolyBlep(q, dt);
        return v;
    }
    float Tri(float hz)
    {
        const float p = Step(hz);
        return p < 0.5f ? 4.0f * p - 1.0f : 3.0f - 4.0f * p;
    }
};

// Attack-decay-sustain-release level at time t (s) of a note held for len seconds.
inline float Adsr(float t, float len, float a, float d, float s, float r)
{
    if (t < 0.0f) return 0.0f;
    float level;
    if (t < a)
        level = t / a;
    else if (t < a + d)
        level = 1.0f - (1.0f - s) * (t - a) / d;
    else
        level = s;
    if (t > len) {
        // Release from the level reached at the note's end.
        float atEnd = len < a ? len / a : (len < a + d ? 1.0f - (1.0f - s) * (len - a) / d : s);
        const float k = 1.0f - (t - len) / r;
        level = k > 0.0f ? atEnd * k : 0.0f;
    }
    return level;
}

// Trapezoidal state-variable filter: low, band and high pass from one state.
struct Svf {
    float ic1 = 0.0f, ic2 = 0.0f;
    float lp = 0.0f, bp = 0.0f, hp = 0.0f;
    void Run(float x, float hz, float q)
    {
        if (hz > 18000.0f) hz = 18000.0f;
        if (hz < 10.0f) hz = 10.0f;
        const float g = tanf(kPi * hz / (float)kRate);
        const float k = 1.0f / q;
        const float a1 = 1.0f / (1.0f + g * (g + k));
        const float a2 = g * a1;
        const float a3 = g * a2;
        const float v3 = x - ic2;
        const float v1 = a1 * ic1 + a2 * v3;
        const float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0f * v1 - ic1;
        ic2 = 2.0f * v2 - ic2;
        lp = v2;
        bp = v1;
        hp = x - k * v1 - v2;
    }
};

// Stereo reverb: eight damped combs and four allpasses per side (classic layout).
struct Reverb {
    struct Comb {
        std::vector<float> buf;
        size_t i = 0;
        float store = 0.0f;
        float Run(float x, float feedback, float damp)
        {
            const float y = buf[i];
            store = y * (1.0f - damp) + store * damp;
            buf[i] = x + store * feedback;
            if (++i >= buf.size()) i = 0;
            return y;
        }
    };
    struct Allpass {
        std::vector<float> buf;
        size_t i = 0;
        float Run(float x)
        {
            const float b = buf[i];
            buf[i] = x + b * 0.5f;
            if (++i >= buf.size()) i = 0;
            return b - x;
        }
    };
    Comb combs[2][8];
    Allpass allpasses[2][4];
    float feedback, damp;

    Reverb(float roomSize, float damping) : feedback(0.7f + 0.28f * roomSize), damp(damping)
    {
        static const int kCombLen[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
        static const int kApLen[4] = {556, 441, 341, 225};
        for (int c = 0; c < 2; c++) {
            for (int k = 0; k < 8; k++) combs[c][k].buf.assign(kCombLen[k] + 23 * c, 0.0f);
            for (int k = 0; k < 4; k++) allpasses[c][k].buf.assign(kApLen[k] + 23 * c, 0.0f);
        }
    }
    // In-place on an interleaved stereo buffer: adds the wet signal of `send` (stereo).
    void Process(const std::vector<float>& send, std::vector<float>& out, float wet)
    {
        const size_t frames = send.size() / 2;
        for (size_t f = 0; f < frames; f++) {
            const float in = (send[2 * f] + send[2 * f + 1]) * 0.015f;
            for (int c = 0; c < 2; c++) {
                float acc = 0.0f;
                for (int k = 0; k < 8; k++) acc += combs[c][k].Run(in, feedback, damp);
                for (int k = 0; k < 4; k++) acc = allpasses[c][k].Run(acc);
                out[2 * f + c] += acc * wet;
            }
        }
    }
};

// Peak and RMS of a buffer (any channel layout).
inline float Peak(const std::vector<float>& x)
{
    float p = 0.0f;
    for (float v : x) p = fabsf(v) > p ? fabsf(v) : p;
    return p;
}
inline float Rms(const std::vector<float>& x)
{
    double s = 0.0;
    for (float v : x) s += (double)v * v;
    return x.empty() ? 0.0f : (float)sqrt(s / (double)x.size());
}
inline float ToDb(float v)
{
    return v > 1e-9f ? 20.0f * log10f(v) : -180.0f;
}

// Loudest RMS over a sliding window of `window` frames (mono): the short-term loudness.
inline float MaxWindowRms(const std::vector<float>& x, size_t window)
{
    if (x.size() < window) window = x.size();
    if (window == 0) return 0.0f;
    double s = 0.0, best = 0.0;
    for (size_t i = 0; i < x.size(); i++) {
        s += (double)x[i] * x[i];
        if (i >= window) s -= (double)x[i - window] * x[i - window];
        if (i + 1 >= window && s > best) best = s;
    }
    return (float)sqrt(best / (double)window);
}

// Memoryless soft knee: linear below `knee`, bends smoothly towards `ceiling` above it.
inline float SoftLimit(float x, float knee, float ceiling)
{
    const float a = fabsf(x);
    if (a <= knee) return x;
    const float room = ceiling - knee;
    const float y = knee + room * tanhf((a - knee) / room);
    return x < 0.0f ? -y : y;
}

}  // namespace dsp
