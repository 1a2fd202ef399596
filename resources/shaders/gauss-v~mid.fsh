#include "precision.glsl"
// Placeholder until the feature that uses this program arrives: draws its texture
// tinted by the colour.
uniform sampler2D inputImageTexture;
uniform vec4 color;
varying highp vec2 textureCoordinate;

void main() {
    gl_FragColor = texture2D(inputImageTexture, textureCoordinate) * color;
}
