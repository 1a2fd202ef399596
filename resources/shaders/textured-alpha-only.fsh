#include "precision.glsl"
#include "brush-texture.glsl"
// A stamp of an alpha-only dab with the brush texture, straight output for
// (source alpha, one minus source alpha) blending.
uniform sampler2D inputImageTexture;
uniform sampler2D inputImageTexture1;
varying highp vec2 textureCoordinate;
varying highp vec2 textureCoordinate1;
varying vec4 vertexColor;
varying vec4 vertexColor1;

void main() {
    float a = texture2D(inputImageTexture, textureCoordinate).a;
    float coverage = brushTexturedCoverage(a, texture2D(inputImageTexture1, textureCoordinate1), vertexColor1.x);
    gl_FragColor = vec4(vertexColor.rgb, vertexColor.a * coverage);
}
