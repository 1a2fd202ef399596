#include "precision.glsl"
// Placeholder until brush stamping arrives: the dab's coverage times its texture's
// coverage, in the vertex colour.
uniform sampler2D inputImageTexture;
uniform sampler2D inputImageTexture1;
varying highp vec2 textureCoordinate;
varying highp vec2 textureCoordinate1;
varying vec4 vertexColor;
varying vec4 vertexColor1;

void main() {
    float coverage = texture2D(inputImageTexture, textureCoordinate).a * texture2D(inputImageTexture1, textureCoordinate1).a;
    gl_FragColor = vertexColor * coverage;
}
