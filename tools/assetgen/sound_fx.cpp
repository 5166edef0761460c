// The seven effect sounds, synthesised: thrust roar, key chime, explosion,
// two menu blips, the out-of-fuel click and the six-second countdown.
#include <cmath>
#include <filesystem>
#include <vector>

#include "assets.h"
#include "audio_util.h"

namespace assetgen {

namespace {

constexpr int kRate = 22050;

std::vector<double> silence(double seconds) {
    return std::vector<double>(size_t(seconds * kRate), 0.0);
}

void fadeEdges(std::vector<double>& x, double inSec, double outSec) {
    const size_t in = size_t(inSec * kRate), outN = size_t(outSec * kRate);
    for (size_t i = 0; i < in && i < x.size(); ++i) x[i] *= double(i) / in;
    for (size_t i = 0; i < outN && i < x.size(); ++i) x[x.size() - 1 - i] *= double(i) / outN;
}

// A steady roar: low rumble plus filtered noise. It is restarted every
// quarter second while the thrust is held, so it is kept level throughout.
std::vector<double> thrust() {
    std::vector<double> x = silence(0.32);
    Noise n;
    OnePole rumbleLp[2], bodyHp, bodyLp[4], hissHp, hissLp[2];
    for (size_t i = 0; i < x.size(); ++i) {
        const double t = double(i) / kRate;
        const double w = n.next();
        double rumble = w, body = bodyHp.highpass(w, 200, kRate),
               hiss = hissHp.highpass(w, 1500, kRate);
        for (OnePole& f : rumbleLp) rumble = f.lowpass(rumble, 220, kRate);
        for (OnePole& f : bodyLp) body = f.lowpass(body, 1000, kRate);  // steep: a roar, not a hiss
        for (OnePole& f : hissLp) hiss = f.lowpass(hiss, 3000, kRate);
        const double flutter = 1.0 + 0.15 * std::sin(2 * M_PI * 23 * t);
        x[i] = (rumble * 3.2 + body * 2.0) * flutter + hiss * 0.12 +
               0.10 * std::sin(2 * M_PI * 52 * t);
    }
    fadeEdges(x, 0.004, 0.02);
    return x;
}

// Two bell notes, a fifth apart.
std::vector<double> keyChime() {
    std::vector<double> x = silence(0.7);
    const double notes[2][2] = {{0.0, 1318.5}, {0.08, 1975.5}};
    for (const auto& nt : notes) {
        const size_t start = size_t(nt[0] * kRate);
        for (size_t i = start; i < x.size(); ++i) {
            const double t = double(i - start) / kRate;
            const double env = std::exp(-t / 0.15) * std::min(1.0, t / 0.002);
            const double f = nt[1];
            x[i] += env * (std::sin(2 * M_PI * f * t) +
                           0.35 * std::sin(2 * M_PI * f * 2.76 * t) * std::exp(-t / 0.08) +
                           0.2 * std::sin(2 * M_PI * f * 2 * t));
        }
    }
    fadeEdges(x, 0.0, 0.03);
    return x;
}

std::vector<double> boom() {
    std::vector<double> x = silence(1.5);
    Noise n;
    OnePole lp1, lp2;
    double phase = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        const double t = double(i) / kRate;
        const double cutoff = 200 + 3800 * std::exp(-t / 0.12);
        const double body = lp2.lowpass(lp1.lowpass(n.next(), cutoff, kRate), cutoff, kRate);
        const double bodyEnv = std::exp(-t / 0.45) * std::min(1.0, t / 0.003);
        const double f = 35 + 60 * std::exp(-t / 0.15);
        phase += f / kRate;
        const double thump = std::sin(2 * M_PI * phase) * std::exp(-t / 0.3);
        x[i] = body * bodyEnv * 2.2 + thump * 0.8;
    }
    // Crackle: sparse decaying clicks.
    Rng rng(99);
    for (int k = 0; k < 40; ++k) {
        const double t0 = rng.range(0.02, 0.9);
        const size_t s = size_t(t0 * kRate);
        const double amp = rng.range(0.1, 0.35) * std::exp(-t0 / 0.4);
        for (size_t j = 0; j < 60 && s + j < x.size(); ++j)
            x[s + j] += amp * std::exp(-double(j) / 12) * (j % 2 ? -1 : 1);
    }
    fadeEdges(x, 0.0, 0.1);
    return x;
}

std::vector<double> blip(double seconds, std::initializer_list<std::pair<double, double>> tones) {
    std::vector<double> x = silence(seconds);
    const double each = seconds / tones.size();
    size_t k = 0;
    for (const auto& [f0, f1] : tones) {
        const size_t start = size_t(k * each * kRate), len = size_t(each * kRate);
        double phase = 0;
        for (size_t j = 0; j < len && start + j < x.size(); ++j) {
            const double u = double(j) / len;
            const double f = f0 + (f1 - f0) * u;
            phase += f / kRate;
            phase -= std::floor(phase);
            const double env = std::min(1.0, j / (0.003 * kRate)) * std::pow(1 - u, 1.5);
            x[start + j] +=
                env * (0.7 * triangleWave(phase) + 0.3 * pulseWave(phase, f / kRate, 0.5));
        }
        ++k;
    }
    return x;
}

// A dry click followed by a dull sputter: the tank is empty.
std::vector<double> emptyClick() {
    std::vector<double> x = silence(0.16);
    Noise n;
    OnePole lp;
    for (size_t i = 0; i < x.size(); ++i) {
        const double t = double(i) / kRate;
        double v = 0;
        if (t < 0.004) v += n.next() * (1 - t / 0.004);
        v += std::sin(2 * M_PI * 140 * t) * std::exp(-t / 0.025) * 0.8;
        v += lp.lowpass(n.next(), 800, kRate) * std::exp(-std::pow((t - 0.06) / 0.03, 2)) * 1.5;
        x[i] = v;
    }
    return x;
}

// Six beeps, one per second; the last one higher and longer.
std::vector<double> countdown() {
    std::vector<double> x = silence(6.0);
    for (int k = 0; k < 6; ++k) {
        const bool last = k == 5;
        const double f = last ? 1568.0 : 1046.5;
        const double len = last ? 0.45 : 0.14;
        const size_t start = size_t(k * kRate);
        for (size_t j = 0; j < size_t(len * kRate) && start + j < x.size(); ++j) {
            const double t = double(j) / kRate;
            const double env = std::min(1.0, t / 0.004) * std::min(1.0, (len - t) / 0.02);
            x[start + j] +=
                env * (std::sin(2 * M_PI * f * t) + 0.25 * std::sin(2 * M_PI * 2 * f * t));
        }
    }
    return x;
}

// Takes out the average level: a generated sound with an offset (the thrust's
// filtered noise has one) makes a step at every start and stop and wastes
// headroom in the mix. The offset is taken out under an envelope that is 0 at
// both ends, so the ends stay where the sound's own fades put them.
std::vector<double> withoutDc(std::vector<double> x) {
    std::vector<double> env(x.size(), 1.0);
    fadeEdges(env, 0.002, 0.002);
    double sum = 0, envSum = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        sum += x[i];
        envSum += env[i];
    }
    if (envSum <= 0) return x;
    const double offset = sum / envSum;
    for (size_t i = 0; i < x.size(); ++i) x[i] -= offset * env[i];
    return x;
}

}  // namespace

void writeSounds(Output& out) {
    std::filesystem::create_directories(out.full("data/sounds/genesis"));
    struct Fx {
        const char* rel;
        std::vector<double> samples;
        double peak;
    };
    const Fx fx[] = {
        {"data/sounds/thrusting.wav", thrust(), 0.5},
        {"data/sounds/ckeys.wav", keyChime(), 0.6},
        {"data/sounds/boom.wav", boom(), 0.9},
        {"data/sounds/menu1.wav", blip(0.06, {{880, 990}}), 0.45},
        {"data/sounds/menu2.wav", blip(0.16, {{660, 660}, {990, 1040}}), 0.5},
        {"data/sounds/genesis/snd_empty.wav", emptyClick(), 0.6},
        {"data/sounds/genesis/snd_dcount.wav", countdown(), 0.5},
    };
    for (const Fx& f : fx) {
        if (!writeWav(out.full(f.rel), toPcm16(withoutDc(f.samples), f.peak), kRate)) {
            std::fprintf(stderr, "assetgen: cannot write %s\n", out.full(f.rel).c_str());
            out.ok = false;
        }
    }
}

}  // namespace assetgen
