/*
 * Composes a 32-bar score as lists of notes and drum hits, then renders each voice into its own
 * floating-point buffer and mixes them to mono 16-bit samples. compose walks the chord progression
 * bar by bar, picking bass, arpeggio, melody and drum patterns by section. renderTune sets up a
 * Renderer whose step length and total sample count every voice method uses to place notes and
 * clip them at the end. The lead gets a feedback echo, the stems are weighted and summed, and both
 * loop ends are faded before conversion.
 */
#include "music_synth.h"

#include <cmath>
#include <vector>

#include "audio_util.h"

namespace assetgen {

namespace {

// With four steps per beat, 120 beats per minute gives 0.125 s per sixteenth, so 32 bars of 16
// steps last 64 s.
constexpr double kBpm = 120.0;
constexpr int kBars = 32;
constexpr int kStepsPerBar = 16;  // sixteenth notes

struct Note {
    double start;  // in sixteenths from the start of the loop
    double len;    // in sixteenths
    int midi;
    double vel;
};

// Chords as MIDI notes (pad voicing) and bass roots.
struct Chord {
    // The arpeggio reads its notes from these three slots by index, so each chord must keep
    // exactly three.
    int pad[3];
    int root;
};
const Chord kDm{{62, 65, 69}, 38};
const Chord kBb{{62, 65, 70}, 34};
const Chord kF{{60, 65, 69}, 41};
const Chord kC{{60, 64, 67}, 36};
const Chord kGm{{62, 67, 70}, 43};
const Chord kA{{61, 64, 69}, 33};

// Indexed by bar number in compose: intro is bars 0 to 3, A is 4 to 11, B is 12 to 19, A again is
// 20 to 27 and the bridge is 28 to 31.
const Chord* const kProgression[kBars] = {
    // intro
    &kDm, &kBb, &kF, &kC,
    // A
    &kDm, &kBb, &kF, &kC, &kDm, &kBb, &kGm, &kA,
    // B
    &kBb, &kC, &kDm, &kDm, &kBb, &kC, &kA, &kA,
    // A again, with arpeggios
    &kDm, &kBb, &kF, &kC, &kDm, &kBb, &kGm, &kA,
    // bridge back to the top
    &kDm, &kBb, &kGm, &kA};

// Step and length are whole sixteenths within one bar; compose adds the bar's first step to place
// them.
struct BarNote {
    int step, len, midi;
};
using Phrase = std::vector<std::vector<BarNote>>;

// One inner list per bar, eight bars, picked by the bar's offset from the phrase's first bar.
const Phrase kMelodyA = {
    {{0, 4, 69}, {4, 2, 74}, {6, 2, 76}, {8, 4, 77}, {12, 2, 76}, {14, 2, 74}},
    {{0, 6, 74}, {6, 2, 72}, {8, 4, 70}, {12, 4, 69}},
    {{0, 4, 69}, {4, 2, 72}, {6, 2, 77}, {8, 6, 81}, {14, 2, 79}},
    {{0, 6, 79}, {6, 2, 77}, {8, 4, 76}, {12, 4, 72}},
    {{0, 4, 69}, {4, 2, 74}, {6, 2, 76}, {8, 4, 77}, {12, 2, 81}, {14, 2, 79}},
    {{0, 6, 77}, {6, 2, 76}, {8, 4, 74}, {12, 4, 77}},
    {{0, 4, 79}, {4, 4, 82}, {8, 2, 81}, {10, 2, 79}, {12, 2, 77}, {14, 2, 76}},
    {{0, 8, 76}, {8, 4, 73}},
};

const Phrase kMelodyB = {
    {{0, 2, 77}, {2, 2, 74}, {4, 2, 77}, {6, 6, 82}, {12, 2, 81}, {14, 2, 79}},
    {{0, 2, 79}, {2, 2, 76}, {4, 2, 79}, {6, 6, 84}, {12, 2, 82}, {14, 2, 81}},
    {{0, 8, 81}, {8, 4, 77}, {12, 4, 74}},
    {{0, 4, 76}, {4, 4, 77}, {8, 4, 79}, {12, 4, 81}},
    {{0, 6, 82}, {6, 2, 81}, {8, 4, 79}, {12, 4, 77}},
    {{0, 4, 76}, {4, 4, 79}, {8, 4, 84}, {12, 4, 82}},
    {{0, 8, 81}, {8, 2, 79}, {10, 2, 77}, {12, 4, 76}},
    {{0, 4, 73}, {4, 4, 76}, {8, 8, 81}},
};

enum Drum { Kick, Snare, Hat, OpenHat };
struct Hit {
    double step;
    Drum drum;
    double vel;
};

struct Score {
    std::vector<Note> bass, pad, arp, lead;
    std::vector<Hit> drums;
};

// b0 is the bar's first sixteenth, for example bar 5 starts at step 80. Every voice is appended in
// bar order.
Score compose() {
    Score s;
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& ch = *kProgression[bar];
        const double b0 = bar * kStepsPerBar;
        // Intro is bars 0 to 3 and bridge is bars 28 to 31; both skip the full drum groove below.
        const bool intro = bar < 4, bridge = bar >= 28;

        // Pad: whole-bar chords.
        for (int n : ch.pad) s.pad.push_back({b0, 16, n, 1.0});

        // Bass: long notes to open, then a driving eighth-note line.
        if (bar < 2) {
            // The first two bars hold the root for the whole bar.
            s.bass.push_back({b0, 16, ch.root, 0.9});
        } else {
            // Semitone offsets from the root (octave 12, fifth 7) for eight eighth notes at steps
            // 0, 2 and so on up to 14. Each note lasts 1.7 steps, leaving a gap, and the off-beats
            // are played at 0.75.
            const int offs[8] = {0, 0, 12, 0, 0, 7, 12, 7};
            for (int i = 0; i < 8; ++i)
                s.bass.push_back({b0 + i * 2, 1.7, ch.root + offs[i], i % 2 ? 0.75 : 1.0});
        }

        // Arpeggios in the second half.
        if (bar >= 12) {
            // Cycles low, middle, high, middle through the pad chord, one note per sixteenth. In
            // the second half of the bar the notes go up an octave, except in the bridge. For Bb,
            // step 8 plays 62 + 12 = 74.
            const int order[4] = {0, 1, 2, 1};
            for (int i = 0; i < 16; ++i) {
                const int n = ch.pad[order[i % 4]] + 12 * (i >= 8 && !bridge ? 1 : 0);
                s.arp.push_back({b0 + i, 1, n, i % 4 == 0 ? 1.0 : 0.7});
            }
        }

        // Lead melody.
        const Phrase* phrase = nullptr;
        int idx = 0;
        // Bars outside 4 to 27 leave phrase null, so the intro and bridge have no lead.
        if (bar >= 4 && bar < 12) {
            phrase = &kMelodyA;
            idx = bar - 4;
        } else if (bar >= 12 && bar < 20) {
            phrase = &kMelodyB;
            idx = bar - 12;
        } else if (bar >= 20 && bar < 28) {
            phrase = &kMelodyA;
            idx = bar - 20;
        }
        // Lengths are scaled by 0.9 so repeated notes separate; a 4-step note lasts 3.6 steps.
        if (phrase)
            for (const BarNote& n : (*phrase)[idx])
                s.lead.push_back({b0 + n.step, n.len * 0.9, n.midi, 1.0});

        // Drums.
        for (int i = 0; i < 16; i += 2) s.drums.push_back({b0 + i, Hat, i % 4 == 0 ? 0.9 : 0.6});
        // The intro has hats only in bars 0 and 1, with kicks on beats 1 and 3 added in bars 2 and
        // 3; continue skips the groove.
        if (intro) {
            if (bar >= 2) {
                s.drums.push_back({b0, Kick, 0.9});
                s.drums.push_back({b0 + 8, Kick, 0.9});
            }
            continue;
        }
        if (bridge) {
            s.drums.push_back({b0, Kick, 1.0});
            s.drums.push_back({b0 + 8, Snare, 0.9});
            // The final bar ends with a snare roll on steps 12 to 15, rising 0.5, 0.6, 0.7, 0.8
            // into the loop restart.
            if (bar == kBars - 1)
                for (int i = 12; i < 16; ++i)
                    s.drums.push_back({b0 + i, Snare, 0.5 + 0.1 * (i - 12)});
            continue;
        }
        // Main groove: kicks at steps 0, 8 and 10, snares on beats 2 and 4 (steps 4 and 12), and
        // an open hat at step 14.
        s.drums.push_back({b0, Kick, 1.0});
        s.drums.push_back({b0 + 8, Kick, 0.9});
        s.drums.push_back({b0 + 10, Kick, 0.7});
        s.drums.push_back({b0 + 4, Snare, 1.0});
        s.drums.push_back({b0 + 12, Snare, 1.0});
        s.drums.push_back({b0 + 14, OpenHat, 0.7});
    }
    return s;
}

// Each voice method adds into buf, so overlapping notes sum. Each stops at total, so notes and
// releases running past the loop's end are cut off.
struct Renderer {
    int rate;
    double stepSec;
    size_t total;

