#include "precision.glsl"
// The reveal of a flood fill: a disc growing from the seed point shows the layer; at
// the end it reaches past the farthest corner with its soft edge.
// color1 = (seed x, seed y, progress 0-1, the layer's larger side), in pixels of the
// target the layer is drawn into.
uniform sampler2D inputImageTexture;
uniform vec4 color;
uniform vec4 color1;
varying highp vec2 textureCoordinate;

void main() {
    highp float radius = color1.z * (color1.w * 1.415 + 8.0);
    highp float distanceFromSeed = distance(gl_FragCoord.xy, color1.xy);
    float shown = clamp((radius - distanceFromSeed) / 8.0 + 0.5, 0.0, 1.0);
    gl_FragColor = texture2D(inputImageTexture, textureCoordinate) * color * shown;
}
