#include "precision.glsl"
// A stamp of an alpha-only dab in the vertex colour, premultiplied output for
// (one, one minus source alpha) blending.
uniform sampler2D inputImageTexture;
varying highp vec2 textureCoordinate;
varying vec4 vertexColor;

void main() {
    float a = texture2D(inputImageTexture, textureCoordinate).a;
    gl_FragColor = vec4(vertexColor.rgb * vertexColor.a, vertexColor.a) * a;
}
