#include "precision.glsl"
// The first texture inside the coverage of the second.
uniform sampler2D inputImageTexture;
uniform sampler2D inputImageTexture1;
uniform vec4 color;
varying highp vec2 textureCoordinate;
varying highp vec2 textureCoordinate1;

void main() {
    gl_FragColor = texture2D(inputImageTexture, textureCoordinate) * color * texture2D(inputImageTexture1, textureCoordinate1).a;
}
