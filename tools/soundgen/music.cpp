// music.cpp — the composer and the synthesiser of the music tracks. Each track is a
// style (tempo, key, progression, form, grooves, instruments); the composer turns it into
// notes (chords, bass, arpeggio, drums and a seeded melody built from a repeated motif),
// the voices render the notes into a dry bus and a reverb send, and the master folds the
// tail onto the start, removes DC and levels the track.
#include "music.h"

#include <cmath>    // sinf, expf, powf, fabsf
#include <cstring>  // strlen

#include "dsp.h"  // Osc, Svf, Reverb, Rng, Adsr, MidiHz, SoftLimit

using namespace dsp;

const char* const kTrackNames[kTrackCount] = {"Korvane", "Thelast", "Lode", "Credit", "Rain"};

namespace {

enum Voice {
    V_BASS,
    V_PAD,
    V_PLUCK,
    V_LEAD,
    V_CHIP,
    V_EPIANO,
    V_BELL,
    V_FLUTE,
    V_KICK,
    V_SNARE,
    V_HAT,
    V_CLAP,
    V_DROP
};

struct Note {
    double start;  // s
    float len;     // s (held part; voices add their own release)
    float midi;
    float vel;  // 0..1
    Voice voice;
    float pan;  // -1 left .. 1 right
    int lead;   // 1: a melody note (own bus with the echo, lead gain)
};

constexpr int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};
constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kDorian[7] = {0, 2, 3, 5, 7, 9, 10};

struct Style {
    uint64_t seed;
    float bpm;
    int root;  // MIDI note of the tonic (bass register is one octave below)
    const int* scale;
    const char* progA;  // chord roots as scale degrees 1..7, one per bar, 4 bars
    const char* progB;
    const char* form;  // sections of 8 bars: I intro, A, B, D breakdown
    const char* kick;  // 16 steps per bar; 'x' hit, 'o' soft hit, '.' rest
    const char* snare;
    const char* hat;
    const char* bass;        // R root, F fifth, O octave, '-' hold, '.' rest
    const char* arp;         // chord tone 0..3, '.' rest
    const char* rhythms[3];  // melody onset patterns
    Voice chordVoice;        // V_PAD or V_EPIANO
    Voice arpVoice;
    Voice leadVoice;
    int leadOctave;  // octaves above root for the melody's tonic
    float arpGain, padGain, leadGain, bassGain, drumGain;
    float reverb;     // send level into the reverb
    float room;       // reverb size 0..1
    int rain;         // 1: a rain texture under the whole track
    int clapOnSnare;  // 1: a clap doubles the snare
};

// Korvane: menu and title — bold, bright synth-pop in A minor, four on the floor.
// Thelast: the space world — driving D dorian, rolling sixteenth arps and a wide pad.
// Lode: the arcade world — fast, sunny F major chiptune with a square-wave lead.
// Credit: the credits — calm, nostalgic E-flat major on electric piano and bells.
// Rain: high scores and the ending — slow, wistful E minor piano in the rain.
const Style kStyles[kTrackCount] = {
    {101,
     112.0f,
     57,
     kMinor,
     "1637",
     "4675",
     "IABADB",
     "x...x...x...x...",
     "....x.......x...",
     "..x...x...x...x.",
     "R.RO.RR.R.RO.RF.",
     "0123210301232103",
     {"x...x.x.x...x...", "x.x.x...x..x.x..", "x.......x...x.x."},
     V_PAD,
     V_PLUCK,
     V_LEAD,
     1,
     0.22f,
     0.2f,
     0.34f,
     0.5f,
     0.8f,
     0.22f,
     0.6f,
     0,
     1},
    {202,
     128.0f,
     50,
     kDorian,
     "1167",
     "4617",
     "IAABDAB",
     "x.....x...x.....",
     "....x.......x...",
     "xoxoxoxoxoxoxoxo",
     "R-ROR-ROR-ROR-RO",
     "0120312031203120",
     {"x..x..x.x...x...", "x...x..x..x.x...", "x.......x..x..x."},
     V_PAD,
     V_PLUCK,
     V_LEAD,
     1,
     0.2f,
     0.26f,
     0.3f,
     0.5f,
     0.75f,
     0.32f,
     0.85f,
     0,
     0},
    {303,
     140.0f,
     53,
     kMajor,
     "1564",
     "4536",
     "IABABDAB",
     "x...x...x...x...",
     "....x.......x..x",
     "x.x.x.x.x.x.x.x.",
     "R-.RO-.RF-.RO-.R",
     "0.2.1.3.0.2.1.3.",
     {"x.x.x.xxx...x.x.", "x..xx.x.x.x.x...", "xx.x.x.xx...x..."},
     V_PAD,
     V_CHIP,
     V_CHIP,
     1,
     0.16f,
     0.14f,
     0.3f,
     0.5f,
     0.75f,
     0.14f,
     0.4f,
     0,
     0},
    {404,
     92.0f,
     51,
     kMajor,
     "1645",
     "4536",
     "IABAB",
     "x.......x.x.....",
     "........x.......",
     "x...x...x...x...",
     "R-------F-----O-",
     "0...1...2...1...",
     {"x.....x.x.......", "x...x...x...x...", "x.......x.....x."},
     V_EPIANO,
     V_BELL,
     V_BELL,
     2,
     0.16f,
     0.3f,
     0.26f,
     0.45f,
     0.45f,
     0.3f,
     0.7f,
     0,
     0},
    {505,
     72.0f,
     52,
     kMinor,
     "1645",
     "4736",
     "IADB",
     "x..........x....",
     "........o.......",
     "....x.......x...",
     "R---------------",
     "0...2...3...2...",
     {"x.......x.......", "x.....x.x.......", "x...x.......x..."},
     V_EPIANO,
     V_EPIANO,
     V_FLUTE,
     1,
     0.22f,
     0.3f,
     0.26f,
     0.45f,
     0.35f,
     0.38f,
     0.9f,
     1,
     0},
};

