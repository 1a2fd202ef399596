// Compositing of a premultiplied source over a premultiplied backdrop by the layer's
// compositing mode, chosen at compile time through layerBlendMode:
//   0 normal, 1 multiply, 2 screen, 3 lighten, 4 darken, (5 auto arrives as 1),
//   6 colour burn, 7 linear burn, 8 colour dodge, 9 linear dodge, 10 darker colour,
//   11 overlay, 12 soft light, 13 hard light, 14 vivid light, 15 linear light,
//   16 pin light, 17 hard mix, 18 difference, 19 exclusion, 20 hue, 21 saturation,
//   22 colour, 23 luminosity.
// Two further modes serve masked fills: 100 draws behind the backdrop, 101 keeps the
// larger of source and backdrop.
// The separable and non-separable modes follow the usual compositing model: with
// unpremultiplied source Cs and backdrop Cb,
//   result = src.rgb (1 - dst.a) + dst.rgb (1 - src.a) + src.a dst.a B(Cb, Cs).
#ifndef layerBlendMode
#define layerBlendMode 0
#endif

float channelColorBurn(float b, float s) {
    if (b >= 1.0) return 1.0;
    if (s <= 0.0) return 0.0;
    return 1.0 - min(1.0, (1.0 - b) / s);
}

float channelColorDodge(float b, float s) {
    if (b <= 0.0) return 0.0;
    if (s >= 1.0) return 1.0;
    return min(1.0, b / (1.0 - s));
}

float channelSoftLight(float b, float s) {
    if (s <= 0.5) return b - (1.0 - 2.0 * s) * b * (1.0 - b);
    float d = b <= 0.25 ? ((16.0 * b - 12.0) * b + 4.0) * b : sqrt(b);
    return b + (2.0 * s - 1.0) * (d - b);
}

float channelHardLight(float b, float s) {
    return s <= 0.5 ? b * 2.0 * s : b + (2.0 * s - 1.0) - b * (2.0 * s - 1.0);
}

float channelVividLight(float b, float s) {
    return s <= 0.5 ? channelColorBurn(b, 2.0 * s) : channelColorDodge(b, 2.0 * s - 1.0);
}

float channelPinLight(float b, float s) {
    return s <= 0.5 ? min(b, 2.0 * s) : max(b, 2.0 * s - 1.0);
}

float luminosity(vec3 c) { return dot(c, vec3(0.3, 0.59, 0.11)); }

vec3 clipColor(vec3 c) {
    float l = luminosity(c);
    float n = min(min(c.r, c.g), c.b);
    float x = max(max(c.r, c.g), c.b);
    if (n < 0.0) c = l + (c - l) * l / max(l - n, 1e-6);
    if (x > 1.0) c = l + (c - l) * (1.0 - l) / max(x - l, 1e-6);
    return c;
}

vec3 setLuminosity(vec3 c, float l) { return clipColor(c + (l - luminosity(c))); }

float saturation(vec3 c) { return max(max(c.r, c.g), c.b) - min(min(c.r, c.g), c.b); }

vec3 setSaturation(vec3 c, float s) {
    float top = max(max(c.r, c.g), c.b);
    float bottom = min(min(c.r, c.g), c.b);
    float range = top - bottom;
    if (range <= 0.0) return vec3(0.0);
    return (c - bottom) * s / range;
}

vec3 blendChannels(vec3 b, vec3 s) {
#if layerBlendMode == 1
    return b * s;
#elif layerBlendMode == 2
    return b + s - b * s;
#elif layerBlendMode == 3
    return max(b, s);
#elif layerBlendMode == 4
    return min(b, s);
#elif layerBlendMode == 6
    return vec3(channelColorBurn(b.r, s.r), channelColorBurn(b.g, s.g), channelColorBurn(b.b, s.b));
#elif layerBlendMode == 7
    return max(b + s - 1.0, 0.0);
#elif layerBlendMode == 8
    return vec3(channelColorDodge(b.r, s.r), channelColorDodge(b.g, s.g), channelColorDodge(b.b, s.b));
#elif layerBlendMode == 9
    return min(b + s, 1.0);
#elif layerBlendMode == 10
    return luminosity(s) < luminosity(b) ? s : b;
#elif layerBlendMode == 11
    return vec3(channelHardLight(s.r, b.r), channelHardLight(s.g, b.g), channelHardLight(s.b, b.b));
#elif layerBlendMode == 12
    return vec3(channelSoftLight(b.r, s.r), channelSoftLight(b.g, s.g), channelSoftLight(b.b, s.b));
#elif layerBlendMode == 13
    return vec3(channelHardLight(b.r, s.r), channelHardLight(b.g, s.g), channelHardLight(b.b, s.b));
#elif layerBlendMode == 14
    return vec3(channelVividLight(b.r, s.r), channelVividLight(b.g, s.g), channelVividLight(b.b, s.b));
#elif layerBlendMode == 15
    return clamp(b + 2.0 * s - 1.0, 0.0, 1.0);
#elif layerBlendMode == 16
    return vec3(channelPinLight(b.r, s.r), channelPinLight(b.g, s.g), channelPinLight(b.b, s.b));
#elif layerBlendMode == 17
    return step(1.0, b + s);
#elif layerBlendMode == 18
    return abs(b - s);
#elif layerBlendMode == 19
    return b + s - 2.0 * b * s;
#elif layerBlendMode == 20
    return setLuminosity(setSaturation(s, saturation(b)), luminosity(b));
#elif layerBlendMode == 21
    return setLuminosity(setSaturation(b, saturation(s)), luminosity(b));
#elif layerBlendMode == 22
    return setLuminosity(s, luminosity(b));
#elif layerBlendMode == 23
    return setLuminosity(b, luminosity(s));
#else
    return s;
#endif
}

vec4 compositeByMode(vec4 src, vec4 dst) {
    // Normal, multiply and screen reduce to premultiplied forms without divisions.
#if layerBlendMode == 0
    return src + dst * (1.0 - src.a);
#elif layerBlendMode == 1
    return vec4(src.rgb * (1.0 - dst.a) + dst.rgb * (1.0 - src.a) + src.rgb * dst.rgb, src.a + dst.a - src.a * dst.a);
#elif layerBlendMode == 2
    return src + dst - src * dst;
#else
    vec3 cs = src.a > 0.0 ? src.rgb / src.a : vec3(0.0);
    vec3 cb = dst.a > 0.0 ? dst.rgb / dst.a : vec3(0.0);
    vec3 mixed = blendChannels(cb, cs);
    vec3 rgb = src.rgb * (1.0 - dst.a) + dst.rgb * (1.0 - src.a) + src.a * dst.a * mixed;
    return vec4(rgb, src.a + dst.a - src.a * dst.a);
#endif
}
