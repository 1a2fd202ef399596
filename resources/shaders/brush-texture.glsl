// The brush texture's effect on a dab's coverage. Inputs set by the brush:
//   color  = (blend factor, texture mode, texture has colour, inverted)
//   color1 = (0, texture gamma, height factor, mode factor; 0 for a tap)
//   color2 = (mode level, mode level gamma, stroke alpha level (the contrast), 0)
// The per-vertex blend factor (vertexColor1.x) follows the brush's animated value.
uniform vec4 color;
uniform vec4 color1;
uniform vec4 color2;

float brushTextureValue(vec4 texel) {
    float t = color.z > 0.5 ? dot(texel.rgb, vec3(0.299, 0.587, 0.114)) : texel.a;
    if (color.w > 0.5) t = 1.0 - t;
    t = pow(clamp(t, 0.0, 1.0), max(color1.y, 0.0001));
    // The contrast deepens the texture: its light and dark parts move apart about mid grey.
    if (color2.z > 0.0) t = clamp((t - 0.5) * (1.0 + 6.0 * color2.z) + 0.5, 0.0, 1.0);
    return t;
}

float brushTextureBlend(float a, float t, int mode) {
    if (mode == 0) return min(a, t);
    if (mode == 1) return a * t;
    if (mode == 2) return t <= 0.0 ? 0.0 : 1.0 - (1.0 - a) / t;
    if (mode == 3) return a + t - 1.0;
    if (mode == 4) return max(a, t);
    if (mode == 5) return 1.0 - (1.0 - a) * (1.0 - t);
    if (mode == 6) return t >= 1.0 ? 1.0 : a / (1.0 - t);
    if (mode == 7) return a + t;
    if (mode == 8) return a < 0.5 ? 2.0 * a * t : 1.0 - 2.0 * (1.0 - a) * (1.0 - t);
    if (mode == 9) return t < 0.5 ? a - (1.0 - 2.0 * t) * a * (1.0 - a) : a + (2.0 * t - 1.0) * (sqrt(a) - a);
    if (mode == 10) return t < 0.5 ? 2.0 * a * t : 1.0 - 2.0 * (1.0 - a) * (1.0 - t);
    if (mode == 11) return t < 0.5 ? (t <= 0.0 ? 0.0 : 1.0 - (1.0 - a) / (2.0 * t)) : (t >= 1.0 ? 1.0 : a / (2.0 * (1.0 - t)));
    if (mode == 12) return a + 2.0 * t - 1.0;
    if (mode == 13) return t < 0.5 ? min(a, 2.0 * t) : max(a, 2.0 * t - 1.0);
    if (mode == 14) return abs(a - t);
    if (mode == 15) return a + t - 2.0 * a * t;
    if (mode == 16) return a + t >= 1.0 ? 1.0 : 0.0;
    // Height modes: the texture is a height field the paint settles into; the mode
    // factor says how deep the valleys stay dry.
    float depth = (1.0 - t) * color1.w;
    if (mode == 17) return a - depth;
    if (mode == 18) return a * clamp(t + color2.x, 0.0, 1.0);
    if (mode == 19) return a * (1.0 - depth);
    if (mode == 20) return a - depth * (1.0 - color2.x);
    return a;
}

// Coverage of the dab (a) after the texture texel, with the blend factor f.
float brushTexturedCoverage(float a, vec4 texel, float f) {
    float t = brushTextureValue(texel);
    float blended = clamp(brushTextureBlend(a, t, int(color.y + 0.5)), 0.0, 1.0);
    if (color2.y != 1.0) blended = pow(blended, max(color2.y, 0.0001));
    // Lightening modes must not spread paint outside the dab.
    return mix(a, blended, clamp(f, 0.0, 1.0)) * step(0.002, a);
}
