#include "precision.glsl"
// Several layers composited over a backdrop in one pass, each in normal, multiply or
// screen mode (layerMode1 … layerMode15, fixed at compile time), as if each had been
// drawn on its own: after every layer the colour is rounded to the eight bits per
// channel the framebuffer would have kept, so the result matches layer-by-layer
// composition exactly. Premultiplied colours throughout; `color` tints the backdrop
// at every step as the single-layer programs do, color1 … color15 tint the layers.
#ifndef layerCount
#define layerCount 1
#endif
#ifndef layerMode1
#define layerMode1 0
#endif
#ifndef layerMode2
#define layerMode2 0
#endif
#ifndef layerMode3
#define layerMode3 0
#endif
#ifndef layerMode4
#define layerMode4 0
#endif
#ifndef layerMode5
#define layerMode5 0
#endif
#ifndef layerMode6
#define layerMode6 0
#endif
#ifndef layerMode7
#define layerMode7 0
#endif
#ifndef layerMode8
#define layerMode8 0
#endif
#ifndef layerMode9
#define layerMode9 0
#endif
#ifndef layerMode10
#define layerMode10 0
#endif
#ifndef layerMode11
#define layerMode11 0
#endif
#ifndef layerMode12
#define layerMode12 0
#endif
#ifndef layerMode13
#define layerMode13 0
#endif
#ifndef layerMode14
#define layerMode14 0
#endif
#ifndef layerMode15
#define layerMode15 0
#endif
uniform sampler2D inputImageTexture;
uniform sampler2D inputImageTexture1;
uniform sampler2D inputImageTexture2;
uniform sampler2D inputImageTexture3;
uniform sampler2D inputImageTexture4;
uniform sampler2D inputImageTexture5;
uniform sampler2D inputImageTexture6;
uniform sampler2D inputImageTexture7;
uniform sampler2D inputImageTexture8;
uniform sampler2D inputImageTexture9;
uniform sampler2D inputImageTexture10;
uniform sampler2D inputImageTexture11;
uniform sampler2D inputImageTexture12;
uniform sampler2D inputImageTexture13;
uniform sampler2D inputImageTexture14;
uniform sampler2D inputImageTexture15;
uniform vec4 color;
// With backdropIsColor the run starts on a target just cleared to this colour (each
// channel 0 or 1, which a texture read gives back unchanged) instead of reading it.
uniform vec4 backdropColor;
uniform vec4 color1;
uniform vec4 color2;
uniform vec4 color3;
uniform vec4 color4;
uniform vec4 color5;
uniform vec4 color6;
uniform vec4 color7;
uniform vec4 color8;
uniform vec4 color9;
uniform vec4 color10;
uniform vec4 color11;
uniform vec4 color12;
uniform vec4 color13;
uniform vec4 color14;
uniform vec4 color15;
varying highp vec2 textureCoordinate;

vec4 composite(vec4 src, vec4 dst, int mode) {
    if (mode == 1)
        return vec4(src.rgb * (1.0 - dst.a) + dst.rgb * (1.0 - src.a) + src.rgb * dst.rgb, src.a + dst.a - src.a * dst.a);
    if (mode == 2) return src + dst - src * dst;
    return src + dst * (1.0 - src.a);
}

// A colour as the framebuffer stores it (eight bits a channel, rounded to nearest, ties
// to even) and as a texture read then gives it back: level k / 255 with eleven
// significant bits, the rest cut off. k / 255 is k's bits repeated every eight places,
// so those eleven bits are k / 256 plus k cut to its three leading bits, / 65536
// (exactly 1 for k = 255, whose quotient has the next exponent). Only multiplications
// by powers of two, floors and comparisons, so the value is exact and cheap.
vec4 stored(vec4 c) {
    vec4 x = clamp(c, 0.0, 1.0) * 255.0;
    vec4 k = floor(x + 0.5);
    // A tie n + 0.5 with n even went up to the odd n + 1: x / 2 - 1/4 is whole only then.
    k -= vec4(equal(fract(x * 0.5 - 0.25), vec4(0.0)));
    // k cut to its three leading bits: floor(k / m) * m with m = max(1, 2^(e - 2)), 2^e <= k.
    vec4 s8 = step(8.0, k), s16 = step(16.0, k), s32 = step(32.0, k), s64 = step(64.0, k), s128 = step(128.0, k);
    vec4 m = 1.0 + s8 + 2.0 * s16 + 4.0 * s32 + 8.0 * s64 + 16.0 * s128;
    vec4 inverseM = 1.0 - 0.5 * s8 - 0.25 * s16 - 0.125 * s32 - 0.0625 * s64 - 0.03125 * s128;
    vec4 leading = floor(k * inverseM) * m;
    return k * (1.0 / 256.0) + leading * (1.0 / 65536.0) + step(254.5, k) * (1.0 / 2048.0);
}