    // Truncates to a sample index; step 16 at 0.125 s and 22050 Hz gives 44100.
    size_t at(double step) const { return size_t(step * stepSec * rate); }

    // A sawtooth goes through two one-pole lowpasses in series whose shared cutoff falls from 1320
    // Hz toward 220 Hz. The envelope has a 5 ms attack and settles from 1 to 0.75, then a 40 ms
    // linear release follows the held part. The filters are fresh for each note, so their state
    // starts at zero.
    void bass(std::vector<double>& buf, const Note& n) const {
        const double f = midiToHz(n.midi), dt = f / rate;
        const size_t s0 = at(n.start), held = size_t(n.len * stepSec * rate),
                     rel = size_t(0.04 * rate);
        double phase = 0;
        OnePole a, b;
        for (size_t j = 0; j < held + rel && s0 + j < total; ++j) {
            const double t = double(j) / rate;
            double env = std::min(1.0, t / 0.005) * (0.75 + 0.25 * std::exp(-t / 0.1));
            if (j >= held) env *= 1.0 - double(j - held) / rel;
            const double cutoff = 220 + 1100 * std::exp(-t / 0.07);
            const double v = b.lowpass(a.lowpass(sawWave(phase, dt), cutoff, rate), cutoff, rate);
            buf[s0 + j] += v * env * n.vel;
            phase += dt;
            // Keeps phase in [0, 1) so it stays precise over long notes.
            phase -= std::floor(phase);
        }
    }

