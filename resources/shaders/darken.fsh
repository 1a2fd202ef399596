#include "precision.glsl"
// Darkens toward the colour: each premultiplied channel of the texture is kept or
// lowered to the colour's, so only what is lighter than the colour changes; the colour's
// alpha scales the result.
uniform sampler2D inputImageTexture;
uniform vec4 color;
varying highp vec2 textureCoordinate;

void main() {
    vec4 source = texture2D(inputImageTexture, textureCoordinate);
    gl_FragColor = vec4(min(source.rgb, color.rgb * source.a), source.a) * color.a;
}