#define BLEND(image, tint, mode) composite(texture2D(image, textureCoordinate) * tint, below * color, mode)
#define LAYER(image, tint, mode) below = stored(BLEND(image, tint, mode));
// The last layer's colour goes straight to the framebuffer, which rounds it itself.
#define LAST_LAYER(image, tint, mode) below = BLEND(image, tint, mode);

void main() {
#ifdef backdropIsColor
    vec4 below = backdropColor;
#else
    vec4 below = texture2D(inputImageTexture, textureCoordinate);
#endif
#if layerCount == 1
    LAST_LAYER(inputImageTexture1, color1, layerMode1)
#else
    LAYER(inputImageTexture1, color1, layerMode1)
#endif
#if layerCount >= 2
#if layerCount == 2
    LAST_LAYER(inputImageTexture2, color2, layerMode2)
#else
    LAYER(inputImageTexture2, color2, layerMode2)
#endif
#endif
#if layerCount >= 3
#if layerCount == 3
    LAST_LAYER(inputImageTexture3, color3, layerMode3)
#else
    LAYER(inputImageTexture3, color3, layerMode3)
#endif
#endif
#if layerCount >= 4
#if layerCount == 4
    LAST_LAYER(inputImageTexture4, color4, layerMode4)
#else
    LAYER(inputImageTexture4, color4, layerMode4)
#endif
#endif
#if layerCount >= 5
#if layerCount == 5
    LAST_LAYER(inputImageTexture5, color5, layerMode5)
#else
    LAYER(inputImageTexture5, color5, layerMode5)
#endif
#endif
#if layerCount >= 6
#if layerCount == 6
    LAST_LAYER(inputImageTexture6, color6, layerMode6)
#else
    LAYER(inputImageTexture6, color6, layerMode6)
#endif
#endif
#if layerCount >= 7
#if layerCount == 7
    LAST_LAYER(inputImageTexture7, color7, layerMode7)
#else
    LAYER(inputImageTexture7, color7, layerMode7)
#endif
#endif
#if layerCount >= 8
#if layerCount == 8
    LAST_LAYER(inputImageTexture8, color8, layerMode8)
#else
    LAYER(inputImageTexture8, color8, layerMode8)
#endif
#endif
#if layerCount >= 9
#if layerCount == 9
    LAST_LAYER(inputImageTexture9, color9, layerMode9)
#else
    LAYER(inputImageTexture9, color9, layerMode9)
#endif
#endif
#if layerCount >= 10
#if layerCount == 10
    LAST_LAYER(inputImageTexture10, color10, layerMode10)
#else
    LAYER(inputImageTexture10, color10, layerMode10)
#endif
#endif
#if layerCount >= 11
#if layerCount == 11
    LAST_LAYER(inputImageTexture11, color11, layerMode11)
#else
    LAYER(inputImageTexture11, color11, layerMode11)
#endif
#endif
#if layerCount >= 12
#if layerCount == 12
    LAST_LAYER(inputImageTexture12, color12, layerMode12)
#else
    LAYER(inputImageTexture12, color12, layerMode12)
#endif
#endif
#if layerCount >= 13
#if layerCount == 13
    LAST_LAYER(inputImageTexture13, color13, layerMode13)
#else
    LAYER(inputImageTexture13, color13, layerMode13)
#endif
#endif
#if layerCount >= 14
#if layerCount == 14
    LAST_LAYER(inputImageTexture14, color14, layerMode14)
#else
    LAYER(inputImageTexture14, color14, layerMode14)
#endif
#endif
#if layerCount >= 15
#if layerCount == 15
    LAST_LAYER(inputImageTexture15, color15, layerMode15)
#else
    LAYER(inputImageTexture15, color15, layerMode15)
#endif
#endif
    gl_FragColor = below;
}
