#include "precision.glsl"
// Placeholder until the sticker drawing arrives: draws like the alpha-only basic shader.
uniform sampler2D inputImageTexture;
uniform vec4 color;
varying highp vec2 textureCoordinate;

void main() {
    gl_FragColor = color * texture2D(inputImageTexture, textureCoordinate).a;
}
