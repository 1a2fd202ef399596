#include "precision.glsl"
// An alpha-only texture as coverage of the premultiplied colour, read at four points of a
// rotated grid inside the pixel (see msaa.fsh). color1.xy = one texel in texture coordinates.
uniform sampler2D inputImageTexture;
uniform vec4 color;
uniform vec4 color1;
varying highp vec2 textureCoordinate;

void main() {
    highp vec2 a = color1.xy * vec2(0.125, 0.375);
    highp vec2 b = color1.xy * vec2(0.375, -0.125);
    float coverage = texture2D(inputImageTexture, textureCoordinate + a).a + texture2D(inputImageTexture, textureCoordinate - a).a +
                     texture2D(inputImageTexture, textureCoordinate + b).a + texture2D(inputImageTexture, textureCoordinate - b).a;
    gl_FragColor = color * (coverage * 0.25);
}
