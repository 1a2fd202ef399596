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
// to even) and as a texture read then gives it back: with eleven significant bits, the
// rest cut off. Stored levels k have the exponent of the largest power of two p ≤ k,
// so the last kept bit is worth p / 2^18.
vec4 stored(vec4 c) {
    vec4 x = clamp(c, 0.0, 1.0) * 255.0;
    vec4 k = floor(x + 0.5);
    k -= vec4(equal(k - x, vec4(0.5))) * mod(k, 2.0);
    vec4 p = vec4(1.0) + step(2.0, k) + 2.0 * step(4.0, k) + 4.0 * step(8.0, k) + 8.0 * step(16.0, k) +
             16.0 * step(32.0, k) + 32.0 * step(64.0, k) + 64.0 * step(128.0, k);
    vec4 bit = p / 262144.0;
    return floor((k / 255.0) / bit) * bit;
}

#define LAYER(image, tint, mode) \
    below = stored(composite(texture2D(image, textureCoordinate) * tint, below * color, mode));

void main() {
    vec4 below = texture2D(inputImageTexture, textureCoordinate);
    LAYER(inputImageTexture1, color1, layerMode1)
#if layerCount >= 2
    LAYER(inputImageTexture2, color2, layerMode2)
#endif
#if layerCount >= 3
    LAYER(inputImageTexture3, color3, layerMode3)
#endif
#if layerCount >= 4
    LAYER(inputImageTexture4, color4, layerMode4)
#endif
#if layerCount >= 5
    LAYER(inputImageTexture5, color5, layerMode5)
#endif
#if layerCount >= 6
    LAYER(inputImageTexture6, color6, layerMode6)
#endif
#if layerCount >= 7
    LAYER(inputImageTexture7, color7, layerMode7)
#endif
#if layerCount >= 8
    LAYER(inputImageTexture8, color8, layerMode8)
#endif
#if layerCount >= 9
    LAYER(inputImageTexture9, color9, layerMode9)
#endif
#if layerCount >= 10
    LAYER(inputImageTexture10, color10, layerMode10)
#endif
#if layerCount >= 11
    LAYER(inputImageTexture11, color11, layerMode11)
#endif
#if layerCount >= 12
    LAYER(inputImageTexture12, color12, layerMode12)
#endif
#if layerCount >= 13
    LAYER(inputImageTexture13, color13, layerMode13)
#endif
#if layerCount >= 14
    LAYER(inputImageTexture14, color14, layerMode14)
#endif
#if layerCount >= 15
    LAYER(inputImageTexture15, color15, layerMode15)
#endif
    gl_FragColor = below;
}
