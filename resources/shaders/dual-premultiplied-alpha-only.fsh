#include "precision.glsl"
// The coverage half of a dual brush: an alpha-only texture as coverage of the
// premultiplied colour.
uniform sampler2D inputImageTexture;
uniform vec4 color;
varying highp vec2 textureCoordinate;

void main() {
    gl_FragColor = color * texture2D(inputImageTexture, textureCoordinate).a;
}
