// Music: a small score language (notes with lengths in eighth notes, chords in brackets, rests
// as "-") played by a handful of synthesised instruments, then a room reverb.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "Dsp.h"
#include "Recipe.h"

namespace soundgen {

namespace {

// One sounding event after parsing: start and length are already in seconds, and exactly one of
// freq and drum is non-zero, which is how a note is told apart as a drum hit or a pitch.
struct Note {
    double start;   // seconds
    double length;  // seconds
    double freq;    // Hz, 0 for percussion
    char drum;      // percussion letter, 0 for pitched notes
};

// Equal-tempered pitch with MIDI note 69 at 440 Hz; each step of 1 multiplies by the twelfth root
// of two, so 81 gives 880 Hz.
double midiToFreq(double m) { return 440.0 * std::pow(2.0, (m - 69.0) / 12.0); }

// "C4" = 60, "A#3", "Bb5".
bool parsePitch(const std::string& s, double& freq) {
    // Offsets are semitones above C, so A and B fall in the same octave number as the C below
    // them.
    static const int base[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (s.empty()) return false;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    // A lone letter fails here, even A to G, so parseVoice reads it as a drum letter instead of a
    // pitch.
    if (letter < 'A' || letter > 'G' || s.size() < 2) return false;
    int semis = base[letter - 'A'];
    size_t i = 1;
    if (s[i] == '#') {
        ++semis;
        ++i;
    } else if (s[i] == 'b') {
        // Only a lower-case b means flat; the note letter itself was upper-cased, so "bb3" is B
        // flat 3.
        --semis;
        ++i;
    }
    if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    // std::stoi reads the leading digits and ignores anything after them.
    const int octave = std::stoi(s.substr(i));
    // "C4": semis 0 and octave 4 give 12 × 5 + 0 = 60, about 261.6 Hz; "A#3" gives 48 + 10 = 58.
    freq = midiToFreq(12.0 * (octave + 1) + semis);
    return true;
}

// Each token is a head, or a bracketed chord of heads, followed by "/n" with n in eighth notes
// (fractions allowed, since stod reads it); every head of a token starts at the same time, and the
// cursor then moves on by that one length. Errors are prefixed with where.
std::vector<Note> parseVoice(const std::string& tokens, double eighth, const std::string& where) {
    std::vector<Note> notes;
    std::istringstream in(tokens);
    std::string token;
    double time = 0.0;
    while (in >> token) {
        std::vector<std::string> heads;
        // A chord may be split by whitespace, as in "[C4 E4 G4]/2": following tokens are glued
        // back on with spaces until a ']' appears, giving "C4 E4 G4]/2", whose members are read
        // before the bracket while the remainder "/2" becomes the length.
        if (token.front() == '[') {
            std::string chord = token.substr(1);
            while (chord.find(']') == std::string::npos) {
                std::string more;
                if (!(in >> more)) throw std::runtime_error(where + ": unclosed chord");
                chord += " " + more;
            }
            token = chord;
            const size_t close = token.find(']');
            std::istringstream members(token.substr(0, close));
            std::string m;
            while (members >> m) heads.push_back(m);
            token = token.substr(close + 1);
        } else {
            const size_t slash = token.find('/');
            heads.push_back(token.substr(0, slash));
            // The slash is kept so the check below sees "/n"; a token with no slash leaves an
            // empty remainder and is rejected.
            token = slash == std::string::npos ? "" : token.substr(slash);
        }
        if (token.size() < 2 || token[0] != '/') throw std::runtime_error(where + ": note without /length");
        const double length = std::stod(token.substr(1)) * eighth;
        for (const std::string& h : heads) {
            // A rest adds no note but still advances time, so "-/4" is four eighths of silence;
            // inside a chord it is just skipped.
            if (h == "-") continue;
            double freq = 0.0;
            if (parsePitch(h, freq)) {
                notes.push_back({time, length, freq, 0});
            } else if (h.size() == 1 && std::isupper(static_cast<unsigned char>(h[0]))) {
                // Single upper-case letters that are not pitches are drum hits, with frequency 0.
                notes.push_back({time, length, 0.0, h[0]});
            } else {
                throw std::runtime_error(where + ": bad note " + h);
            }
        }
        time += length;
    }
    return notes;
}

// Fades a sustained note out after its written length.
double release(double t, double length, double time) { return t < length ? 1.0 : std::exp(-(t - length) / time); }

// Mixes by adding, so overlapping notes and voices sum; out grows with zeros when the tone runs
// past its end. voice gets seconds since the note's start and is called once per sample, in order,
// which the drum lambdas rely on for their running phase and filters.
void addTone(std::vector<double>& out, size_t at, size_t count, double gain, const auto& voice) {
    if (out.size() < at + count) out.resize(at + count, 0.0);
    for (size_t i = 0; i < count; ++i) out[at + i] += gain * voice(static_cast<double>(i) / kRate);
}

void playNote(std::vector<double>& out, const std::string& instrument, const Note& n, double gain, Noise& noise) {
    // Start sample: a note at 1.5 s starts at sample 33075 when kRate is 22050.
    const auto at = static_cast<size_t>(n.start * kRate);
    const double f = n.freq;
    const double L = n.length;
    const double tw = 2.0 * kPi;
    if (instrument == "epiano") {
        // Frequency modulation with modulator and carrier at the same frequency; the index falls
        // from 1.85 toward 0.25 with a 0.35 s time constant, so the attack carries more sidebands
        // than the sustain. The buffer runs 0.8 s past L for the release.
        addTone(out, at, static_cast<size_t>((L + 0.8) * kRate), gain, [&](double t) {
            const double index = 1.6 * std::exp(-t / 0.35) + 0.25;
            const double env = attackDecay(t, 0.004, 1.1) * release(t, L, 0.15);
            return env * std::sin(tw * f * t + index * std::sin(tw * f * t));
        });
    } else if (instrument == "chime") {
        // A modulator at 3.5 times the carrier gives inharmonic sidebands that die away, leaving a
        // near-pure sine; with no release call the note rings on its own decay for L + 1.6 s.
        addTone(out, at, static_cast<size_t>((L + 1.6) * kRate), gain, [&](double t) {
            const double index = 1.8 * std::exp(-t / 0.25);
            const double env = attackDecay(t, 0.002, 0.7);
            return env * std::sin(tw * f * t + index * std::sin(tw * 3.5 * f * t));
        });
    } else if (instrument == "marimba") {
        // Always 0.9 s whatever L is; the second partial at 3.93 f dies within tens of
        // milliseconds, leaving the body sine.
        addTone(out, at, static_cast<size_t>(0.9 * kRate), gain, [&](double t) {
            const double body = std::sin(tw * f * t) * attackDecay(t, 0.002, 0.3);
            const double bar = 0.3 * std::sin(tw * 3.93 * f * t) * attackDecay(t, 0.001, 0.04);
            return body + bar;
        });
    } else if (instrument == "pluck") {
        // Karplus-Strong string: a burst of filtered noise circulating in a delay of one period.
        const auto period = static_cast<size_t>(std::max(2.0, kRate / f));
        std::vector<double> line(period);
        // Two low-pass stages keep the pluck's excitation from sounding like a click.
        OnePoleLowpass soften(f * 3.0, kRate);
        OnePoleLowpass soften2(f * 4.0, kRate);
        for (double& v : line) v = soften2.process(soften.process(noise.white()));
        // Removing the mean takes out the burst's DC offset, which would otherwise decay only
        // slowly in the loop; the factor 3 makes up level lost in the filters.
        double mean = 0.0;
        for (double v : line) mean += v;
        mean /= static_cast<double>(period);
        for (double& v : line) v = (v - mean) * 3.0;
        const auto count = static_cast<size_t>((L + 0.25) * kRate);
        if (out.size() < at + count) out.resize(at + count, 0.0);
        size_t pos = 0;
        double previous = 0.0;
        for (size_t i = 0; i < count; ++i) {
            const double v = line[pos];
            // Each pass replaces a sample by 0.996 times the average of it and the one before: a
            // low-pass inside the loop, so high harmonics die first and the string loses energy
            // every period.
            line[pos] = 0.996 * 0.5 * (v + previous);
            previous = v;
            pos = (pos + 1) % period;
            const double t = static_cast<double>(i) / kRate;
            // An 8 ms linear ramp softens the start, and the release cuts the string off after L.
            out[at + i] += gain * v * std::min(1.0, t / 0.008) * release(t, L, 0.06);
        }
    } else if (instrument == "pad") {
        addTone(out, at, static_cast<size_t>((L + 0.9) * kRate), gain, [&](double t) {
            double sum = 0.0;
            // Nine harmonics weighted 1/k and rolled off above 1400 Hz; each is doubled at ±0.17%
            // so the pair beats, and the phase offset k keeps the doubles out of step. At f = 200
            // Hz, k = 7 sits at 1400 Hz and gets 1/7 × 1/2.
            for (int k = 1; k <= 9; ++k) {
                const double fk = f * k;
                const double weight = 1.0 / k / (1.0 + (fk / 1400.0) * (fk / 1400.0));
                sum += weight * (std::sin(tw * fk * 1.0017 * t) + std::sin(tw * fk * 0.9983 * t + k));
            }
            const double env = std::min(1.0, t / 0.35) * release(t, L, 0.35);
            // A 0.35 s fade-in and a 4.5 Hz tremolo of ±8%.
            return 0.35 * env * sum * (1.0 + 0.08 * std::sin(tw * 4.5 * t));
        });
    } else if (instrument == "brass") {
        addTone(out, at, static_cast<size_t>((L + 0.3) * kRate), gain, [&](double t) {
            // Rises over 45 ms to 1.0, settles toward 0.8 with a 0.2 s time constant, then fades
            // after L.
            const double env = std::min(1.0, t / 0.045) * (0.8 + 0.2 * std::exp(-t / 0.2)) * release(t, L, 0.08);
            // The pitch starts 1.2% flat and slides up within a few tens of milliseconds.
            const double fb = f * (1.0 - 0.012 * std::exp(-t / 0.03));
            double sum = 0.0;
            for (int k = 1; k <= 10; ++k) {
                // Harmonics above 0.45 × kRate, about 9922 Hz, are dropped to stay below the
                // Nyquist frequency.
                if (f * k > kRate * 0.45) break;
                // Harmonic k is scaled by env to the power 0.4 k, so upper harmonics lag the
                // envelope: the tone brightens as it swells and dulls as it fades.
                sum += std::pow(env, 0.4 * k) / k * std::sin(tw * fb * k * t);
            }
            return 0.6 * env * sum;
        });
    } else if (instrument == "flute") {
        addTone(out, at, static_cast<size_t>((L + 0.2) * kRate), gain, [&](double t) {
            const double vib = 1.0 + 0.004 * std::min(1.0, std::max(0.0, t - 0.15) / 0.3) * std::sin(tw * 5.3 * t);
            const double ph = tw * f * vib * t;
            const double env = std::min(1.0, t / 0.06) * release(t, L, 0.1);
            return env * (std::sin(ph) + 0.18 * std::sin(2 * ph) + 0.06 * std::sin(3 * ph));
        });
    } else if (instrument == "drums") {
        const char d = n.drum;
        // Phase and both filters live once per hit and are captured by reference, so they advance
        // sample by sample as addTone calls the lambda.
        double phase = 0.0;
        Biquad band(Biquad::Type::Bandpass, d == 'R' ? 5000.0 : 1800.0, 0.8, kRate);
        Biquad high(Biquad::Type::Highpass, 6000.0, 0.7, kRate);
        addTone(out, at, static_cast<size_t>(0.6 * kRate), gain, [&](double t) {
            switch (d) {
                case 'K': {
                    // The phase is accumulated because the frequency sweeps, here from 125 Hz down
                    // to 45 Hz; sin of f(t)·t would shift the heard frequency by f'(t)·t.
                    phase += tw * (45.0 + 80.0 * std::exp(-t / 0.04)) / kRate;
                    return std::sin(phase) * attackDecay(t, 0.001, 0.15);
                }
                case 'T': {
                    phase += tw * (90.0 + 60.0 * std::exp(-t / 0.06)) / kRate;
                    return std::sin(phase) * attackDecay(t, 0.001, 0.22);
                }
                case 'S':
                    return 0.6 * band.process(noise.white()) * attackDecay(t, 0.001, 0.08) +
                           0.4 * std::sin(tw * 190.0 * t) * attackDecay(t, 0.001, 0.05);
                case 'H':
                    return 0.5 * high.process(noise.white()) * attackDecay(t, 0.001, 0.03);
                case 'R':
                    return 0.6 * band.process(noise.white()) * hann(t, 0.09);
                case 'W':
                    return (std::sin(tw * 880.0 * t) + 0.5 * std::sin(tw * 1390.0 * t)) * attackDecay(t, 0.0005, 0.035);
                default:
                    // Thrown on a hit's first sample for an unknown letter, or for drum 0 when a
                    // pitched note is played on drums.
                    throw std::runtime_error(std::string("unknown drum ") + d);
            }
        });
    } else {
        throw std::runtime_error("unknown instrument " + instrument);
    }
}

}  // namespace

std::vector<double> renderMusic(const Recipe& recipe) {
    const double tempo = recipe.number("tempo", 100.0);  // quarter notes per minute
    // A quarter lasts 60 / tempo seconds and an eighth half that: at 100 the eighth is 0.3 s.
    const double eighth = 30.0 / tempo;
    // One noise source serves all voices, so the seed fixes every random burst, and reordering
    // voices changes which noise each one gets.
    Noise noise(static_cast<uint64_t>(recipe.number("seed", 1.0)));
    std::vector<double> dry;
    for (const std::string& voice : recipe.voices) {
        const size_t colon = voice.find(':');
        if (colon == std::string::npos) throw std::runtime_error(recipe.name + ": voice without ':'");
        std::istringstream head(voice.substr(0, colon));
        std::string instrument;
        double gain = 1.0;
        // The header before the colon is the instrument name and then the gain, as in "pluck 0.7:
        // C4/2 E4/2"; both must parse.
        if (!(head >> instrument >> gain)) throw std::runtime_error(recipe.name + ": voice needs instrument and gain");
        // Every voice starts at time 0 and is mixed into the same dry buffer.
        for (const Note& n : parseVoice(voice.substr(colon + 1), eighth, recipe.name))
            playNote(dry, instrument, n, gain, noise);
    }
    const double amount = recipe.number("reverb", 0.2);
    const double tail = recipe.number("tail", 1.2);
    // Appended silence lets the reverb ring out after the last note.
    dry.resize(dry.size() + static_cast<size_t>(tail * kRate), 0.0);
    Reverb room(kRate, recipe.number("room", 1.0), 0.35);
    std::vector<double> out(dry.size());
    // Each sample passes through room once, in order; amount scales the wet signal added to the
    // unchanged dry one.
    for (size_t i = 0; i < dry.size(); ++i) out[i] = dry[i] + amount * room.process(dry[i]);
    // Drop the inaudible end of the longest ringing note, then let the rest die away softly.
    double peak = 0.0;
    for (double v : out) peak = std::max(peak, std::abs(v));
    // Scan back past every trailing sample quieter than 0.2% of the peak (about -54 dB), then keep
    // 50 ms, 1102 samples, beyond the last louder one.
    size_t end = out.size();
    while (end > 0 && std::abs(out[end - 1]) < peak * 0.002) --end;
    out.resize(std::min(out.size(), end + static_cast<size_t>(0.05 * kRate)));
    // The last 0.4 s (8820 samples), or the whole sound if shorter, gets a linear ramp counted
    // from the end, so the final sample becomes 0.
    const size_t fade = std::min(out.size(), static_cast<size_t>(0.4 * kRate));
    for (size_t i = 0; i < fade; ++i) out[out.size() - 1 - i] *= static_cast<double>(i) / fade;
    return out;
}

}  // namespace soundgen
