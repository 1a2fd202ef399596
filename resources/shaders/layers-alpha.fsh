#include "precision.glsl"
#include "mask-modes.glsl"
#include "alpha-level.glsl"
// A stroke layer over its backdrop, its coverage taken from the alpha layer and shaped by
// the stroke's alpha level (color2 = (0, alpha level, 0, wet opacity)).
// Units: 0 layer, 1 backdrop, 2 alpha layer, 3 mask, 4 the alpha layer's mask.
// Coordinates: 1 mask, 2 the alpha layer's mask.
uniform sampler2D inputImageTexture;
uniform sampler2D inputImageTexture1;
uniform sampler2D inputImageTexture2;
uniform sampler2D inputImageTexture3;
uniform sampler2D inputImageTexture4;
uniform vec4 color;
uniform vec4 color1;
uniform vec4 color2;
varying highp vec2 textureCoordinate;
varying highp vec2 coordinate1;
varying highp vec2 coordinate2;

void main() {
    vec4 src = texture2D(inputImageTexture, textureCoordinate) * color;
    vec4 dst = texture2D(inputImageTexture1, textureCoordinate) * color1;
    float coverage = strokeContrast(texture2D(inputImageTexture2, textureCoordinate).a, color2.y);
#ifdef auxiliaryAlphaLayerBlendMode
    coverage *= texture2D(inputImageTexture4, coordinate2).a;
#endif
    src *= coverage;
#ifdef auxiliaryLayerBlendMode
    src *= texture2D(inputImageTexture3, coordinate1).a;
    gl_FragColor = compositeMasked(src, dst, auxiliaryLayerBlendMode);
#else
    gl_FragColor = compositeByMode(src, dst);
#endif
}
