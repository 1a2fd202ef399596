#include "precision.glsl"
// The layer inside the backdrop's coverage: clips a grouped layer to its base.
uniform sampler2D inputImageTexture;
uniform sampler2D inputImageTexture1;
uniform vec4 color;
uniform vec4 color1;
varying highp vec2 textureCoordinate;

void main() {
    vec4 src = texture2D(inputImageTexture, textureCoordinate) * color;
    float coverage = texture2D(inputImageTexture1, textureCoordinate).a;
    gl_FragColor = src * coverage;
}
