// Sound effects and ambiences, each from noise, filters and short synthesised events.
// Loops are built as a bed (rendered one crossfade longer than the loop and folded back onto its
// start with an equal-power crossfade) plus events that wrap around the loop's end, so the last
// sample runs straight into the first.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>

#include "Dsp.h"
#include "Recipe.h"

namespace soundgen {

namespace {

constexpr double kTwoPi = 2.0 * kPi;

class Track {
public:
    // The sample count is seconds × kRate, truncated; mLoop decides whether add wraps, whether bed
    // folds its overrun back and whether reverb runs twice.
    Track(double seconds, bool loop) : mLoop(loop), mData(static_cast<size_t>(seconds * kRate), 0.0) {}

    size_t size() const { return mData.size(); }
    double seconds() const { return static_cast<double>(mData.size()) / kRate; }

    // Adds fn(t) for t in [0, duration) from `start` on; in a loop the event wraps around.
    void add(double start, double duration, double gain, const std::function<double(double)>& fn) {
        // Start and length are truncated to whole samples; fn gets the time since the event began,
        // in rising order, which the stateful closures depend on. In a 1 s loop, an event at 0.9 s
        // lasting 0.2 s plays its last 0.1 s at the start; in a one-shot that tail is cut off.
        const auto at = static_cast<long>(start * kRate);
        const auto count = static_cast<long>(duration * kRate);
        const auto n = static_cast<long>(mData.size());
        for (long i = 0; i < count; ++i) {
            long idx = at + i;
            if (mLoop) {
                idx %= n;
            } else if (idx >= n) {
                break;
            }
            mData[static_cast<size_t>(idx)] += gain * fn(static_cast<double>(i) / kRate);
        }
    }

    // A continuous bed: fn(t) is called once per sample, in order, for one crossfade beyond the
    // end in a loop, and folded back so that the loop point is seamless.
    void bed(double gain, const std::function<double(double)>& fn) {
        const size_t n = mData.size();
        // The crossfade is 0.3 s or half the track, whichever is shorter, and zero for one-shots;
        // a 0.4 s loop gets a 0.2 s fade.
        const size_t fade = mLoop ? std::min(n / 2, static_cast<size_t>(0.3 * kRate)) : 0;
        std::vector<double> raw(n + fade);
        // Every sample is rendered in order, overrun included, so the filters inside fn see one
        // continuous signal.
        for (size_t i = 0; i < raw.size(); ++i) raw[i] = fn(static_cast<double>(i) / kRate);
        for (size_t i = 0; i < n; ++i) {
            double v = raw[i];
            if (i < fade) {
                // Across the fade, sin rises from 0 to 1 while cos falls from 1 to 0; at i = 0 the
                // value is raw[n], the sample that follows raw[n - 1], so the loop's last sample
                // runs straight into its first.
                const double a = kPi / 2.0 * static_cast<double>(i) / static_cast<double>(fade);
                v = raw[i] * std::sin(a) + raw[n + i] * std::cos(a);
            }
            mData[i] += gain * v;
        }
    }

    // One-shot clips start and end softly.
    void fade(double in, double out) {
        // Both lengths are clamped to the track; a zero length skips its loop entirely, so there
        // is no division by zero. The last sample is multiplied by 0.
        const auto fi = std::min(mData.size(), static_cast<size_t>(in * kRate));
        const auto fo = std::min(mData.size(), static_cast<size_t>(out * kRate));
        for (size_t i = 0; i < fi; ++i) mData[i] *= static_cast<double>(i) / fi;
        for (size_t i = 0; i < fo; ++i) mData[mData.size() - 1 - i] *= static_cast<double>(i) / fo;
    }

