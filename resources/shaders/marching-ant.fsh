#include "precision.glsl"
// Marching ants: the lasso's outline as black and white dashes that move with time.
// color = (viewport width, viewport height, phase in seconds, dash frequency), the
// frequency being 300 / line width, so one dash period spans eight line widths along
// either axis. The dashes are screen-space diagonal stripes, so they cross any line
// that is not exactly parallel to them, and they step two periods a second.
uniform vec4 color;

void main() {
    highp float period = 2400.0 / max(color.w, 1e-3);
    highp float stripe = fract((gl_FragCoord.x + gl_FragCoord.y) / period - color.z * 2.0);
    float white = stripe < 0.5 ? 1.0 : 0.0;
    gl_FragColor = vec4(white, white, white, 1.0);
}