int ScaleSemis(const Style& s, int degree)
{
    int oct = 0;
    while (degree < 0) {
        degree += 7;
        oct--;
    }
    oct += degree / 7;
    return s.scale[degree % 7] + 12 * oct;
}

// Nearest degree to `from` whose pitch class is a tone of the triad on `chord`.
int NearestChordDegree(int from, int chord, Rng& rng)
{
    int best = from, bestDist = 99;
    for (int d = from - 4; d <= from + 4; d++) {
        const int rel = ((d - chord) % 7 + 7) % 7;
        if (rel != 0 && rel != 2 && rel != 4) continue;
        int dist = d > from ? d - from : from - d;
        if (dist == bestDist && rng.Upto(2) == 0) best = d;
        if (dist < bestDist) {
            best = d;
            bestDist = dist;
        }
    }
    return best;
}

struct Composer {
    const Style& s;
    std::vector<Note> notes;
    double barSec, stepSec;
    int totalBars = 0;

    explicit Composer(const Style& style) : s(style)
    {
        barSec = 4.0 * 60.0 / s.bpm;
        stepSec = barSec / 16.0;
    }

    void Add(double start, float len, float midi, float vel, Voice v, float pan, int lead = 0)
    {
        notes.push_back(Note{start, len, midi, vel, v, pan, lead});
    }

    // Chord root (scale degree, 0-based) of bar b of a section using progression prog.
    static int ChordOf(const char* prog, int b) { return prog[b % 4] - '1'; }

    // One 8-bar melody: bars 1-4 are a motif and its answer; bars 5-6 repeat the motif
    // over the new chords; bars 7-8 close on the tonic.
    void Melody(double t0, const char* prog, uint64_t seed, int lift)
    {
        Rng rng(seed);
        int degree = 7 + lift;  // tonic one octave up from the melody's base
        int motifRhythm[2] = {rng.Upto(3), rng.Upto(3)};
        int motifSteps[2][16];
        for (int b = 0; b < 8; b++) {
            const int chord = ChordOf(prog, b);
            const bool repeat = (b == 4 || b == 5);
            const char* rhythm = s.rhythms[b < 4 || repeat ? motifRhythm[b % 2] : rng.Upto(3)];
            if (b == 7) rhythm = "x.......x.......";
            int onsets[17], count = 0;
            for (int i = 0; i < 16; i++)
                if (rhythm[i] == 'x') onsets[count++] = i;
            onsets[count] = 16;
            for (int k = 0; k < count; k++) {
                const int step = onsets[k];
                const bool strong = (step % 8) == 0;
                if (repeat) {
                    degree = motifSteps[b % 2][step] + (chord - ChordOf(prog, b - 4) > 3 ? -1 : 0);
                    if (strong) degree = NearestChordDegree(degree, chord, rng);
                } else if (b == 7 && k == count - 1) {
                    degree = NearestChordDegree(7 + lift, 0, rng);  // home on the tonic chord
                } else if (strong) {
                    degree = NearestChordDegree(degree + rng.Upto(5) - 2, chord, rng);
                } else {
                    const int moves[6] = {-2, -1, -1, 1, 1, 2};
                    degree += moves[rng.Upto(6)];
                }
                if (degree < 3 + lift) degree += 2;
                if (degree > 13 + lift) degree -= 2;
                if (b < 2) motifSteps[b][step] = degree;
                const int steps = onsets[k + 1] - step;
                const float len = (float)(stepSec * (steps > 6 ? 6 : steps) * 0.92);
                const float midi =
                    (float)(s.root + 12 * (s.leadOctave - 1) + ScaleSemis(s, degree));
                Add(t0 + b * barSec + step * stepSec, len, midi, strong ? 0.95f : 0.8f, s.leadVoice,
                    0.1f, 1);
            }
        }
    }

