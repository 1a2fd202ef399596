#include "precision.glsl"
// A vertical Gaussian blur: 13 linearly filtered fetches at offsets (in texels of
// texelSize) with weights that sum to 1, both worked out once per draw by the caller:
// each fetch between two texels reads both, weighted as two taps of the kernel.
uniform sampler2D inputImageTexture;
uniform vec4 color;
uniform highp vec2 texelSize;
uniform float offsets[13];
uniform float weights[13];
varying highp vec2 textureCoordinate;

void main() {
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 13; ++i)
        sum += texture2D(inputImageTexture, textureCoordinate + vec2(0.0, texelSize.y) * offsets[i]) * weights[i];
    gl_FragColor = sum * color.a;
}
