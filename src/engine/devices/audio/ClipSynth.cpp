#include "ClipSynth.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {

constexpr float kTwoPi = 6.2831853f;

// The same noise on every run.
struct Noise {
    std::uint32_t state = 0x9e3779b9u;
    float next() {
        // The unsigned state wraps at 32 bits as part of the generator. The shift keeps the upper
        // 24 bits, which vary better than the low ones and fit a float exactly; dividing by 2^23
        // and subtracting 1 gives values from -1 up to just below 1.
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    }
};

// A one-pole filter: y moves a fraction of the way to each input, and a higher cutoff makes that
// fraction larger. y carries over between samples, so each signal needs its own filter.
struct LowPass {
    float y = 0;
    float step(float x, float cutoffHz) {
        const float a = 1.0f - std::exp(-kTwoPi * cutoffHz / kSampleRate);
        y += a * (x - y);
        return y;
    }
};

// Rises in a straight line to 1 during the attack, then falls to 0 at LENGTH. With attack 0.05 and
// length 1, it is 0.5 at t = 0.025 and again at t = 0.525. The 1e-3 avoids dividing by zero when
// the attack fills the whole length.
float envelope(float t, float attack, float length) {
    if (t < attack) return t / attack;
    return std::max(0.0f, 1.0f - (t - attack) / std::max(length - attack, 1e-3f));
}

void bite(std::vector<float>& out) {
    Noise n;
    LowPass lp;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        float v = 0;
        // Two bursts of 0.12 s, each filtered noise over a 90 Hz thump. They do not overlap, so
        // the shared filter steps at most once per sample.
        for (float at : {0.0f, 0.13f}) {
            const float u = t - at;
            if (u < 0 || u > 0.12f) continue;
            v += lp.step(n.next(), 2500.0f) * std::exp(-u * 45.0f) * 1.6f;
            v += std::sin(kTwoPi * 90.0f * u) * std::exp(-u * 30.0f) * 0.8f;
        }
        out[i] = v;
    }
}

void scream(std::vector<float>& out, float length) {
    float phase = 0;
    Noise n;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const float k = t / length;
        // The pitch starts at 720 Hz, peaks near 1069 Hz about 36% of the way through and ends
        // near 520 Hz.
        const float f0 = 720.0f + 420.0f * std::sin(3.14159f * std::min(k * 1.4f, 1.0f)) - 200.0f * k;
        const float f = f0 * (1.0f + 0.04f * std::sin(kTwoPi * 6.5f * t));
        // The pitch changes all the time, so the phase is summed step by step; computing it as f *
        // t would make it jump.
        phase += kTwoPi * f / kSampleRate;
        float v = 0;
        const float weights[] = {0.5f, 0.8f, 0.45f, 0.3f, 0.15f};
        for (int h = 0; h < 5; ++h) v += weights[h] * std::sin(phase * static_cast<float>(h + 1));
        v += 0.08f * n.next();
        out[i] = v * envelope(t, 0.05f, length);
    }
}

void roar(std::vector<float>& out, float length, float base, float rough) {
    float phase = 0;
    Noise n;
    LowPass lp, lpNoise;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const float f = base * (1.0f + 0.25f * std::sin(kTwoPi * 0.7f * t / length) + 0.03f * n.next());
        phase += kTwoPi * f / kSampleRate;
        // A sawtooth from -1 to 1: a quarter through the cycle it is 0.5, at three quarters -0.5.
        const float saw = 2.0f * (phase / kTwoPi - std::floor(phase / kTwoPi + 0.5f));
        float v = lp.step(saw, 900.0f) * 1.4f + lpNoise.step(n.next(), 700.0f) * rough;
        // Swings the loudness between 0.7 and 1.3 times, 23 times a second, for a rattle.
        v *= 1.0f + 0.3f * std::sin(kTwoPi * 23.0f * t);
        out[i] = v * envelope(t, 0.18f * std::min(length, 1.0f), length);
    }
}

void bark(std::vector<float>& out) {
    std::vector<float> one(out.size());
    // The envelope is zero from 0.22 s on, so the rest of this buffer is silent. The loop below
    // uses the one bark twice, at 0 and at 0.3 s.
    roar(one, 0.22f, 340.0f, 0.9f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const auto a = static_cast<std::size_t>(t * kSampleRate);
        const auto b = static_cast<std::size_t>((t - 0.3f) * kSampleRate);
        float v = 0;
        if (t < 0.22f && a < one.size()) v += one[a];
        if (t >= 0.3f && t < 0.52f && b < one.size()) v += one[b];
        out[i] = v;
    }
}

