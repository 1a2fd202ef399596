// Interface sounds: short cues for the start screen, panels sliding, refusals, the
// trash, button clicks, copies, recording and sending. Each is shaped noise or a few
// soft tones, kept quiet and brief so that it accompanies a gesture rather than
// announcing it.
#include "resources/generator/Generators.h"
#include "resources/generator/Random.h"
#include "resources/generator/SoundSynthesis.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace lumigra::generator {

namespace {

// A state-variable band-pass whose centre may move from sample to sample (sweeps).
class SweepingBand {
public:
    explicit SweepingBand(double damping) : damping_(damping) {}
    double operator()(double input, double centre) {
        const double f = 2 * std::sin(kPi * std::min(centre, kRate / 6.0) / kRate);
        low_ += f * band_;
        const double high = input - low_ - damping_ * band_;
        band_ += f * high;
        return band_;
    }

private:
    double damping_, low_ = 0, band_ = 0;
};

// Rises over `attack` seconds, holds, and falls over `release` seconds before `length`.
double envelope(double t, double length, double attack, double release) {
    if (t < attack) return std::sin(0.5 * kPi * t / attack);
    if (t > length - release) return std::max(0.0, std::cos(0.5 * kPi * (t - (length - release)) / release));
    return 1;
}

std::vector<double> render(double seconds, const std::function<double(double t)>& sample, double level) {
    std::vector<double> samples(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = sample(double(i) / kRate);
    double peak = 1e-9;
    for (double s : samples) peak = std::max(peak, std::abs(s));
    for (double& s : samples) s *= level / peak;
    return samples;
}

// Noise through a band whose centre follows `centre(t)`: wind, swipes, whooshes.
std::vector<double> sweep(double seconds, std::uint64_t seed, double damping, const std::function<double(double)>& centre,
                          double attack, double release, double level) {
    Random random(seed);
    SweepingBand band(damping);
    return render(seconds, [&](double t) {
        return band(random.uniform(-1, 1), centre(t)) * envelope(t, seconds, attack, release);
    }, level);
}

// A soft tone with its second harmonic, faded in and out.
double tone(double t, double frequency, double start, double length) {
    if (t < start || t > start + length) return 0;
    const double local = t - start;
    return (std::sin(2 * kPi * frequency * local) + 0.25 * std::sin(4 * kPi * frequency * local)) *
           envelope(local, length, 0.008, length * 0.6);
}

}  // namespace

void generateInterfaceSounds(const std::filesystem::path& root) {
    const auto folder = root / "sounds" / "interface";
    auto write = [&](const std::string& name, const std::vector<double>& samples) {
        writeAiff(folder / (name + ".aiff"), samples);
    };
    // The start screen: a slow gust that swells and settles.
    write("wind 3s1", sweep(3.0, 0x3d1, 0.35, [](double t) { return 300 + 600 * std::sin(kPi * std::min(t / 2.4, 1.0)); },
                            1.0, 1.5, 0.35));
    // Panels sliding in and out: a short brush of air, lower and higher.
    write("swipe 01 low", sweep(0.28, 0x5a1, 0.5, [](double t) { return 350 + 3000 * t; }, 0.04, 0.18, 0.4));
    write("swipe 02", sweep(0.22, 0x5a2, 0.5, [](double t) { return 900 + 9000 * t; }, 0.03, 0.15, 0.35));
    // Something refused: two soft falling notes.
    write("nope02", render(0.26, [](double t) { return tone(t, 440, 0, 0.1) + tone(t, 330, 0.12, 0.13); }, 0.35));
    // A drawing crumpled into the trash: crackles thinning out.
    {
        Random random(0x7a5);
        SweepingBand band(0.8);
        double crackle = 0;
        write("Paper.trash.s", render(0.6, [&](double t) {
            if (random.uniform() < 700.0 * (1 - t / 0.6) / kRate) crackle += random.uniform(0.3, 1.0);
            crackle *= 0.992;
            return band(random.uniform(-1, 1) * crackle, 2500 + 1500 * random.uniform());
        }, 0.4));
    }
    // A button: a dry tick.
    {
        Random random(0xc03);
        SweepingBand band(0.3);
        write("clic03", render(0.03, [&](double t) { return band(random.uniform(-1, 1), 3200) * std::exp(-t / 0.004); },
                               0.3));
    }
    // A copy made: a scanner's pass, then a bright confirmation.
    {
        const auto pass = sweep(0.55, 0xe02, 0.4, [](double t) { return 900 + 2400 * t / 0.55; }, 0.05, 0.2, 0.3);
        auto both = render(0.85, [&](double t) {
            const std::size_t i = static_cast<std::size_t>(t * kRate);
            return (i < pass.size() ? pass[i] : 0) + 0.5 * tone(t, 1320, 0.58, 0.25);
        }, 0.35);
        write("xerox02ok", both);
    }
    // Recording starts or stops.
    write("Recording_Beep", render(0.22, [](double t) { return tone(t, 880, 0, 0.22); }, 0.3));
    // Something sent away: a rising whoosh ending in a short chirp.
    write("Send01", render(0.5, [sweepSound = sweep(0.42, 0x5e1, 0.45, [](double t) { return 500 + 6000 * t; }, 0.05, 0.12,
                                                   1.0)](double t) {
        const std::size_t i = static_cast<std::size_t>(t * kRate);
        return (i < sweepSound.size() ? sweepSound[i] : 0) + 0.4 * tone(t, 1760 + 800 * (t - 0.4), 0.4, 0.09);
    }, 0.35));
}

}  // namespace lumigra::generator
