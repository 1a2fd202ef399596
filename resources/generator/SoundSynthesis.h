#pragma once

// What the sound generators share: the sample rate, a biquad filter and the AIFF writer.

#include <cmath>
#include <filesystem>
#include <vector>

namespace lumigra::generator {

constexpr int kRate = 22050;
constexpr double kPi = 3.141592653589793;

// A biquad section (the usual audio-cookbook coefficients), run in direct form I.
class Biquad {
public:
    static Biquad bandPass(double centre, double q) {
        const double w = 2 * kPi * centre / kRate, alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
        return Biquad(alpha / a0, 0, -alpha / a0, -2 * std::cos(w) / a0, (1 - alpha) / a0);
    }
    static Biquad lowPass(double cutoff, double q = 0.707) {
        const double w = 2 * kPi * cutoff / kRate, alpha = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + alpha;
        return Biquad((1 - c) / 2 / a0, (1 - c) / a0, (1 - c) / 2 / a0, -2 * c / a0, (1 - alpha) / a0);
    }
    static Biquad highPass(double cutoff, double q = 0.707) {
        const double w = 2 * kPi * cutoff / kRate, alpha = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + alpha;
        return Biquad((1 + c) / 2 / a0, -(1 + c) / a0, (1 + c) / 2 / a0, -2 * c / a0, (1 - alpha) / a0);
    }
    double operator()(double x) {
        const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    Biquad(double b0, double b1, double b2, double a1, double a2) : b0_(b0), b1_(b1), b2_(b2), a1_(a1), a2_(a2) {}
    double b0_, b1_, b2_, a1_, a2_;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Writes mono samples in [-1, 1] as 16-bit AIFF at kRate, through a temporary file so a
// stopped build never leaves half a sound. Throws on failure.
void writeAiff(const std::filesystem::path& path, const std::vector<double>& samples);

}  // namespace lumigra::generator
