#include "precision.glsl"
#include "mask-modes.glsl"
// A layer over its backdrop (the auxiliary layer), both premultiplied and tinted.
// With a mask the layer only shows inside the mask's coverage.
uniform sampler2D inputImageTexture;
uniform sampler2D inputImageTexture1;
uniform sampler2D inputImageTexture2;
uniform vec4 color;
uniform vec4 color1;
varying highp vec2 textureCoordinate;
varying highp vec2 maskCoordinate;

void main() {
    vec4 src = texture2D(inputImageTexture, textureCoordinate) * color;
    vec4 dst = texture2D(inputImageTexture1, textureCoordinate) * color1;
#ifdef auxiliaryLayerBlendMode
    src *= texture2D(inputImageTexture2, maskCoordinate).a;
    gl_FragColor = compositeMasked(src, dst, auxiliaryLayerBlendMode);
#elif layerBlendMode >= 25 && layerBlendMode <= 29
    // A fill mask drawn as a layer: its mask mode says how the fill meets the layer.
    gl_FragColor = compositeMasked(src, dst, layerBlendMode);
#else
    gl_FragColor = compositeByMode(src, dst);
#endif
}
