#include "precision.glsl"
// The layer's coverage removes the backdrop.
uniform sampler2D inputImageTexture;
uniform sampler2D inputImageTexture1;
uniform vec4 color;
uniform vec4 color1;
varying highp vec2 textureCoordinate;

void main() {
    float coverage = texture2D(inputImageTexture, textureCoordinate).a * color.a;
    gl_FragColor = texture2D(inputImageTexture1, textureCoordinate) * color1 * (1.0 - coverage);
}
