#include "precision.glsl"
// A carried block of smudged paint laid back onto the layer: the premultiplied block,
// tinted by the colour (its alpha is the smudge strength).
uniform sampler2D inputImageTexture;
uniform vec4 color;
varying highp vec2 textureCoordinate;

void main() {
    gl_FragColor = texture2D(inputImageTexture, textureCoordinate) * color;
}
