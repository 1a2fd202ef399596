#include "precision.glsl"
// The lasso's fill: the colour wherever the selection texture has coverage.
uniform sampler2D inputImageTexture;
uniform vec4 color;
varying highp vec2 textureCoordinate;

void main() {
    gl_FragColor = color * texture2D(inputImageTexture, textureCoordinate).a;
}
