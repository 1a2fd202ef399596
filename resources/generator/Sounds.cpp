// Stroke sounds: short seamless loops of shaped noise, one per kind of tool. The engine
// loops them while a stroke is drawn and sets their loudness from the stroke's speed, so
// each loop is steady in level and carries the texture of its medium.
#include "resources/generator/Generators.h"
#include "resources/generator/Random.h"
#include "resources/generator/SoundSynthesis.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace lumigra::generator {

namespace {

// What a medium sounds like, as a recipe over white noise.
struct Recipe {
    double seconds;
    double lowCut, highCut;          // band of the continuous rubbing noise
    double resonance, resonanceQ;    // a resonant band (felt squeak, bristle swish); 0 for none
    double resonanceMix;
    double grainRate;                // clicks per second where the tip catches the tooth
    double grainLevel, grainDecay;   // click loudness and decay time (seconds)
    double wobbleRate, wobbleDepth;  // slow loudness movement of the hand
    double level;                    // peak level after normalising
};

std::vector<double> synthesise(const Recipe& recipe, std::uint64_t seed) {
    const int length = static_cast<int>(recipe.seconds * kRate);
    const int fade = kRate / 5;  // crossfaded into the start so the loop has no seam
    Random random(seed);
    Biquad low = Biquad::highPass(recipe.lowCut), high = Biquad::lowPass(recipe.highCut);
    Biquad high2 = Biquad::lowPass(recipe.highCut);
    Biquad resonant = Biquad::bandPass(recipe.resonance > 0 ? recipe.resonance : 1000, recipe.resonanceQ > 0 ? recipe.resonanceQ : 1);
    Biquad clickTone = Biquad::bandPass(std::min(recipe.highCut, 4000.0), 1.2);
    std::vector<double> samples(length + fade);
    double click = 0;
    const double clickFall = std::exp(-1.0 / (std::max(recipe.grainDecay, 1e-4) * kRate));
    const double wobblePhase = random.uniform(0, 2 * kPi);
    for (int i = 0; i < length + fade; ++i) {
        const double white = random.uniform(-1, 1);
        double rub = high2(high(low(white)));
        if (recipe.resonance > 0) rub = rub * (1 - recipe.resonanceMix) + resonant(white) * recipe.resonanceMix * 3;
        if (random.uniform() < recipe.grainRate / kRate) click += random.uniform(0.4, 1.0);
        click *= clickFall;
        const double grain = clickTone(random.uniform(-1, 1)) * click * recipe.grainLevel * 4;
        // The wobble completes whole cycles over the loop, so it is continuous across the seam.
        const double cycles = std::max(1.0, std::round(recipe.wobbleRate * recipe.seconds));
        const double wobble = 1 - recipe.wobbleDepth * 0.5 * (1 + std::sin(2 * kPi * cycles * i / length + wobblePhase));
        samples[i] = (rub + grain) * wobble;
    }
    for (int i = 0; i < fade; ++i) {
        const double t = static_cast<double>(i) / fade;
        samples[i] = samples[i] * t + samples[length + i] * (1 - t);
    }
    samples.resize(length);
    double peak = 1e-9;
    for (double s : samples) peak = std::max(peak, std::abs(s));
    for (double& s : samples) s *= recipe.level / peak;
    return samples;
}

}  // namespace

void generateSounds(const std::filesystem::path& root) {
    struct Named {
        const char* file;
        Recipe recipe;
        std::uint64_t seed;
    };
    const Named sounds[] = {
        // Graphite on paper: a bright hiss full of small catches on the tooth.
        {"sounds/pencil.aiff", {2.0, 1800, 7500, 0, 0, 0, 140, 0.9, 0.004, 0.7, 0.2, 0.8}, 0x9e41},
        {"sounds/pencil.back.aiff", {2.0, 1600, 7000, 0, 0, 0, 170, 1.0, 0.004, 0.7, 0.2, 0.8}, 0x9e42},
        // A fine pen: thinner and quieter, a steady glide with rare scratches.
        {"sounds/pen.aiff", {2.0, 3000, 9000, 0, 0, 0, 40, 0.5, 0.003, 0.5, 0.15, 0.55}, 0x9e3},
        // A felt marker: a squeaky band around 1.4 kHz over soft rubbing.
        {"sounds/marker.aiff", {1.6, 500, 4500, 1400, 6, 0.45, 10, 0.3, 0.01, 1.2, 0.25, 0.75}, 0x3a4},
        // Pastel and chalk: gritty, lower, with many crumbling catches.
        {"sounds/pastel.aiff", {2.0, 500, 5000, 0, 0, 0, 320, 1.2, 0.006, 0.8, 0.3, 0.9}, 0x9a5}, 
        // Airbrush: steady compressed-air hiss.
        {"sounds/airbrush.aiff", {2.0, 2500, 10000, 0, 0, 0, 0, 0, 0.001, 0.3, 0.05, 0.5}, 0xa1b},
        // Eraser: a low rubbing that swells with the back-and-forth of the hand.
        {"sounds/eraser.aiff", {1.5, 150, 1800, 450, 2, 0.3, 25, 0.4, 0.02, 4.0, 0.5, 0.85}, 0xe5a},
        // Watercolour: a soft wet swish.
        {"sounds/watercolor.aiff", {2.0, 120, 1600, 700, 1.5, 0.25, 6, 0.25, 0.03, 0.8, 0.35, 0.7}, 0x3c7},
        // A loaded paint brush: bristles swishing across the surface.
        {"brush_n8.aiff", {2.0, 200, 3500, 1100, 1.2, 0.35, 30, 0.35, 0.012, 1.0, 0.3, 0.8}, 0xb58},
    };
    for (const auto& sound : sounds) writeAiff(root / sound.file, synthesise(sound.recipe, sound.seed));
}

}  // namespace lumigra::generator