    // Three saws, detuned by -0.35%, 0 and +0.41% with staggered start phases, are summed through
    // a fixed 1500 Hz two-pole lowpass. The 300 ms release runs into the next bar's chord.
    void pad(std::vector<double>& buf, const Note& n) const {
        const size_t s0 = at(n.start), held = size_t(n.len * stepSec * rate),
                     rel = size_t(0.3 * rate);
        const double detune[3] = {-0.0035, 0.0, 0.0041};
        double phase[3] = {0.1, 0.4, 0.7};
        OnePole a, b;
        double dt[3];
        for (int k = 0; k < 3; ++k) dt[k] = midiToHz(n.midi) * (1 + detune[k]) / rate;
        for (size_t j = 0; j < held + rel && s0 + j < total; ++j) {
            const double t = double(j) / rate;
            double env = std::min(1.0, t / 0.25);
            if (j >= held) env *= 1.0 - double(j - held) / rel;
            double v = 0;
            for (int k = 0; k < 3; ++k) {
                v += sawWave(phase[k], dt[k]);
                phase[k] += dt[k];
                phase[k] -= std::floor(phase[k]);
            }
            v = b.lowpass(a.lowpass(v, 1500, rate), 1500, rate);
            buf[s0 + j] += v * env * n.vel;
        }
    }

    // Every arpeggio note rings for 0.25 s whatever its len, as a 25% pulse with a 2 ms attack and
    // a 70 ms exponential decay.
    void arp(std::vector<double>& buf, const Note& n) const {
        const double dt = midiToHz(n.midi) / rate;
        const size_t s0 = at(n.start), len = size_t(0.25 * rate);
        double phase = 0;
        OnePole a;
        for (size_t j = 0; j < len && s0 + j < total; ++j) {
            const double t = double(j) / rate;
            const double env = std::min(1.0, t / 0.002) * std::exp(-t / 0.07);
            buf[s0 + j] += a.lowpass(pulseWave(phase, dt, 0.25), 3200, rate) * env * n.vel;
            phase += dt;
            phase -= std::floor(phase);
        }
    }

    void lead(std::vector<double>& buf, const Note& n) const {
        const double f = midiToHz(n.midi);
        const size_t s0 = at(n.start), held = size_t(n.len * stepSec * rate),
                     rel = size_t(0.09 * rate);
        double phase = 0;
        OnePole a;
        for (size_t j = 0; j < held + rel && s0 + j < total; ++j) {
            const double t = double(j) / rate;
            double env = std::min(1.0, t / 0.012) * (0.8 + 0.2 * std::exp(-t / 0.15));
            if (j >= held) env *= 1.0 - double(j - held) / rel;
            // Vibrato of ±0.45% at 5.5 Hz fades in between 0.15 s and 0.35 s into the note. The
            // increment is recomputed every sample so the phase follows it.
            const double vib = 1.0 + 0.0045 * std::min(1.0, std::max(0.0, (t - 0.15) / 0.2)) *
                                         std::sin(2 * M_PI * 5.5 * t);
            const double dt = f * vib / rate;
            const double v = 0.55 * pulseWave(phase, dt, 0.5) + 0.45 * triangleWave(phase);
            buf[s0 + j] += a.lowpass(v, 4200, rate) * env * n.vel;
            phase += dt;
            phase -= std::floor(phase);
        }
    }

