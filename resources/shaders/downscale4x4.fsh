#include "precision.glsl"
// Box-filtered reduction by four: the average of the 4 × 4 texels around the pixel,
// taken as four bilinear reads that each average a 2 × 2 block, tinted by the colour.
// color1.xy = the size of one source texel in texture coordinates.
uniform sampler2D inputImageTexture;
uniform vec4 color;
uniform vec4 color1;
varying highp vec2 textureCoordinate;

void main() {
    highp vec2 texel = color1.xy;
    vec4 sum = texture2D(inputImageTexture, textureCoordinate + texel * vec2(-1.0, -1.0)) +
               texture2D(inputImageTexture, textureCoordinate + texel * vec2(1.0, -1.0)) +
               texture2D(inputImageTexture, textureCoordinate + texel * vec2(-1.0, 1.0)) +
               texture2D(inputImageTexture, textureCoordinate + texel * vec2(1.0, 1.0));
    gl_FragColor = sum * 0.25 * color;
}
