/*
 * Each piece is a small stateful object that takes one sample per call to next or process, so
 * every instance serves a single signal path and its output depends on the order of calls. Noise
 * is the root of all randomness: BrownNoise owns one and integrates its white output, and further
 * generators can be seeded from its raw draws. The filters and the reverb keep their own history,
 * which set leaves untouched, so coefficients can move while a signal runs through them.
 * attackDecay and hann are pure functions of time with no state.
 */
#pragma once
// Small signal-processing building blocks for the sound generator: seeded noise, filters,
// envelopes and a room reverb. Everything works on mono float samples at one rate.
#include <cmath>
#include <cstdint>
#include <vector>

namespace soundgen {

constexpr double kPi = 3.14159265358979323846;

// Deterministic noise, so that every build makes the same files.
class Noise {
public:
    // The seed is spread over the state by a multiply and add, and the first output is discarded
    // before any value is handed out.
    explicit Noise(uint64_t seed) : mState(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) { next(); }
    uint64_t next() {
        mState ^= mState >> 12;
        mState ^= mState << 25;
        mState ^= mState >> 27;
        // Three xor-shifts advance the state; the final multiply only mixes the returned bits and
        // does not change the state.
        return mState * 0x2545F4914F6CDD1Dull;
    }
    // Uniform in [0, 1).
    double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    // The shift in uniform keeps the top 53 bits, which a double holds exactly, and scales them by
    // the reciprocal of their count, so range never reaches hi.
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    // Uniform in [-1, 1).
    double white() { return uniform() * 2.0 - 1.0; }

private:
    uint64_t mState;
};

// Brown-ish noise: integrated white noise with a leak to stay bounded.
class BrownNoise {
public:
    explicit BrownNoise(uint64_t seed) : mNoise(seed) {}
    double next() {
        // Each step keeps 99.5% of the last value and adds at most 0.06, so the value can never
        // exceed 0.06 / 0.005 = 12 in size.
        mValue = mValue * 0.995 + mNoise.white() * 0.06;
        return mValue;
    }

private:
    Noise mNoise;
    double mValue = 0.0;
};

class OnePoleLowpass {
public:
    OnePoleLowpass(double cutoff, double rate) { set(cutoff, rate); }
    // The smoothing factor follows from cutoff over rate: a cutoff of rate / 2π gives 1 - 1/e,
    // about 0.632, so each output moves 63% of the way towards the input.
    void set(double cutoff, double rate) { mA = 1.0 - std::exp(-2.0 * kPi * cutoff / rate); }
    double process(double x) { return mY += mA * (x - mY); }

private:
    double mA = 0.0;
    double mY = 0.0;
};

// RBJ biquad sections.
class Biquad {
public:
    enum class Type { Lowpass, Highpass, Bandpass };
    Biquad(Type type, double freq, double q, double rate) : mType(type), mRate(rate) { set(freq, q); }
    // Coefficients are divided by a0 so process needs no division; calling set between samples
    // keeps mX and mY, which lets callers sweep a filter smoothly.
    void set(double freq, double q) {
        const double w = 2.0 * kPi * freq / mRate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double c = std::cos(w);
        double b0, b1, b2;
        switch (mType) {
            case Type::Lowpass:
                b0 = (1 - c) / 2;
                b1 = 1 - c;
                b2 = (1 - c) / 2;
                break;
            case Type::Highpass:
                b0 = (1 + c) / 2;
                b1 = -(1 + c);
                b2 = (1 + c) / 2;
                break;
            default:
                b0 = alpha;
                b1 = 0;
                b2 = -alpha;
                break;
        }
        const double a0 = 1 + alpha;
        mB0 = b0 / a0;
        mB1 = b1 / a0;
        mB2 = b2 / a0;
        mA1 = -2 * c / a0;
        mA2 = (1 - alpha) / a0;
    }
    double process(double x) {
        // Direct form: the new output mixes the input, the two previous inputs and the two
        // previous outputs.
        const double y = mB0 * x + mB1 * mX1 + mB2 * mX2 - mA1 * mY1 - mA2 * mY2;
        mX2 = mX1;
        mX1 = x;
        mY2 = mY1;
        mY1 = y;
        return y;
    }

private:
    Type mType;
    double mRate;
    double mB0 = 0, mB1 = 0, mB2 = 0, mA1 = 0, mA2 = 0;
    double mX1 = 0, mX2 = 0, mY1 = 0, mY2 = 0;
};

// Attack, then exponential decay with the given time constant (seconds).
inline double attackDecay(double t, double attack, double decay) {
    if (t < 0) return 0.0;
    // A negative t gives silence, so callers can pass t minus a delay to start the envelope later;
    // the ramp reaches 1 at t = attack, and one decay later the value is 1/e, about 0.37.
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// Smooth 0 -> 1 -> 0 window over [0, length].
inline double hann(double t, double length) {
    if (t <= 0 || t >= length) return 0.0;
    // Peaks at 1 at length / 2 and is 0 at both ends and outside them.
    return 0.5 - 0.5 * std::cos(2.0 * kPi * t / length);
}

// A Schroeder room: four combs into two all-passes; wet signal only.
class Reverb {
public:
    Reverb(double rate, double size, double damping) {
        const double combs[4] = {0.0297, 0.0371, 0.0411, 0.0437};
        const double passes[2] = {0.005, 0.0017};
        // Comb delays scale with size while the all-pass delays do not: with size 1.6 the first
        // comb holds 0.0297 × 1.6 = 0.0475 s of samples.
        for (double d : combs) mCombs.push_back(Line(static_cast<size_t>(d * size * rate)));
        for (double d : passes) mPasses.push_back(Line(static_cast<size_t>(d * rate)));
        mFeedback = 0.84;
        mDamping = damping;
    }
    double process(double x) {
        double sum = 0.0;
        for (Line& c : mCombs) {
            const double out = c.buffer[c.pos];
            // A one-pole lowpass inside the feedback loop, so high frequencies die out sooner than
            // low ones; a larger damping darkens the tail.
            c.filter = out * (1 - mDamping) + c.filter * mDamping;
            c.buffer[c.pos] = x + c.filter * mFeedback;
            c.pos = (c.pos + 1) % c.buffer.size();
            sum += out;
        }
        // The four combs are averaged, so their sum cannot grow fourfold.
        double y = sum * 0.25;
        for (Line& a : mPasses) {
            const double buffered = a.buffer[a.pos];
            const double v = y + buffered * 0.5;
            a.buffer[a.pos] = v;
            a.pos = (a.pos + 1) % a.buffer.size();
            // An all-pass with gain 0.5 smears the echoes in time without colouring their overall
            // level.
            y = buffered - v * 0.5;
        }
        return y;
    }

private:
    struct Line {
        // A delay of at least one sample keeps the modulo in process from dividing by zero.
        explicit Line(size_t n) : buffer(n < 1 ? 1 : n, 0.0) {}
        std::vector<double> buffer;
        size_t pos = 0;
        double filter = 0.0;
    };
    std::vector<Line> mCombs;
    std::vector<Line> mPasses;
    double mFeedback;
    double mDamping;
};

}  // namespace soundgen
