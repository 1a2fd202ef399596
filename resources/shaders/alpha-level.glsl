// The alpha level of a stroke (the tool's contrast): how hard the stroke's coverage is.
// Level 0 keeps the coverage as the brush laid it; higher levels steepen it about its
// middle, so thin parts thin out and dense parts fill in, up to a near-hard edge at 1.
float strokeContrast(float coverage, float level) {
    if (level <= 0.0) return coverage;
    float slope = 1.0 + 6.0 * level;
    return clamp((coverage - 0.5) * slope + 0.5, 0.0, 1.0);
}
