#include "precision.glsl"
// The reveal of a flood fill, drawn in the filled layer's place with the blending nearest
// that layer's mode: inside a disc growing from the seed point the layer as the fill left
// it (the backdrop slot holds the layer itself), outside it the copy from before the fill.
// The disc's edge is soft over eight pixels; at the end it reaches past the farthest corner.
// color = the layer's tint, premultiplied (its opacity);
// color1 = (seed x, seed y, progress 0-1, the layer's larger side), in pixels of the
// target the layer is drawn into, rows bottom-up.
uniform sampler2D inputImageTexture;
uniform sampler2D inputImageTexture1;
uniform vec4 color;
uniform vec4 color1;
varying highp vec2 textureCoordinate;

void main() {
    highp float radius = color1.z * (color1.w * 1.415 + 8.0);
    highp float distanceFromSeed = distance(gl_FragCoord.xy, color1.xy);
    float shown = clamp((radius - distanceFromSeed) / 8.0 + 0.5, 0.0, 1.0);
    vec4 before = texture2D(inputImageTexture, textureCoordinate);
    vec4 after = texture2D(inputImageTexture1, textureCoordinate);
    gl_FragColor = mix(before, after, shown) * color;
}
