#include "precision.glsl"
// A premultiplied texture tinted by the colour, grained by a noise texture: color1.x is
// the noise amount (0 plain, 1 the noise's full coverage), the noise read on unit 1 at
// its own, tiling coordinates.
uniform sampler2D inputImageTexture;
uniform sampler2D inputImageTexture1;
uniform vec4 color;
uniform vec4 color1;
varying highp vec2 textureCoordinate;
varying highp vec2 textureCoordinate1;

void main() {
    float noise = texture2D(inputImageTexture1, textureCoordinate1).a;
    gl_FragColor = texture2D(inputImageTexture, textureCoordinate) * color * mix(1.0, noise, clamp(color1.x, 0.0, 1.0));
}
