#include "precision.glsl"
// A premultiplied texture tinted by a premultiplied colour, read at four points of a
// rotated grid inside the pixel, so a scaled or turned sticker keeps smooth edges.
// color1.xy = the size of one texel in texture coordinates (zero gives one plain read).
uniform sampler2D inputImageTexture;
uniform vec4 color;
uniform vec4 color1;
varying highp vec2 textureCoordinate;

void main() {
    highp vec2 a = color1.xy * vec2(0.125, 0.375);
    highp vec2 b = color1.xy * vec2(0.375, -0.125);
    vec4 sum = texture2D(inputImageTexture, textureCoordinate + a) + texture2D(inputImageTexture, textureCoordinate - a) +
               texture2D(inputImageTexture, textureCoordinate + b) + texture2D(inputImageTexture, textureCoordinate - b);
    gl_FragColor = sum * 0.25 * color;
}