    void reverb(double amount, double size) {
        // The room keeps its delay lines between passes, so in a loop the second pass starts with
        // the tail left by the end of the first; only the second pass's output is kept.
        Reverb room(kRate, size, 0.4);
        // In a loop, run the room over two periods so the tail of the end feeds the start.
        const size_t passes = mLoop ? 2 : 1;
        std::vector<double> wet(mData.size());
        for (size_t p = 0; p < passes; ++p)
            for (size_t i = 0; i < mData.size(); ++i) wet[i] = room.process(mData[i]);
        // The dry signal stays and the wet signal is added on top.
        for (size_t i = 0; i < mData.size(); ++i) mData[i] += amount * wet[i];
    }

    // Moves the samples out and leaves the track empty, so this is the last call.
    std::vector<double> take() { return std::move(mData); }

private:
    bool mLoop;
    std::vector<double> mData;
};

// A short metallic or wooden strike: a few inharmonic partials decaying together.
double strike(double t, std::initializer_list<double> partials, double decay) {
    // Each further partial is 0.75 times as loud and decays 0.75 times as fast: with decay 0.012
    // the three time constants are 12, 9 and 6.75 ms.
    double sum = 0.0;
    double weight = 1.0;
    for (double f : partials) {
        sum += weight * std::sin(kTwoPi * f * t) * std::exp(-t / (decay / weight));
        weight *= 0.75;
    }
    // A 0.7 ms ramp keeps the strike from clicking.
    return sum * std::min(1.0, t / 0.0007);
}

// A chirp whose pitch moves from f0 to f1 with a warble, as birds and squeaks do.
std::function<double(double)> chirp(double f0, double f1, double length, double warble, double depth) {
    // The phase sits behind a shared pointer because the lambda is copied into std::function and
    // must keep accumulating between calls; each returned chirp is meant for one event played from
    // t = 0.
    auto phase = std::make_shared<double>(0.0);
    return [=](double t) {
        // Pitch moves linearly from f0 to f1 over length, plus a sine wobble of depth Hz at warble
        // Hz; accumulating the phase keeps these pitch changes from jumping.
        const double f = f0 + (f1 - f0) * (t / length) + depth * std::sin(kTwoPi * warble * t);
        *phase += kTwoPi * f / kRate;
        return std::sin(*phase) * hann(t, length);
    };
}

// The random draws below are consumed in a fixed order, so reordering them changes every generated
// file for the same seed.
std::vector<double> water(const Recipe& r, Noise& rnd) {
    Track track(r.number("seconds", 4.0), true);
    const double T = track.seconds();
    BrownNoise brown(rnd.next());
    Noise white(rnd.next());
    OnePoleLowpass low(700.0, kRate);
    // Without it the brown noise's sub-bass wander outweighs the audible rush and bubbles, and
    // the water is heard as a faint rumble.
    Biquad body(Biquad::Type::Highpass, 150.0, 0.7, kRate);
    Biquad rush(Biquad::Type::Bandpass, 1100.0, 1.4, kRate);
    track.bed(1.0, [&](double t) {
        // The swells make whole numbers of cycles (2 and 5) per loop, so they match at the loop
        // point.
        const double swell = 1.0 + 0.3 * std::sin(kTwoPi * 2.0 * t / T) + 0.2 * std::sin(kTwoPi * 5.0 * t / T);
        return swell * (1.4 * body.process(low.process(brown.next())) + 0.16 * rush.process(white.white()));
    });
    // Fourteen bubbles a second, truncated: a 4 s loop gets 56.
    const int bubbles = static_cast<int>(T * 14);
    for (int i = 0; i < bubbles; ++i) {
        const double f = rnd.range(350.0, 1100.0);
        const double len = rnd.range(0.03, 0.08);
        auto phase = std::make_shared<double>(0.0);
        track.add(rnd.range(0.0, T), len, rnd.range(0.15, 0.4), [=](double t) {
            *phase += kTwoPi * f * (1.0 + 3.0 * t) / kRate;
            return std::sin(*phase) * attackDecay(t, 0.003, len / 3.0);
        });
    }
    return track.take();
}

// The same layout as water: a filtered brown-noise bed plus randomly placed events that wrap
// around the loop.
std::vector<double> lava(const Recipe& r, Noise& rnd) {
    Track track(r.number("seconds", 4.0), true);
    const double T = track.seconds();
    BrownNoise brown(rnd.next());
    Biquad rumble(Biquad::Type::Lowpass, 120.0, 0.9, kRate);
    // Below 40 Hz the rumble is felt rather than heard; it only takes level from the rest.
    Biquad subsonic(Biquad::Type::Highpass, 40.0, 0.7, kRate);
    Biquad hiss(Biquad::Type::Bandpass, 900.0, 0.6, kRate);
    Noise white(rnd.next());
    track.bed(1.0, [&](double t) {
        // The heave makes three whole cycles per loop, so it lines up at the loop point.
        const double heave = 1.0 + 0.35 * std::sin(kTwoPi * 3.0 * t / T);
        return heave * (3.0 * rumble.process(subsonic.process(brown.next())) + 0.05 * hiss.process(white.white()));
    });
    const int bloops = static_cast<int>(T * 3);
    for (int i = 0; i < bloops; ++i) {
        const double f = rnd.range(70.0, 160.0);
        auto phase = std::make_shared<double>(0.0);
        track.add(rnd.range(0.0, T), 0.35, rnd.range(0.3, 0.55), [=](double t) {
            *phase += kTwoPi * f * (1.0 + 1.5 * t) / kRate;
            return std::sin(*phase) * attackDecay(t, 0.02, 0.07);
        });
    }
    const int crackles = static_cast<int>(T * 18);
    for (int i = 0; i < crackles; ++i) {
        // Every crackle gets its own filter and noise source, held by shared pointers so the state
        // survives the copy into std::function and is not shared with other crackles.
        auto hp = std::make_shared<Biquad>(Biquad::Type::Highpass, 2500.0, 0.7, kRate);
        auto n = std::make_shared<Noise>(rnd.next());
        track.add(rnd.range(0.0, T), 0.006, rnd.range(0.05, 0.2),
                  [=](double t) { return hp->process(n->white()) * attackDecay(t, 0.0003, 0.0015); });
    }
    return track.take();
}

std::vector<double> avalanche(const Recipe& r, Noise& rnd) {
    Track track(r.number("seconds", 4.0), true);
    const double T = track.seconds();
    BrownNoise brown(rnd.next());
    Noise white(rnd.next());
    Biquad body(Biquad::Type::Lowpass, 350.0, 0.7, kRate);
    Biquad subsonic(Biquad::Type::Highpass, 40.0, 0.7, kRate);
    Biquad snow(Biquad::Type::Lowpass, 2200.0, 0.7, kRate);
    track.bed(1.0, [&](double t) {
        // Two and seven whole cycles per loop; the offset of 1.0 moves the second out of step with
        // the first.
        const double surge = 1.0 + 0.4 * std::sin(kTwoPi * 2.0 * t / T) + 0.25 * std::sin(kTwoPi * 7.0 * t / T + 1.0);
        return surge * (2.2 * body.process(subsonic.process(brown.next())) + 0.18 * snow.process(white.white()));
    });
    const int thuds = static_cast<int>(T * 5);
    for (int i = 0; i < thuds; ++i) {
        // Low thuds with a 4 ms attack and 90 ms decay, five a second.
        const double f = rnd.range(45.0, 80.0);
        track.add(rnd.range(0.0, T), 0.4, rnd.range(0.25, 0.5),
                  [=](double t) { return std::sin(kTwoPi * f * t) * attackDecay(t, 0.004, 0.09); });
    }
    const int rocks = static_cast<int>(T * 9);
    for (int i = 0; i < rocks; ++i) {
        const double f = rnd.range(700.0, 1600.0);
        track.add(rnd.range(0.0, T), 0.08, rnd.range(0.05, 0.15), [=](double t) {
            // Small rocks: three-partial strikes that die out in about 12 ms.
            return strike(t, {f, f * 1.7, f * 2.3}, 0.012);
        });
    }
    return track.take();
}

std::vector<double> rats(const Recipe& r, Noise& rnd) {
    Track track(r.number("seconds", 3.0), true);
    const double T = track.seconds();
    Noise white(rnd.next());
    Biquad scratch(Biquad::Type::Bandpass, 3500.0, 1.2, kRate);
    track.bed(1.0, [&](double t) {
        // Flutter at 23 Hz times a slower wave of 35 cycles per loop; the product stays within ±1,
        // so patter stays between 0 and 1.
        const double patter = 0.5 + 0.5 * std::sin(kTwoPi * 23.0 * t) * std::sin(kTwoPi * 7.0 * t / T * 5.0);
        return 0.1 * patter * scratch.process(white.white());
    });
    const int squeaks = static_cast<int>(T * 3.5);
    for (int i = 0; i < squeaks; ++i) {
        const double f = rnd.range(2600.0, 4200.0);
        // With T = 3 there are 10 squeaks in 0.3 s slots; squeak 4 starts between 1.2 and 1.41 s.
        const double len = rnd.range(0.05, 0.14);
        // Spread over the loop with some jitter, so no stretch of it stays quiet.
        track.add((i + rnd.range(0.0, 0.7)) * T / squeaks, len, rnd.range(0.25, 0.45),
                  chirp(f, f * rnd.range(0.8, 1.25), len, rnd.range(25.0, 40.0), f * 0.04));
    }
    // Tiny claw ticks, 22 a second, each a two-partial strike of about 3 ms.
    const int steps = static_cast<int>(T * 22);
    for (int i = 0; i < steps; ++i) {
        const double f = rnd.range(1500.0, 3000.0);
        track.add(rnd.range(0.0, T), 0.02, rnd.range(0.04, 0.12), [=](double t) {
            return strike(t, {f, f * 1.41}, 0.003);
        });
    }
    return track.take();
}

std::vector<double> ghosts(const Recipe& r, Noise& rnd) {
    Track track(r.number("seconds", 4.0), true);
    const double T = track.seconds();
    Noise white(rnd.next());
    Biquad air(Biquad::Type::Bandpass, 600.0, 1.5, kRate);
    Biquad airTop(Biquad::Type::Lowpass, 1500.0, 0.7, kRate);
    const double bases[3] = {392.0, 466.2, 587.3};
    double phases[3] = {0, 0, 0};
    track.bed(1.0, [&](double t) {
        // The bandpass centre sweeps from 300 to 900 Hz twice per loop; set keeps the filter's
        // history, so the sweep is smooth.
        air.set(600.0 + 300.0 * std::sin(kTwoPi * 2.0 * t / T), 1.5);
        double sum = 0.12 * airTop.process(air.process(white.white()));
        for (int v = 0; v < 3; ++v) {
            // Voice v glides through v + 1 whole cycles per loop, so every voice returns to its
            // starting pitch at the loop point.
            const double glide = 1.0 + 0.12 * std::sin(kTwoPi * (v + 1) * t / T + v * 2.1);
            const double vibrato = 1.0 + 0.01 * std::sin(kTwoPi * (4.3 + v) * t);
            phases[v] += kTwoPi * bases[v] * glide * vibrato / kRate;
            // A raised cosine between 0 and 1; voice 1 swells twice per loop and the others once,
            // each with its own offset.
            const double swell = 0.5 - 0.5 * std::cos(kTwoPi * (v == 1 ? 2.0 : 1.0) * t / T + v * 1.7);
            sum += 0.3 * swell * (std::sin(phases[v]) + 0.25 * std::sin(2.0 * phases[v]));
        }
        return sum;
    });
    // In a loop the room runs over two periods, so the echoes carry across the loop point.
    track.reverb(0.5, 1.6);
    return track.take();
}

std::vector<double> jungle(const Recipe& r, Noise& rnd) {
    Track track(r.number("seconds", 5.0), false);
    const double T = track.seconds();
    Noise white(rnd.next());
    Biquad insects(Biquad::Type::Bandpass, 4200.0, 4.0, kRate);
    track.bed(1.0, [&](double t) {
        const double buzz = 0.5 + 0.5 * std::sin(kTwoPi * 31.0 * t);
        return 0.15 * buzz * insects.process(white.white());
    });
    for (int group = 0; group < 5; ++group) {
        // Groups start between 0.1 s and 1 s before the end; their two to four chirps follow one
        // another with 30 to 80 ms gaps, and any that run past the end are cut.
        double at = rnd.range(0.1, T - 1.0);
        const double f = rnd.range(2200.0, 3600.0);
        const int n = 2 + static_cast<int>(rnd.range(0.0, 3.0));
        for (int i = 0; i < n; ++i) {
            const double len = rnd.range(0.06, 0.12);
            track.add(at, len, 0.3, chirp(f, f * rnd.range(1.2, 1.5), len, 60.0, 120.0));
            at += len + rnd.range(0.03, 0.08);
        }
    }
    // A distant call, lower and softer.
    for (int i = 0; i < 2; ++i) {
        track.add(1.6 + i * 0.45, 0.35, 0.25,
                  [](double t) { return std::sin(kTwoPi * (520.0 - 60.0 * t) * t) * hann(t, 0.35); });
    }
    track.reverb(0.3, 1.2);
    // The fade comes after the reverb, so it also softens the reverb's tail.
    track.fade(0.3, 0.8);
    return track.take();
}

std::vector<double> mountains(const Recipe& r, Noise& rnd) {
    Track track(r.number("seconds", 5.0), false);
    const double T = track.seconds();
    Noise white(rnd.next());
    Biquad wind(Biquad::Type::Bandpass, 400.0, 1.8, kRate);
    Biquad wind2(Biquad::Type::Bandpass, 900.0, 3.0, kRate);
    track.bed(1.0, [&](double t) {
        // A raised cosine that is 0 at both ends and peaks halfway through the clip, lifting both
        // the level and the first band's centre.
        const double sweep = 0.5 - 0.5 * std::cos(kTwoPi * t / T);
        wind.set(300.0 + 500.0 * sweep, 1.8);
        wind2.set(800.0 + 400.0 * std::sin(kTwoPi * 1.5 * t / T), 3.0);
        // Both bands filter the same white sample, so they share one gust.
        const double w = white.white();
        return (0.6 + 0.6 * sweep) * (0.5 * wind.process(w) + 0.25 * wind2.process(w));
    });
    // An eagle's cry, twice, far away.
    for (int i = 0; i < 2; ++i) {
        auto phase = std::make_shared<double>(0.0);
        const double len = i == 0 ? 0.7 : 0.5;
        track.add(1.4 + i * 0.9, len, 0.25, [=](double t) {
            // The cry falls from 2300 Hz to 1400 Hz across its length, with a 40 Hz wobble at 18
            // Hz.
            const double f = 2300.0 - 900.0 * t / len + 40.0 * std::sin(kTwoPi * 18.0 * t);
            *phase += kTwoPi * f / kRate;
            return (std::sin(*phase) + 0.3 * std::sin(2.0 * *phase)) * hann(t, len);
        });
    }
    track.reverb(0.35, 1.6);
    track.fade(0.6, 1.0);
    return track.take();
}

// No randomness is used, so the seed does not affect this sound.
std::vector<double> temple(const Recipe& r, Noise&) {
    Track track(r.number("seconds", 5.0), false);
    // A gong: inharmonic partials with slow beating, struck softly.
    track.add(0.05, 4.8, 0.5, [](double t) {
        const double ratios[6] = {1.0, 1.51, 2.03, 2.72, 3.41, 4.22};
        double sum = 0.0;
        for (int k = 0; k < 6; ++k) {
            const double f = 98.0 * ratios[k];
            // Every partial's phase is bent slowly at 0.7 Hz; partial k decays with time constant
            // 2.2 / (1 + 0.4k), from 2.2 s for k = 0 to about 0.73 s for k = 5, and is scaled by 1
            // / (1 + 0.5k).
            sum += std::sin(kTwoPi * f * t + 0.8 * std::sin(kTwoPi * 0.7 * t)) * std::exp(-t / (2.2 / (1 + 0.4 * k))) /
                   (1 + 0.5 * k);
        }
        // A 12 ms ramp makes the strike soft rather than sharp.
        return sum * std::min(1.0, t / 0.012);
    });
    // Small bells answering.
    const double bells[3] = {1174.7, 1396.9, 1568.0};
    for (int i = 0; i < 3; ++i) {
        const double f = bells[i];
        // The bells begin at 1.8, 2.15 and 2.5 s; the last runs to exactly 5 s at the default
        // length.
        track.add(1.8 + 0.35 * i, 2.5, 0.15, [=](double t) { return strike(t, {f, f * 2.76, f * 5.4}, 0.9); });
    }
    track.reverb(0.45, 1.8);
    track.fade(0.005, 0.8);
    return track.take();
}

std::vector<double> prison(const Recipe& r, Noise& rnd) {
    Track track(r.number("seconds", 4.5), false);
    // Drips.
    for (int i = 0; i < 3; ++i) {
        const double f = rnd.range(1100.0, 1500.0);
        // Drips near 0.2, 1.5 and 2.8 s plus up to 0.3 s of jitter; the frequency term grows with
        // t, so each drip's pitch rises.
        track.add(0.2 + i * 1.3 + rnd.range(0.0, 0.3), 0.06, 0.3,
                  [=](double t) { return std::sin(kTwoPi * f * (1.0 + 6.0 * t) * t) * attackDecay(t, 0.001, 0.015); });
    }
    // Chains rattling.
    double at = 0.9;
    for (int i = 0; i < 7; ++i) {
        const double f = rnd.range(1800.0, 2600.0);
        track.add(at, 0.3, rnd.range(0.15, 0.3), [=](double t) {
            return strike(t, {f, f * 1.47, f * 2.09, f * 2.83}, 0.05);
        });
        // Seven rattles from 0.9 s, each 50 to 160 ms after the last, overlapping as they ring.
        at += rnd.range(0.05, 0.16);
    }
    // A heavy door creaking on its hinges.
    auto phase = std::make_shared<double>(0.0);
    auto jitter = std::make_shared<Noise>(rnd.next());
    auto hinge = std::make_shared<Biquad>(Biquad::Type::Bandpass, 850.0, 2.0, kRate);
    track.add(2.4, 1.4, 0.35, [=](double t) {
        // The base pitch climbs from 95 to 151 Hz over 1.4 s, with up to 8 Hz of fresh random
        // jitter each sample, giving the rough grind.
        const double f = 95.0 + 40.0 * t + 8.0 * jitter->white();
        *phase += kTwoPi * f / kRate;
        double saw = 0.0;
        // Twelve harmonics at 1/k amplitude approximate a sawtooth for the bandpass to colour.
        for (int k = 1; k <= 12; ++k) saw += std::sin(k * *phase) / k;
        return hinge->process(saw) * hann(t, 1.4);
    });
    track.reverb(0.55, 1.7);
    track.fade(0.005, 0.6);
    return track.take();
}

std::vector<double> quake(const Recipe& r, Noise& rnd) {
    Track track(r.number("seconds", 3.0), false);
    const double T = track.seconds();
    BrownNoise brown(rnd.next());
    Biquad deep(Biquad::Type::Lowpass, 90.0, 1.0, kRate);
    Biquad mid(Biquad::Type::Lowpass, 320.0, 0.7, kRate);
    // Below 40 Hz the rumble is felt rather than heard; it only takes level from the rest.
    Biquad subsonic(Biquad::Type::Highpass, 40.0, 0.7, kRate);
    track.bed(1.0, [&](double t) {
        // Rises over 0.5 s and falls over the last 1.2 s: with T = 3, t = 2.4 gives min(1, 4.8) ×
        // min(1, 0.5) = 0.5.
        const double env = std::min(1.0, t / 0.5) * std::min(1.0, (T - t) / 1.2);
        const double shake = 1.0 + 0.3 * std::sin(kTwoPi * 6.0 * t);
        const double b = subsonic.process(brown.next());
        return env * shake * (4.0 * deep.process(b) + 1.0 * mid.process(b));
    });
    for (int i = 0; i < 24; ++i) {
        const double f = rnd.range(600.0, 1800.0);
        // Debris falls only while the rumble is near full strength, between 0.3 s and 0.8 s before
        // the end.
        track.add(rnd.range(0.3, T - 0.8), 0.1, rnd.range(0.05, 0.15), [=](double t) {
            return strike(t, {f, f * 1.6, f * 2.4}, 0.015);
        });
    }
    track.fade(0.05, 0.3);
    return track.take();
}

std::vector<double> thunder(const Recipe& r, Noise& rnd) {
    Track track(r.number("seconds", 4.5), false);
    const double T = track.seconds();
    BrownNoise brown(rnd.next());
    Noise white(rnd.next());
    Biquad body(Biquad::Type::Lowpass, 180.0, 0.8, kRate);
    Biquad subsonic(Biquad::Type::Highpass, 40.0, 0.7, kRate);
    Biquad crackle(Biquad::Type::Highpass, 1200.0, 0.7, kRate);
    double bumps[8];
    for (double& b : bumps) b = rnd.range(0.15, 2.4);
    // Eight rumble bumps; each begins at its own time because attackDecay is silent for negative
    // t.
    bumps[0] = 0.04;  // the roll follows the crack at once
    track.bed(1.0, [&](double t) {
        double env = 0.0;
        for (double b : bumps) env += attackDecay(t - b, 0.08, 0.5);
        // The summed bumps are halved and then fade with a 1.6 s time constant, so late bumps are
        // quieter.
        env = env * 0.5 * std::exp(-t / 1.6);
        // The crack begins 20 ms in and decays within about 0.1 s, riding on top of the roll.
        const double crack = attackDecay(t - 0.02, 0.002, 0.09);
        return env * 3.5 * body.process(subsonic.process(brown.next())) + crack * 0.9 * crackle.process(white.white());
    });
    (void)T;
    track.reverb(0.4, 1.8);
    track.fade(0.002, 0.8);
    return track.take();
}

// The creature that crosses the maze: a shaker and a chattering voice, looped.
std::vector<double> creature(const Recipe& r, Noise& rnd) {
    Track track(r.number("seconds", 2.0), true);
    const double T = track.seconds();
    for (int i = 0; i < 8; ++i) {
        auto band = std::make_shared<Biquad>(Biquad::Type::Bandpass, 5200.0, 1.0, kRate);
        auto n = std::make_shared<Noise>(rnd.next());
        // Eight shakes evenly over the loop, alternating loud and soft.
        track.add(i * T / 8.0, 0.09, i % 2 == 0 ? 0.35 : 0.2,
                  [=](double t) { return band->process(n->white()) * hann(t, 0.09); });
    }
    const double pitches[5] = {180.0, 220.0, 165.0, 240.0, 200.0};
    const double starts[5] = {0.0, 0.25, 0.5, 1.0, 1.25};
    for (int s = 0; s < 5; ++s) {
        const double f = pitches[s];
        const double len = s == 2 ? 0.4 : 0.2;
        auto phase = std::make_shared<double>(0.0);
        auto f1 = std::make_shared<Biquad>(Biquad::Type::Bandpass, 750.0, 4.0, kRate);
        auto f2 = std::make_shared<Biquad>(Biquad::Type::Bandpass, 1150.0, 5.0, kRate);
        // Start times are scaled by T / 2, so the listed times hold for the default 2 s and
        // stretch in proportion: with T = 4 the last syllable starts at 2.5 s.
        track.add(starts[s] * T / 2.0, len, 0.5, [=](double t) {
            *phase += kTwoPi * f * (1.0 + 0.15 * std::sin(kPi * t / len)) / kRate;
            double saw = 0.0;
            for (int k = 1; k <= 20; ++k) saw += std::sin(k * *phase) / k;
            // The first formant sweeps from 500 to 1200 Hz across the syllable while the second
            // stays fixed, which gives the chatter its vowel change.
            f1->set(500.0 + 700.0 * t / len, 4.0);
            return (f1->process(saw) + 0.6 * f2->process(saw)) * hann(t, len);
        });
    }
    return track.take();
}

std::vector<double> footsteps(const Recipe& r, Noise& rnd) {
    Track track(r.number("seconds", 0.6), true);
    const double T = track.seconds();
    for (int i = 0; i < 2; ++i) {
        const double f = i == 0 ? 85.0 : 75.0;
        auto lp = std::make_shared<Biquad>(Biquad::Type::Lowpass, 1400.0, 0.7, kRate);
        auto n = std::make_shared<Noise>(rnd.next());
        // Two steps half a loop apart, the second slightly lower.
        track.add(0.02 + i * T / 2.0, 0.22, 1.0, [=](double t) {
            // The thump's pitch term falls by 30% over 0.2 s, and the thump decays in about 35 ms.
            const double thump = std::sin(kTwoPi * f * (1.0 - 0.3 * t / 0.2) * t) * attackDecay(t, 0.003, 0.035);
            // The scuff starts 5 ms after the thump.
            const double scuff = lp->process(n->white()) * attackDecay(t - 0.005, 0.004, 0.03);
            return 0.8 * thump + 0.6 * scuff;
        });
    }
    return track.take();
}

std::vector<double> clock(const Recipe& r, Noise&) {
    Track track(r.number("seconds", 1.0), true);
    const double T = track.seconds();
    // Tick and tock sit half a period apart; the second is lower and quieter.
    track.add(0.01, 0.12, 1.0, [](double t) { return strike(t, {2100.0, 3150.0, 4700.0}, 0.012); });
    track.add(0.01 + T / 2.0, 0.12, 0.8, [](double t) { return strike(t, {1650.0, 2600.0, 4050.0}, 0.012); });
    // A low click lands with the tick, giving it more body than the tock.
    track.add(0.01, 0.1, 0.4, [](double t) { return std::sin(kTwoPi * 420.0 * t) * attackDecay(t, 0.001, 0.01); });
    return track.take();
}

std::vector<double> pointTick(const Recipe& r, Noise&) {
    Track track(r.number("seconds", 0.1), true);
    // A single short blip with its octave, decaying in about 9 ms.
    track.add(0.002, 0.06, 1.0, [](double t) {
        return (std::sin(kTwoPi * 1560.0 * t) + 0.4 * std::sin(kTwoPi * 3120.0 * t)) * attackDecay(t, 0.001, 0.009);
    });
    return track.take();
}

}  // namespace

std::vector<double> renderEffect(const Recipe& recipe) {
    // The seed is truncated to an integer and defaults to 1; the same recipe always gives the same
    // samples.
    Noise rnd(static_cast<uint64_t>(recipe.number("seed", 1.0)));
    const std::string kind = recipe.get("kind");
    if (kind == "water") return water(recipe, rnd);
    if (kind == "lava") return lava(recipe, rnd);
    if (kind == "avalanche") return avalanche(recipe, rnd);
    if (kind == "rats") return rats(recipe, rnd);
    if (kind == "ghosts") return ghosts(recipe, rnd);
    if (kind == "jungle") return jungle(recipe, rnd);
    if (kind == "mountains") return mountains(recipe, rnd);
    if (kind == "temple") return temple(recipe, rnd);
    if (kind == "prison") return prison(recipe, rnd);
    if (kind == "quake") return quake(recipe, rnd);
    if (kind == "thunder") return thunder(recipe, rnd);
    if (kind == "creature") return creature(recipe, rnd);
    if (kind == "footsteps") return footsteps(recipe, rnd);
    if (kind == "clock") return clock(recipe, rnd);
    if (kind == "pointtick") return pointTick(recipe, rnd);
    // Any kind not matched above is an error that names the recipe.
    throw std::runtime_error(recipe.name + ": unknown kind " + kind);
}

}  // namespace soundgen
