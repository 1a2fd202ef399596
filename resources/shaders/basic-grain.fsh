#include "precision.glsl"
#include "grain.glsl"
uniform sampler2D inputImageTexture;
uniform sampler2D inputImageTexture1;
uniform sampler2D inputImageTexture2;
uniform sampler2D inputImageTexture3;
uniform vec4 color;
uniform vec4 color1;
uniform vec4 color2;
uniform vec4 color3;
varying highp vec2 textureCoordinate;
varying highp vec2 grainCoordinate0;
varying highp vec2 grainCoordinate1;
varying highp vec2 grainCoordinate2;

void main() {
    vec4 colour = texture2D(inputImageTexture, textureCoordinate) * color;
    colour = applyGrain(colour, inputImageTexture1, grainCoordinate0 * color2.x, grainFormats.x, color1.x, grainModes.x, color3);
    colour = applyGrain(colour, inputImageTexture2, grainCoordinate1 * color2.y, grainFormats.y, color1.y, grainModes.y, color3);
    colour = applyGrain(colour, inputImageTexture3, grainCoordinate2 * color2.z, grainFormats.z, color1.z, grainModes.z, color3);
    gl_FragColor = colour;
}
