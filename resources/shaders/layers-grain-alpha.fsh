#include "precision.glsl"
#include "mask-modes.glsl"
#include "grain.glsl"
#include "alpha-level.glsl"
// A stroke layer with grain and an alpha layer over its backdrop; the alpha layer's
// coverage is shaped by the stroke's alpha level (color3.w).
// Units: 0 layer, 1 backdrop, 2 alpha layer, 3-5 grains, 6 mask, 7 the alpha layer's
// mask. Coordinates: 1-3 grains, 4 mask, 5 the alpha layer's mask.
uniform sampler2D inputImageTexture;
uniform sampler2D inputImageTexture1;
uniform sampler2D inputImageTexture2;
uniform sampler2D inputImageTexture3;
uniform sampler2D inputImageTexture4;
uniform sampler2D inputImageTexture5;
uniform sampler2D inputImageTexture6;
uniform sampler2D inputImageTexture7;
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
varying highp vec2 coordinate5;

void main() {
    vec4 src = texture2D(inputImageTexture, textureCoordinate) * color;
    vec4 dst = texture2D(inputImageTexture1, textureCoordinate) * color1;
    float coverage = strokeContrast(texture2D(inputImageTexture2, textureCoordinate).a, color3.w);
#ifdef auxiliaryAlphaLayerBlendMode
    coverage *= texture2D(inputImageTexture7, coordinate5).a;
#endif
    src *= coverage;
    src = applyGrain(src, inputImageTexture3, coordinate1 * color3.x, grainFormats.x, color2.x, grainModes.x, color4);
    src = applyGrain(src, inputImageTexture4, coordinate2 * color3.y, grainFormats.y, color2.y, grainModes.y, color4);
    src = applyGrain(src, inputImageTexture5, coordinate3 * color3.z, grainFormats.z, color2.z, grainModes.z, color4);
#ifdef auxiliaryLayerBlendMode
    src *= texture2D(inputImageTexture6, coordinate4).a;
    gl_FragColor = compositeMasked(src, dst, auxiliaryLayerBlendMode);
#else
    gl_FragColor = compositeByMode(src, dst);
#endif
}
