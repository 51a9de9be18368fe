// effects.cpp — one small synthesis recipe per game event, and the levelling that makes
// the set even: every effect is brought to the same short-term loudness under one ceiling.
#include "effects.h"

#include <cmath>  // sinf, expf, powf

#include "dsp.h"  // Osc, Svf, Rng, Adsr, MaxWindowRms, SoftLimit

using namespace dsp;

const char* const kEffectNames[kEffectCount] = {
    "WALL",   "BOUNCE", "PERTEBAL", "RESTART",  "OPTIONON", "SPEEDUP",
    "SHOOT",  "NEXT",   "DEATH",    "NEWLIFE",  "TELEPOD",  "BOOM",
    "ENDOPT", "LARGE",  "SMALL",    "MONSTOFF", "NIGHT",
};

namespace {

std::vector<float> Buffer(float seconds)
{
    return std::vector<float>((size_t)(seconds * kRate), 0.0f);
}
float T(size_t i)
{
    return (float)i / (float)kRate;
}

// A bell-like two-operator FM note added into out at start (s): the chime of pick-ups.
void AddBell(std::vector<float>& out, float start, float midi, float len, float gain, float ratio,
             float index)
{
    Osc car, mod;
    const float hz = MidiHz(midi);
    const size_t s0 = (size_t)(start * kRate);
    for (size_t i = s0; i < out.size(); i++) {
        const float t = T(i - s0);
        if (t > len) break;
        const float env = expf(-t * 5.0f / len) * (t < 0.002f ? t / 0.002f : 1.0f);
        const float m = mod.Sine(hz * ratio) * index * env;
        const float p = car.Step(hz);
        out[i] += sinf(kTwoPi * p + m) * env * gain;
    }
}

// A short square-wave note with a quick decay: the chip voice of jingles.
void AddChip(std::vector<float>& out, float start, float midi, float len, float gain, float width)
{
    Osc o, sub;
    Svf f;
    const float hz = MidiHz(midi);
    const size_t s0 = (size_t)(start * kRate);
    for (size_t i = s0; i < out.size(); i++) {
        const float t = T(i - s0);
        const float env = Adsr(t, len, 0.003f, 0.05f, 0.6f, 0.06f);
        if (t > len + 0.06f) break;
        const float vib = 1.0f + 0.004f * sinf(kTwoPi * 6.0f * t) * (t > 0.08f ? 1.0f : 0.0f);
        float v = o.Pulse(hz * vib, width) * 0.7f + sub.Tri(hz * 0.5f) * 0.3f;
        f.Run(v, 3500.0f + 4000.0f * expf(-t * 12.0f), 0.8f);
        out[i] += f.lp * env * gain;
    }
}

std::vector<float> Wall()
{
    // Ball on a ship: a bright, dry tick with a hollow knock under it.
    auto out = Buffer(0.09f);
    Osc a, b;
    Rng rng(1);
    Svf hp;
    for (size_t i = 0; i < out.size(); i++) {
        const float t = T(i);
        const float tone =
            a.Sine(1850.0f) * expf(-t * 90.0f) + 0.6f * b.Sine(620.0f) * expf(-t * 60.0f);
        hp.Run(rng.Bi(), 5000.0f, 0.7f);
        out[i] = tone + hp.hp * expf(-t * 400.0f) * 0.8f;
    }
    return out;
}

std::vector<float> Bounce()
{
    // Brick destroyed: a crunchy burst of crackles over a falling thump.
    auto out = Buffer(0.22f);
    Rng rng(2);
    Svf bp;
    Osc thump;
    float crackle = 0.0f;
    for (size_t i = 0; i < out.size(); i++) {
        const float t = T(i);
        if (rng.Uni() < 0.012f) crackle = rng.Bi();  // grains of debris
        crackle *= 0.985f;
        bp.Run(rng.Bi() * 0.6f + crackle, 2600.0f - 6000.0f * t, 1.4f);
        const float noise = bp.bp * expf(-t * 18.0f) * 1.6f;
        const float body = thump.Tri(240.0f * expf(-t * 6.0f)) * expf(-t * 30.0f);
        out[i] = noise + body * 0.7f;
    }
    return out;
}

std::vector<float> Pertebal()
{
    // Ball lost: a sagging "wah-wah" slide downwards.
    auto out = Buffer(0.75f);
    Osc o;
    Svf f;
    for (size_t i = 0; i < out.size(); i++) {
        const float t = T(i);
        const float hz = 660.0f * powf(0.22f, t / 0.7f);
        const float wah = 0.5f + 0.5f * sinf(kTwoPi * 5.0f * t);
        f.Run(o.Pulse(hz, 0.3f), 500.0f + 2200.0f * wah, 3.0f);
        out[i] = f.lp * Adsr(t, 0.62f, 0.01f, 0.1f, 0.85f, 0.12f);
    }
    return out;
}

std::vector<float> Restart()
{
    // Play resumes: a quick rising "ready" arpeggio.
    auto out = Buffer(0.45f);
    const float notes[3] = {72.0f, 76.0f, 79.0f};
    for (int k = 0; k < 3; k++)
        AddChip(out, 0.07f * (float)k, notes[k], 0.09f + (k == 2 ? 0.12f : 0.0f), 0.5f, 0.5f);
    return out;
}

std::vector<float> OptionOn()
{
    // Option caught / menu confirmed: a sparkling upward chime.
    auto out = Buffer(0.6f);
    const float notes[4] = {79.0f, 83.0f, 86.0f, 91.0f};
    for (int k = 0; k < 4; k++) AddBell(out, 0.045f * (float)k, notes[k], 0.45f, 0.35f, 3.5f, 1.6f);
    return out;
}

std::vector<float> SpeedUp()
{
    // Ball speeds up: a fast rising whoosh with a pulsing edge.
    auto out = Buffer(0.35f);
    Osc o;
    Rng rng(6);
    Svf f;
    for (size_t i = 0; i < out.size(); i++) {
        const float t = T(i);
        const float hz = 220.0f * powf(6.0f, t / 0.33f);
        const float trem = 0.6f + 0.4f * sinf(kTwoPi * 28.0f * t);
        f.Run(o.Saw(hz) + rng.Bi() * 0.3f, hz * 3.0f, 1.2f);
        out[i] = f.lp * trem * Adsr(t, 0.28f, 0.02f, 0.05f, 0.9f, 0.05f);
    }
    return out;
}

std::vector<float> Shoot()
{
    // Shot fired: a short laser zap dropping fast.
    auto out = Buffer(0.14f);
    Osc o;
    for (size_t i = 0; i < out.size(); i++) {
        const float t = T(i);
        const float hz = 2400.0f * expf(-t * 22.0f) + 180.0f;
        out[i] = o.Pulse(hz, 0.25f) * expf(-t * 20.0f) * 0.8f;
    }
    return out;
}

std::vector<float> Next()
{
    // Level completed: a bright four-note fanfare with a held chord.
    auto out = Buffer(1.3f);
    const float lead[4] = {72.0f, 76.0f, 79.0f, 84.0f};
    for (int k = 0; k < 4; k++)
        AddChip(out, 0.12f * (float)k, lead[k], k == 3 ? 0.65f : 0.1f, 0.4f, 0.5f);
    AddChip(out, 0.36f, 76.0f, 0.65f, 0.22f, 0.25f);
    AddChip(out, 0.36f, 67.0f, 0.65f, 0.22f, 0.25f);
    return out;
}

std::vector<float> Death()
{
    // Life lost: a sad falling three-note figure ending on a low wobble.
    auto out = Buffer(1.05f);
    const float notes[3] = {67.0f, 66.0f, 65.0f};
    for (int k = 0; k < 3; k++) AddChip(out, 0.16f * (float)k, notes[k], 0.12f, 0.45f, 0.35f);
    Osc o;
    Svf f;
    for (size_t i = (size_t)(0.48f * kRate); i < out.size(); i++) {
        const float t = T(i) - 0.48f;
        const float hz = MidiHz(52.0f) * (1.0f + 0.03f * sinf(kTwoPi * 7.0f * t)) * powf(0.8f, t);
        f.Run(o.Saw(hz), 1600.0f * expf(-t * 2.0f) + 300.0f, 1.0f);
        out[i] += f.lp * Adsr(t, 0.38f, 0.01f, 0.1f, 0.7f, 0.18f) * 0.5f;
    }
    return out;
}

std::vector<float> NewLife()
{
    // Extra life: a cheerful run up the major scale to a trilled top note.
    auto out = Buffer(0.85f);
    const float notes[6] = {72.0f, 76.0f, 79.0f, 84.0f, 88.0f, 91.0f};
    for (int k = 0; k < 6; k++) AddChip(out, 0.06f * (float)k, notes[k], 0.05f, 0.4f, 0.125f);
    for (int k = 0; k < 5; k++)
        AddChip(out, 0.36f + 0.07f * (float)k, (k % 2) ? 91.0f : 96.0f, 0.05f, 0.32f, 0.5f);
    return out;
}

std::vector<float> Telepod()
{
    // Telepod brick: a shimmering warble that rises and falls back.
    auto out = Buffer(0.55f);
    Osc car, mod;
    for (size_t i = 0; i < out.size(); i++) {
        const float t = T(i);
        const float arc = sinf(kPi * t / 0.55f);
        const float hz = 500.0f + 900.0f * arc + 120.0f * sinf(kTwoPi * 17.0f * t);
        const float m = mod.Sine(hz * 1.41f) * 2.5f * arc;
        const float p = car.Step(hz);
        out[i] = sinf(kTwoPi * p + m) * arc * (0.7f + 0.3f * sinf(kTwoPi * 40.0f * t));
    }
    return out;
}

std::vector<float> Boom()
{
    // Life lost: a heavy explosion, noise darkening over a sub thump.
    auto out = Buffer(1.3f);
    Rng rng(12);
    Svf f, f2;
    Osc sub;
    float rumble = 0.0f;
    for (size_t i = 0; i < out.size(); i++) {
        const float t = T(i);
        f.Run(rng.Bi(), 5000.0f * expf(-t * 4.0f) + 120.0f, 0.9f);
        rumble = rumble * 0.995f + rng.Bi() * 0.05f;
        f2.Run(rumble, 90.0f, 1.5f);
        const float env = (t < 0.004f ? t / 0.004f : 1.0f) * expf(-t * 3.2f);
        const float thump = sub.Sine(110.0f * expf(-t * 8.0f) + 35.0f) * expf(-t * 7.0f);
        out[i] = f.lp * env * 1.2f + f2.lp * env * 3.0f + thump * 0.9f;
    }
    return out;
}

std::vector<float> EndOpt()
{
    // Option wears off: two soft falling "bloops".
    auto out = Buffer(0.4f);
    Osc o;
    for (size_t i = 0; i < out.size(); i++) {
        const float t = T(i);
        const int k = t < 0.16f ? 0 : 1;
        const float lt = t - 0.16f * (float)k;
        const float hz = (k == 0 ? 880.0f : 587.0f) * expf(-lt * 2.5f);
        out[i] = o.Tri(hz) * Adsr(lt, 0.1f, 0.005f, 0.04f, 0.6f, 0.08f);
    }
    return out;
}

std::vector<float> Sweep(float fromHz, float toHz, float seconds, float width)
{
    // Shared by LARGE and SMALL: a springy pitch sweep with widening vibrato.
    auto out = Buffer(seconds + 0.05f);
    Osc o, o2;
    Svf f;
    for (size_t i = 0; i < out.size(); i++) {
        const float t = T(i);
        const float x = t / seconds > 1.0f ? 1.0f : t / seconds;
        const float hz =
            fromHz * powf(toHz / fromHz, x) * (1.0f + 0.05f * x * sinf(kTwoPi * 14.0f * t));
        f.Run(o.Pulse(hz, width) * 0.6f + o2.Saw(hz * 1.005f) * 0.4f, hz * 4.0f, 1.5f);
        out[i] = f.lp * Adsr(t, seconds - 0.06f, 0.01f, 0.05f, 0.9f, 0.06f);
    }
    return out;
}

std::vector<float> MonstOff()
{
    // Monster hit: a squelchy pop with a squeak falling away.
    auto out = Buffer(0.28f);
    Rng rng(17);
    Osc car, mod;
    Svf bp;
    for (size_t i = 0; i < out.size(); i++) {
        const float t = T(i);
        const float hz = 1300.0f * expf(-t * 9.0f) + 150.0f;
        const float m = mod.Sine(hz * 0.5f) * 3.0f * expf(-t * 10.0f);
        const float p = car.Step(hz);
        bp.Run(rng.Bi(), 900.0f, 2.0f);
        out[i] = sinf(kTwoPi * p + m) * expf(-t * 12.0f) + bp.bp * expf(-t * 40.0f) * 1.5f;
    }
    return out;
}

std::vector<float> Night()
{
    // Points doubled: a mysterious shimmering minor chord with sparkles.
    auto out = Buffer(0.95f);
    Osc a, b, c;
    for (size_t i = 0; i < out.size(); i++) {
        const float t = T(i);
        const float env = Adsr(t, 0.7f, 0.08f, 0.2f, 0.7f, 0.22f);
        const float trem = 0.75f + 0.25f * sinf(kTwoPi * 9.0f * t);
        out[i] = (a.Tri(MidiHz(69.0f)) + b.Tri(MidiHz(72.0f)) * 0.8f +
                  c.Tri(MidiHz(76.0f) * 1.003f) * 0.7f) *
                 env * trem * 0.35f;
    }
    const float sparkle[5] = {93.0f, 88.0f, 96.0f, 91.0f, 100.0f};
    for (int k = 0; k < 5; k++)
        AddBell(out, 0.1f + 0.12f * (float)k, sparkle[k], 0.25f, 0.12f, 2.0f, 1.0f);
    return out;
}

// Removes DC with a gentle high pass, fades the ends over 2 ms and sets the level.
void Level(std::vector<float>& x)
{
    float prevIn = 0.0f, prevOut = 0.0f;
    const float r = 1.0f - kTwoPi * 20.0f / (float)kRate;  // 20 Hz DC blocker
    for (float& v : x) {
        const float y = v - prevIn + r * prevOut;
        prevIn = v;
        prevOut = y;
        v = y;
    }
    const size_t fade = (size_t)(0.002f * kRate);
    for (size_t i = 0; i < fade && i < x.size(); i++) {
        const float g = (float)i / (float)fade;
        x[i] *= g;
        x[x.size() - 1 - i] *= g;
    }
    const size_t window = (size_t)(0.05f * kRate);
    const float target = DbGain(kEffectLoudnessDb);
    const float ceiling = DbGain(kEffectPeakDb);
    // Gain, bend the peaks under the ceiling, and repeat while the bend cost loudness.
    for (int pass = 0; pass < 4; pass++) {
        const float g = target / MaxWindowRms(x, window);
        for (float& v : x) v = SoftLimit(v * g, ceiling * 0.7f, ceiling);
    }
    const float p = Peak(x);
    if (p > ceiling)
        for (float& v : x) v *= ceiling / p;
}

}  // namespace

std::vector<float> RenderEffect(int32_t i)
{
    std::vector<float> x;
    switch (i) {
    case 0: x = Wall(); break;
    case 1: x = Bounce(); break;
    case 2: x = Pertebal(); break;
    case 3: x = Restart(); break;
    case 4: x = OptionOn(); break;
    case 5: x = SpeedUp(); break;
    case 6: x = Shoot(); break;
    case 7: x = Next(); break;
    case 8: x = Death(); break;
    case 9: x = NewLife(); break;
    case 10: x = Telepod(); break;
    case 11: x = Boom(); break;
    case 12: x = EndOpt(); break;
    case 13: x = Sweep(180.0f, 900.0f, 0.45f, 0.5f); break;   // LARGE: grows upwards
    case 14: x = Sweep(900.0f, 160.0f, 0.45f, 0.15f); break;  // SMALL: shrinks downwards
    case 15: x = MonstOff(); break;
    case 16: x = Night(); break;
    default: return x;
    }
    Level(x);
    return x;
}