    // The kick is a sine falling from 156 Hz toward 46 Hz over 0.35 s. The snare is 900 to 7000 Hz
    // noise plus a 190 Hz tone over 0.22 s. Hats are noise above 5000 Hz lasting six time
    // constants: 108 ms closed and 480 ms open.
    void drum(std::vector<double>& buf, const Hit& h, Noise& noise) const {
        const size_t s0 = at(h.step);
        OnePole a, b;
        double phase = 0;
        switch (h.drum) {
        case Kick:
            for (size_t j = 0; j < size_t(0.35 * rate) && s0 + j < total; ++j) {
                const double t = double(j) / rate;
                const double f = 46 + 110 * std::exp(-t / 0.035);
                phase += f / rate;
                buf[s0 + j] += h.vel * std::sin(2 * M_PI * phase) * std::exp(-t / 0.13);
            }
            break;
        case Snare:
            for (size_t j = 0; j < size_t(0.22 * rate) && s0 + j < total; ++j) {
                const double t = double(j) / rate;
                const double nz = b.lowpass(a.highpass(noise.next(), 900, rate), 7000, rate);
                const double tone = std::sin(2 * M_PI * 190 * t) * std::exp(-t / 0.04);
                buf[s0 + j] += h.vel * (nz * 0.75 * std::exp(-t / 0.07) + tone * 0.45);
            }
            break;
        case Hat:
        case OpenHat: {
            const double tau = h.drum == Hat ? 0.018 : 0.08;
            for (size_t j = 0; j < size_t(tau * 6 * rate) && s0 + j < total; ++j) {
                const double t = double(j) / rate;
                buf[s0 + j] += h.vel * a.highpass(noise.next(), 5000, rate) * std::exp(-t / tau);
            }
            break;
        }
        }
    }
};

}  // namespace

std::vector<int16_t> renderTune(int sampleRate) {
    const Score score = compose();
    Renderer r;
    r.rate = sampleRate;
    // 60 / 120 / 4 = 0.125 s per sixteenth, giving total = 512 × 0.125 × 22050 = 1,411,200
    // samples.
    r.stepSec = 60.0 / kBpm / 4.0;
    r.total = size_t(kBars * kStepsPerBar * r.stepSec * sampleRate);

    // Separate stems let each take its own mix weight and let the echo act on the lead alone.
    std::vector<double> bass(r.total), pad(r.total), arp(r.total), lead(r.total), drums(r.total);
    for (const Note& n : score.bass) r.bass(bass, n);
    for (const Note& n : score.pad) r.pad(pad, n);
    for (const Note& n : score.arp) r.arp(arp, n);
    for (const Note& n : score.lead) r.lead(lead, n);
    Noise noise;
    for (const Hit& h : score.drums) r.drum(drums, h, noise);

    // Echo on the lead, three sixteenths behind.
    const size_t delay = size_t(3 * r.stepSec * sampleRate);
    // Feedback delay of 3 × 0.125 × 22050 = 8268 samples (truncated), where each repeat is 0.38 of
    // the previous one.
    std::vector<double> echo(r.total);
    for (size_t i = 0; i < r.total; ++i) {
        const double back = i >= delay ? echo[i - delay] : 0.0;
        echo[i] = lead[i] + 0.38 * back;
    }

    // echo minus lead leaves only the repeats, so the dry lead is weighted 0.15 and its echoes
    // 0.07.
    std::vector<double> mix(r.total);
    for (size_t i = 0; i < r.total; ++i)
        mix[i] = 0.30 * bass[i] + 0.055 * pad[i] + 0.06 * arp[i] + 0.15 * lead[i] +
                 0.07 * (echo[i] - lead[i]) + 0.42 * drums[i];

    // Soft edges so the loop restarts without a click.
    const size_t fadeIn = size_t(0.004 * sampleRate), fadeOut = size_t(0.03 * sampleRate);
    // Fade-in covers 88 samples and fade-out 661. The fade-out's first pass scales the last sample
    // by 0, so both ends reach silence.
    for (size_t i = 0; i < fadeIn; ++i) mix[i] *= double(i) / fadeIn;
    for (size_t i = 0; i < fadeOut; ++i) mix[r.total - 1 - i] *= double(i) / fadeOut;
    return toPcm16(mix, 0.85);
}

}  // namespace assetgen
