#include "precision.glsl"
// A premultiplied texture tinted by a premultiplied colour.
uniform sampler2D inputImageTexture;
uniform vec4 color;
varying highp vec2 textureCoordinate;

void main() {
    gl_FragColor = texture2D(inputImageTexture, textureCoordinate) * color;
}
