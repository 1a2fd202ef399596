#include "precision.glsl"
// The two halves of a dual brush together: the premultiplied colour texture (unit 0)
// kept where the coverage texture (unit 1, its own coordinates) has alpha, tinted by the
// colour.
uniform sampler2D inputImageTexture;
uniform sampler2D inputImageTexture1;
uniform vec4 color;
varying highp vec2 textureCoordinate;
varying highp vec2 textureCoordinate1;

void main() {
    float coverage = texture2D(inputImageTexture1, textureCoordinate1).a;
    gl_FragColor = texture2D(inputImageTexture, textureCoordinate) * color * coverage;
}
