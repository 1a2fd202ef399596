#include "precision.glsl"
// Placeholder until the brushes and fills that use this program arrive: draws the first
// texture tinted, ignoring the second.
uniform sampler2D inputImageTexture;
uniform sampler2D inputImageTexture1;
uniform vec4 color;
varying highp vec2 textureCoordinate;
varying highp vec2 textureCoordinate1;

void main() {
    gl_FragColor = texture2D(inputImageTexture, textureCoordinate) * color;
}