    void Section(char kind, int firstBar, bool lastSection)
    {
        const char* prog = kind == 'B' ? s.progB : s.progA;
        const double t0 = firstBar * barSec;
        const bool drums = kind == 'A' || kind == 'B';
        for (int b = 0; b < 8; b++) {
            const double tb = t0 + b * barSec;
            const int chord = ChordOf(prog, b);
            const int tones[4] = {chord, chord + 2, chord + 4, chord + 7};
            // Chords: a pad held over the bar, or electric-piano stabs on beats 1 and 3.
            for (int k = 0; k < 3; k++) {
                const float midi = (float)(s.root + ScaleSemis(s, tones[k]));
                const float pan = (k - 1) * 0.5f;
                if (s.chordVoice == V_PAD) {
                    Add(tb, (float)barSec, midi, 0.8f, V_PAD, pan);
                } else {
                    Add(tb, (float)(barSec * 0.45), midi, 0.7f, V_EPIANO, pan);
                    Add(tb + barSec * 0.5, (float)(barSec * 0.45), midi, 0.55f, V_EPIANO, pan);
                }
            }
            // Bass, one octave below the tonic.
            for (int i = 0; i < 16; i++) {
                const char c = s.bass[i];
                if (c == '.' || c == '-') continue;
                int j = i + 1;
                while (j < 16 && s.bass[j] == '-') j++;
                const int off = c == 'F' ? 4 : (c == 'O' ? 7 : 0);
                const float midi = (float)(s.root - 12 + ScaleSemis(s, chord + off));
                if (kind == 'D' && i % 8 != 0) continue;  // breakdown: only the downbeats
                Add(tb + i * stepSec, (float)(stepSec * (j - i) * 0.9), midi, 0.9f, V_BASS, 0.0f);
            }
            // Arpeggio over the chord tones, an octave up.
            for (int i = 0; i < 16; i++) {
                const char c = s.arp[i];
                if (c < '0' || c > '3') continue;
                const float midi = (float)(s.root + 12 + ScaleSemis(s, tones[c - '0']));
                const float pan = (i % 2 == 0) ? -0.45f : 0.45f;
                Add(tb + i * stepSec, (float)(stepSec * 0.8), midi, i % 4 == 0 ? 0.9f : 0.7f,
                    s.arpVoice, pan);
            }
            // Drums: full in A and B; hats only in the breakdown and the intro's second half.
            const bool fill = drums && b == 7;
            for (int i = 0; i < 16; i++) {
                const double t = tb + i * stepSec;
                if (drums && s.kick[i] != '.')
                    Add(t, 0.1f, 36, s.kick[i] == 'x' ? 1.0f : 0.6f, V_KICK, 0.0f);
                const bool snareHit = drums && (s.snare[i] != '.' || (fill && i >= 12));
                if (snareHit) {
                    const float v = (s.snare[i] == 'x') ? 0.9f : 0.6f;
                    Add(t, 0.1f, 50, v, V_SNARE, 0.05f);
                    if (s.clapOnSnare && s.snare[i] == 'x') Add(t, 0.1f, 50, 0.7f, V_CLAP, -0.05f);
                }
                const bool hats = drums || kind == 'D' || (kind == 'I' && b >= 4);
                if (hats && s.hat[i] != '.')
                    Add(t, 0.05f, 80, s.hat[i] == 'x' ? 0.8f : 0.45f, V_HAT, 0.3f);
            }
        }
        if (kind == 'A') Melody(t0, prog, s.seed * 7 + 1, 0);
        if (kind == 'B') Melody(t0, prog, s.seed * 7 + 2, 2);
        (void)lastSection;
    }

