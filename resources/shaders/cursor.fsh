#include "precision.glsl"
// The brush cursor: a thin outline of the dab drawn over the quad that the dab covers.
// color = (0, 0, 0, alpha): the outline's colour (straight alpha).
// color1 = the matrix (columns xy, zw) taking a screen-pixel offset into the dab's unit
// frame, so the lengths of its rows are one pixel in dab units along each axis.
// color2.x = 1 when a tip texture is bound on unit 0: the outline then follows where the
// tip's coverage crosses one half; otherwise it is the dab's ellipse.
uniform sampler2D inputImageTexture;
uniform vec4 color;
uniform vec4 color1;
uniform vec4 color2;
varying highp vec2 textureCoordinate;

float inside(highp vec2 uv) {
    return step(0.5, texture2D(inputImageTexture, uv).a);
}

void main() {
    highp vec2 pixel = vec2(length(color1.xz), length(color1.yw));  // one pixel in unit coordinates
    highp vec2 unit = textureCoordinate * 2.0 - 1.0;                // -1 … 1 across the dab
    float outline;
    if (color2.x > 0.5) {
        highp vec2 texel = pixel * 0.5;                             // one pixel in texture coordinates
        float here = inside(textureCoordinate);
        float around = inside(textureCoordinate + vec2(texel.x, 0.0)) + inside(textureCoordinate - vec2(texel.x, 0.0)) +
                       inside(textureCoordinate + vec2(0.0, texel.y)) + inside(textureCoordinate - vec2(0.0, texel.y));
        outline = here > 0.5 && around < 3.5 ? 1.0 : 0.0;
    } else {
        highp float width = max(max(pixel.x, pixel.y), 1e-4);
        highp float distanceFromEdge = abs(length(unit) - (1.0 - width)) / width;
        outline = clamp(1.25 - distanceFromEdge, 0.0, 1.0);  // about one and a half pixels
    }
    gl_FragColor = vec4(color.rgb, color.a * outline);
}
