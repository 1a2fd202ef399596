#include "precision.glsl"
// The edge band of a layer's coverage. Detecting (widen 0): how much the coverage
// changes across the pixel, the largest minus the smallest alpha of it and its four
// neighbours, four times over (at most 1), so paint whose edge fades over a few pixels
// still gets a full band. Widening (widen 1): the band grows by one step on every side, the
// largest alpha of the pixel and its neighbours. Steps are texelSize apart.
uniform sampler2D inputImageTexture;
uniform vec4 color;
uniform highp vec2 texelSize;
uniform float widen;
varying highp vec2 textureCoordinate;

void main() {
    highp vec2 p = textureCoordinate;
    float c = texture2D(inputImageTexture, p).a;
    float l = texture2D(inputImageTexture, p - vec2(texelSize.x, 0.0)).a;
    float r = texture2D(inputImageTexture, p + vec2(texelSize.x, 0.0)).a;
    float d = texture2D(inputImageTexture, p - vec2(0.0, texelSize.y)).a;
    float u = texture2D(inputImageTexture, p + vec2(0.0, texelSize.y)).a;
    float most = max(c, max(max(l, r), max(d, u)));
    float least = min(c, min(min(l, r), min(d, u)));
    float band = widen > 0.5 ? most : min(1.0, (most - least) * 4.0);
    gl_FragColor = vec4(band) * color.a;
}