    void Compose()
    {
        const int sections = (int)strlen(s.form);
        for (int k = 0; k < sections; k++) Section(s.form[k], 8 * k, k == sections - 1);
        totalBars = 8 * sections;
        if (s.rain) {
            // Droplets: single high plinks at seeded moments across the loop.
            Rng rng(s.seed + 99);
            const double total = totalBars * barSec;
            for (double t = 0.0; t < total; t += 0.05 + rng.Uni() * 0.35)
                Add(t, 0.02f, 84.0f + (float)rng.Upto(24), 0.2f + 0.3f * rng.Uni(), V_DROP,
                    rng.Bi() * 0.8f);
        }
    }
};

// Renders one note into the interleaved stereo bus (and its reverb send).
void RenderNote(const Note& n, const Style& s, std::vector<float>& dry, std::vector<float>& send,
                Rng& rng)
{
    const size_t frames = dry.size() / 2;
    const size_t s0 = (size_t)(n.start * kRate + 0.5);
    const float hz = MidiHz(n.midi);
    float release = 0.05f, gain = 1.0f, sendLevel = s.reverb;
    switch (n.voice) {
    case V_BASS:
        release = 0.05f;
        gain = s.bassGain;
        sendLevel = 0.02f;
        break;
    case V_PAD:
        release = 0.9f;
        gain = s.padGain;
        sendLevel = s.reverb * 1.5f;
        break;
    case V_PLUCK:
        release = 0.25f;
        gain = s.arpGain;
        break;
    case V_LEAD:
        release = 0.15f;
        gain = s.leadGain;
        break;
    case V_CHIP:
        release = 0.05f;
        gain = (n.lead ? s.leadGain : s.arpGain);
        break;
    case V_EPIANO:
        release = 0.6f;
        gain = (n.len < 0.4f ? s.arpGain : s.padGain);
        break;
    case V_BELL:
        release = 1.2f;
        gain = (n.lead ? s.leadGain : s.arpGain);
        break;
    case V_FLUTE:
        release = 0.25f;
        gain = s.leadGain;
        break;
    case V_KICK:
        release = 0.35f;
        gain = s.drumGain;
        sendLevel = 0.02f;
        break;
    case V_SNARE:
        release = 0.2f;
        gain = s.drumGain * 0.55f;
        sendLevel = s.reverb * 0.6f;
        break;
    case V_HAT:
        release = 0.06f;
        gain = s.drumGain * 0.22f;
        sendLevel = 0.05f;
        break;
    case V_CLAP:
        release = 0.2f;
        gain = s.drumGain * 0.35f;
        break;
    case V_DROP:
        release = 0.12f;
        gain = 0.12f;
        sendLevel = s.reverb * 2.0f;
        break;
    }
    const float panL = cosf((n.pan + 1.0f) * kPi * 0.25f),
                panR = sinf((n.pan + 1.0f) * kPi * 0.25f);
    const size_t count = (size_t)((n.len + release) * kRate);
    Osc o1, o2, o3, mod;
    Svf f;
    const float detune = 1.0f + 0.004f * rng.Bi();
    for (size_t i = 0; i < count && s0 + i < frames; i++) {
        const float t = (float)i / (float)kRate;
        float v = 0.0f;
        switch (n.voice) {
        case V_BASS: {
            const float env = Adsr(t, n.len, 0.004f, 0.12f, 0.75f, release);
            const float x = o1.Saw(hz) * 0.6f + o2.Pulse(hz * 0.5f, 0.5f) * 0.5f;
            f.Run(x, 220.0f + 1400.0f * expf(-t * 14.0f), 1.1f);
            v = f.lp * env;
        } break;
        case V_PAD: {
            const float env = Adsr(t, n.len, 0.35f, 0.4f, 0.8f, release);
            const float x = o1.Saw(hz * 0.996f) + o2.Saw(hz * 1.004f) + o3.Saw(hz * 2.001f) * 0.3f;
            f.Run(x, 900.0f + 500.0f * sinf(kTwoPi * 0.25f * (float)(n.start + t)), 0.8f);
            v = f.lp * env * 0.4f;
        } break;
        case V_PLUCK: {
            const float env = expf(-t * 9.0f) * (t < 0.002f ? t / 0.002f : 1.0f) *
                              (t > n.len ? 1.0f - (t - n.len) / release : 1.0f);
            const float x = o1.Pulse(hz, 0.3f) * 0.7f + o2.Saw(hz * detune) * 0.3f;
            f.Run(x, 700.0f + 5000.0f * expf(-t * 25.0f), 1.3f);
            v = f.lp * env;
        } break;
        case V_LEAD: {
            const float env = Adsr(t, n.len, 0.01f, 0.2f, 0.7f, release);
            const float vib = 1.0f + (t > 0.15f ? 0.006f * sinf(kTwoPi * 5.5f * t) : 0.0f);
            const float x = o1.Saw(hz * vib) * 0.5f + o2.Pulse(hz * vib * detune, 0.4f) * 0.4f;
            f.Run(x, 2600.0f + 2000.0f * expf(-t * 8.0f), 1.0f);
            v = f.lp * env;
        } break;
        case V_CHIP: {
            const float env = Adsr(t, n.len, 0.002f, 0.08f, 0.55f, release);
            const float vib = 1.0f + (t > 0.12f ? 0.01f * sinf(kTwoPi * 7.0f * t) : 0.0f);
            v = o1.Pulse(hz * vib, t < 0.04f ? 0.125f : 0.25f) * env * 0.5f;
        } break;
        case V_EPIANO: {
            const float env = expf(-t * 2.2f) * (t < 0.003f ? t / 0.003f : 1.0f) *
                              (t > n.len ? 1.0f - (t - n.len) / release : 1.0f);
            const float m = mod.Sine(hz) * (1.2f * expf(-t * 6.0f) + 0.15f);
            const float tine = o2.Sine(hz * 14.0f) * expf(-t * 40.0f) * 0.15f;
            v = (sinf(kTwoPi * o1.Step(hz) + m) + tine) * env * 0.6f;
        } break;
        case V_BELL: {
            const float env = expf(-t * 2.5f) * (t < 0.002f ? t / 0.002f : 1.0f) *
                              (t > n.len ? 1.0f - (t - n.len) / release : 1.0f);
            const float m = mod.Sine(hz * 3.5f) * 1.8f * expf(-t * 3.0f);
            v = sinf(kTwoPi * o1.Step(hz) + m) * env * 0.5f;
        } break;
        case V_FLUTE: {
            const float env = Adsr(t, n.len, 0.08f, 0.2f, 0.8f, release);
            const float vib = 1.0f + (t > 0.25f ? 0.005f * sinf(kTwoPi * 4.8f * t) : 0.0f);
            f.Run(rng.Bi(), hz * 2.0f, 2.0f);
            v = (o1.Sine(hz * vib) + o2.Tri(hz * vib) * 0.25f + f.bp * 0.08f) * env * 0.7f;
        } break;
        case V_KICK: {
            const float pitch = 48.0f + 110.0f * expf(-t * 30.0f);
            v = o1.Sine(pitch) * expf(-t * 9.0f) * n.vel + (t < 0.003f ? rng.Bi() * 0.3f : 0.0f);
        } break;
        case V_SNARE: {
            f.Run(rng.Bi(), 1900.0f, 0.8f);
            v = (f.bp * 1.6f * expf(-t * 22.0f) + o1.Tri(190.0f) * expf(-t * 35.0f) * 0.7f) * n.vel;
        } break;
        case V_HAT: {
            f.Run(rng.Bi(), 8000.0f, 0.7f);
            v = f.hp * expf(-t * 70.0f) * n.vel;
        } break;
        case V_CLAP: {
            f.Run(rng.Bi(), 1300.0f, 1.2f);
            const float bursts =
                (t < 0.03f) ? expf(-fmodf(t, 0.01f) * 300.0f) : expf(-(t - 0.03f) * 25.0f);
            v = f.bp * bursts * 1.5f * n.vel;
        } break;
        case V_DROP: {
            v = o1.Sine(hz * (1.0f + 0.5f * expf(-t * 60.0f))) * expf(-t * 45.0f) * n.vel;
        } break;
        }
        const float vel = (n.voice >= V_KICK) ? 1.0f : n.vel;
        const float out = v * gain * vel;
        const size_t k = 2 * (s0 + i);
        dry[k] += out * panL;
        dry[k + 1] += out * panR;
        send[k] += out * panL * sendLevel;
        send[k + 1] += out * panR * sendLevel;
    }
}

