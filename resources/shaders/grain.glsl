// Grain: up to three repeating textures that modulate a premultiplied colour.
// grainPowers = (power0, power1, power2, wet opacity), grainScales = (1/scale0,
// 1/scale1, 1/scale2, alpha level), grainColor premultiplied. A grain texture that is
// not alpha-only gives its luminance, except in the coloured mode (6), where a colour
// texture paints in its own colours.
uniform ivec3 grainModes;
uniform ivec3 grainFormats;

float grainValueOf(vec4 sample, int format) {
    if (format == 1) return dot(sample.rgb, vec3(0.299, 0.587, 0.114)) + (1.0 - sample.a);
    return sample.a;
}

float grainValue(sampler2D grain, highp vec2 coordinate, int format) {
    return grainValueOf(texture2D(grain, coordinate), format);
}

vec4 applyGrainValue(vec4 colour, float value, float power, int mode, vec4 grainColor) {
    if (power <= 0.0) return colour;
    // A two-colour grain: where the texture is empty the background colour (premultiplied)
    // shows within the colour's coverage, instead of nothing. Without one (alpha 0) this
    // is the plain grain below.
    if (mode == 0 && grainColor.a > 0.0) return mix(grainColor * colour.a, colour, mix(1.0, value, power));
    if (mode == 5) return vec4(colour.rgb * mix(1.0, value, power), colour.a);
    if (mode == 7) return mix(colour, grainColor * colour.a, value * power);
    if (mode == 1 || mode == 2 || mode == 3 || mode == 4) {
        // Light modes: push the colour towards dark or light around mid grey.
        vec3 shifted = clamp(colour.rgb + (value - 0.5) * power * colour.a, 0.0, colour.a);
        return vec4(shifted, colour.a);
    }
    return colour * mix(1.0, value, power);
}

// One grain slot applied to a colour. In the coloured mode the texel (premultiplied)
// takes the place of the tool's colour within the colour's coverage; where the texture
// is clear, the grain colour (the pattern's background, when it has one) shows.
vec4 applyGrain(vec4 colour, sampler2D grain, highp vec2 coordinate, int format, float power, int mode,
                vec4 grainColor) {
    if (power <= 0.0) return colour;
    // The mode's bit 0x100 marks an inverted pattern: it inks where its texture is dark.
    bool inverted = mode >= 256;
    if (inverted) mode -= 256;
    vec4 sample = texture2D(grain, coordinate);
    if (mode == 6 && format == 1) {
        vec4 own = sample + grainColor * (1.0 - sample.a);
        return mix(colour, own * colour.a, power);
    }
    float value = grainValueOf(sample, format);
    if (inverted) value = 1.0 - value;
    return applyGrainValue(colour, value, power, mode, grainColor);
}
