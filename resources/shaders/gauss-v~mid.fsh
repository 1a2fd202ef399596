#include "precision.glsl"
// A vertical Gaussian blur of the given radius (standard deviation, in texels of
// texelSize), over 25 taps spanning three radii each way.
uniform sampler2D inputImageTexture;
uniform vec4 color;
uniform highp vec2 texelSize;
uniform float radius;
varying highp vec2 textureCoordinate;

void main() {
    float sigma = max(radius, 0.01);
    float reach = min(3.0 * sigma, 12.0);
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -12; i <= 12; ++i) {
        float x = float(i) * reach / 12.0;
        float w = exp(-0.5 * x * x / (sigma * sigma));
        sum += texture2D(inputImageTexture, textureCoordinate + vec2(0.0, texelSize.y) * x) * w;
        total += w;
    }
    gl_FragColor = sum / total * color.a;
}