// Stereo ping-pong echo on the melody: dotted eighths, fed into the dry bus.
void AddEcho(const std::vector<float>& lead, std::vector<float>& dry, double stepSec)
{
    const size_t delay = (size_t)(stepSec * 3.0 * kRate);
    const size_t frames = lead.size() / 2;
    std::vector<float> l(frames, 0.0f), r(frames, 0.0f);
    for (size_t i = delay; i < frames; i++) {
        const float in = (lead[2 * (i - delay)] + lead[2 * (i - delay) + 1]) * 0.5f;
        l[i] = in * 0.35f + r[i - delay] * 0.45f;
        r[i] = l[i - delay] * 0.45f;
    }
    for (size_t i = 0; i < frames; i++) {
        dry[2 * i] += l[i];
        dry[2 * i + 1] += r[i];
    }
}

// Rain texture: filtered noise computed as a periodic signal of exactly `frames` frames
// (the filters run over the end once before the real pass), so it joins itself.
void AddRain(std::vector<float>& dry, size_t frames, uint64_t seed)
{
    Rng rng(seed);
    std::vector<float> noise(frames * 2);
    for (float& v : noise) v = rng.Bi();
    Svf fl[2], fh[2];
    const size_t warm = (size_t)(2 * kRate);
    for (int pass = 0; pass < 2; pass++) {
        const size_t from = pass == 0 ? frames - warm : 0;
        for (size_t i = from; i < frames; i++) {
            for (int c = 0; c < 2; c++) {
                fl[c].Run(noise[2 * i + c], 3200.0f, 0.6f);
                fh[c].Run(fl[c].lp, 500.0f, 0.6f);
                if (pass == 1) dry[2 * i + c] += fh[c].hp * 0.05f;
            }
        }
    }
}

}  // namespace