void click(std::vector<float>& out) {
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        out[i] = std::sin(kTwoPi * 2100.0f * t) * std::exp(-t * 260.0f);
    }
}

void crash(std::vector<float>& out, float length) {
    Noise n;
    LowPass lp;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        // The cutoff sinks from 4000 Hz towards 300 Hz, so the noise starts bright and turns dull.
        const float cutoff = 300.0f + 3700.0f * std::exp(-t * 3.0f);
        float v = lp.step(n.next(), cutoff) * std::exp(-t * 2.2f / std::max(length, 0.3f)) * 1.8f;
        v += std::sin(kTwoPi * 48.0f * t) * std::exp(-t * 6.0f);
        // Full level until 0.125 s before the end, then a straight line down to zero.
        out[i] = v * std::min(1.0f, (length - t) * 8.0f);
    }
}

void splash(std::vector<float>& out, float length) {
    Noise n;
    LowPass lp;
    float previous = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const float white = n.next();
        const float bright = white - previous;  // a rough high pass: the hiss of the spray
        previous = white;
        float v = (0.6f * bright + lp.step(white, 1200.0f)) * envelope(t, 0.02f, length * 0.8f);
        // Restarts every 0.11 s, giving a row of short chirps. The noise is over at 80% of the
        // length, so only these are left at the end.
        const float bubble = std::fmod(t, 0.11f);
        v += 0.25f * std::sin(kTwoPi * (500.0f + 2500.0f * bubble) * bubble) * std::exp(-bubble * 40.0f) *
             std::max(0.0f, 1.0f - t / length);
        out[i] = v;
    }
}

void tone(std::vector<float>& out) {
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        out[i] = std::sin(kTwoPi * 440.0f * t) * std::exp(-t * 12.0f);
    }
}

bool has(const std::string& name, const char* word) {
    return name.find(word) != std::string::npos;
}

}  // namespace

// The first match wins, so the order of the tests matters: "WaterCrash" is a Crash, because
// "crash" is tried before "water". Words also match inside longer ones, and a name with none of
// them gets the Tone.
SoundKind SoundKindFor(const std::string& clipName) {
    std::string n;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold.
    for (char c : clipName) n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (has(n, "bite") || has(n, "chomp")) return SoundKind::Bite;
    if (has(n, "scream") || has(n, "cry") || has(n, "yell")) return SoundKind::Scream;
    if (has(n, "roar") || has(n, "growl")) return SoundKind::Roar;
    if (has(n, "bark")) return SoundKind::Bark;
    if (has(n, "click") || has(n, "tap")) return SoundKind::Click;
    if (has(n, "explo") || has(n, "crash") || has(n, "blast") || has(n, "smash")) return SoundKind::Crash;
    if (has(n, "splash") || has(n, "water")) return SoundKind::Splash;
    return SoundKind::Tone;
}

std::vector<float> Synthesize(SoundKind kind, float length) {
    // Non-finite lengths are replaced first, as clamp would let NaN through to the size computed
    // below.
    length = std::clamp(std::isfinite(length) ? length : 0.5f, 0.05f, 8.0f);
    std::vector<float> out(static_cast<std::size_t>(length * kSampleRate), 0.0f);
    // Bite, bark, click and tone have a fixed course in time and take no length: a short clip cuts
    // them off, and a long one leaves them to die away.
    switch (kind) {
        case SoundKind::Bite: bite(out); break;
        case SoundKind::Scream: scream(out, length); break;
        case SoundKind::Roar: roar(out, length, 85.0f, 0.7f); break;
        case SoundKind::Bark: bark(out); break;
        case SoundKind::Click: click(out); break;
        case SoundKind::Crash: crash(out, length); break;
        case SoundKind::Splash: splash(out, length); break;
        case SoundKind::Tone: tone(out); break;
    }
    float peak = 0;
    for (float v : out) peak = std::max(peak, std::fabs(v));
    // The generators' factors therefore set only the balance within a sound, not its loudness: a
    // peak of 1.5 scales everything by 0.4. A silent buffer is left alone, as there is nothing to
    // divide by.
    if (peak > 0)
        for (float& v : out) v *= 0.6f / peak;
    // No click where the sound stops short of its clip.
    const std::size_t fade = std::min<std::size_t>(out.size(), kSampleRate / 200);
    // Works backwards from the last sample, which becomes 0, over the final 5 ms.
    for (std::size_t i = 0; i < fade; ++i) out[out.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    return out;
}

}  // namespace engine
