#include "precision.glsl"
#include "mask-modes.glsl"
#include "grain.glsl"
// A layer with grain over its backdrop.
// Units: 0 layer, 1 backdrop, 2-4 grains, 5 mask. Coordinates: 1-3 grains, 4 mask.
uniform sampler2D inputImageTexture;
uniform sampler2D inputImageTexture1;
uniform sampler2D inputImageTexture2;
uniform sampler2D inputImageTexture3;
uniform sampler2D inputImageTexture4;
uniform sampler2D inputImageTexture5;
uniform vec4 color;
uniform vec4 color1;
uniform vec4 color2;
uniform vec4 color3;
uniform vec4 color4;
varying highp vec2 textureCoordinate;
varying highp vec2 coordinate1;
varying highp vec2 coordinate2;
varying highp vec2 coordinate3;
varying highp vec2 coordinate4;

void main() {
    vec4 src = texture2D(inputImageTexture, textureCoordinate) * color;
    vec4 dst = texture2D(inputImageTexture1, textureCoordinate) * color1;
    src = applyGrain(src, inputImageTexture2, coordinate1 * color3.x, grainFormats.x, color2.x, grainModes.x, color4);
    src = applyGrain(src, inputImageTexture3, coordinate2 * color3.y, grainFormats.y, color2.y, grainModes.y, color4);
    src = applyGrain(src, inputImageTexture4, coordinate3 * color3.z, grainFormats.z, color2.z, grainModes.z, color4);
#ifdef auxiliaryLayerBlendMode
    src *= texture2D(inputImageTexture5, coordinate4).a;
    gl_FragColor = compositeMasked(src, dst, auxiliaryLayerBlendMode);
#else
    gl_FragColor = compositeByMode(src, dst);
#endif
}