std::vector<float> RenderTrack(int32_t index)
{
    if (index < 0 || index >= kTrackCount) return {};
    const Style& s = kStyles[index];
    Composer c(s);
    c.Compose();
    const double loopSec = c.totalBars * c.barSec;
    const size_t frames = (size_t)(loopSec * kRate + 0.5);
    const size_t tail = (size_t)(6 * kRate);  // longest release and reverb ring
    std::vector<float> dry((frames + tail) * 2, 0.0f), send((frames + tail) * 2, 0.0f);
    std::vector<float> lead((frames + tail) * 2, 0.0f), leadSend((frames + tail) * 2, 0.0f);
    Rng rng(s.seed);
    for (const Note& n : c.notes) {
        const bool isLead = n.lead == 1;
        RenderNote(n, s, isLead ? lead : dry, isLead ? leadSend : send, rng);
    }
    for (size_t i = 0; i < dry.size(); i++) {
        dry[i] += lead[i];
        send[i] += leadSend[i];
    }
    AddEcho(lead, dry, c.stepSec);
    Reverb rev(s.room, 0.35f);
    rev.Process(send, dry, 3.0f);

    // DC blocker over the long buffer, then fold the tail onto the start.
    float pi[2] = {0, 0}, po[2] = {0, 0};
    const float r = 1.0f - kTwoPi * 15.0f / (float)kRate;
    for (size_t i = 0; i < frames + tail; i++)
        for (int ch = 0; ch < 2; ch++) {
            const float x = dry[2 * i + ch];
            po[ch] = x - pi[ch] + r * po[ch];
            pi[ch] = x;
            dry[2 * i + ch] = po[ch];
        }
    std::vector<float> out(dry.begin(), dry.begin() + (long)(frames * 2));
    for (size_t i = 0; i < tail * 2 && i < out.size(); i++) out[i] += dry[frames * 2 + i];
    if (s.rain) AddRain(out, frames, s.seed + 7);

    // Level: whole-track RMS to the target, peaks bent under the ceiling.
    const float ceiling = DbGain(kMusicPeakDb);
    for (int pass = 0; pass < 3; pass++) {
        const float g = DbGain(kMusicRmsDb) / Rms(out);
        for (float& v : out) v = SoftLimit(v * g, ceiling * 0.6f, ceiling);
    }
    const float p = Peak(out);
    if (p > ceiling)
        for (float& v : out) v *= ceiling / p;
    return out;
}
