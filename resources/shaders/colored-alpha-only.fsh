#include "precision.glsl"
// Placeholder until brush stamping arrives: the dab's coverage in the vertex colour.
uniform sampler2D inputImageTexture;
varying highp vec2 textureCoordinate;
varying vec4 vertexColor;

void main() {
    gl_FragColor = vertexColor * texture2D(inputImageTexture, textureCoordinate).a;
}
