#include "precision.glsl"
// Placeholder until the sticker drawing arrives: draws like basic.fsh, without the
// extra smoothing samples.
uniform sampler2D inputImageTexture;
uniform vec4 color;
varying highp vec2 textureCoordinate;

void main() {
    gl_FragColor = texture2D(inputImageTexture, textureCoordinate) * color;
}
