#include "precision.glsl"
// The first texture inside the coverage of the second. With a noise amount above 0 the
// second texture is a noise pattern, applied with that strength.
uniform sampler2D inputImageTexture;
uniform sampler2D inputImageTexture1;
uniform vec4 color;
uniform float noise;
varying highp vec2 textureCoordinate;
varying highp vec2 textureCoordinate1;

void main() {
    float cover = texture2D(inputImageTexture1, textureCoordinate1).a;
    if (noise > 0.0) cover = mix(1.0, cover, clamp(noise, 0.0, 1.0));
    gl_FragColor = texture2D(inputImageTexture, textureCoordinate) * color * cover;
}
