#include "precision.glsl"
#include "alpha-level.glsl"
// A stroke's paint inside the coverage of its alpha layer (the second texture), that
// coverage shaped by the stroke's alpha level as the screen shows it.
uniform sampler2D inputImageTexture;
uniform sampler2D inputImageTexture1;
uniform vec4 color;
uniform float alphaLevel;
varying highp vec2 textureCoordinate;
varying highp vec2 textureCoordinate1;

void main() {
    float cover = strokeContrast(texture2D(inputImageTexture1, textureCoordinate1).a, alphaLevel);
    gl_FragColor = texture2D(inputImageTexture, textureCoordinate) * color * cover;
}
