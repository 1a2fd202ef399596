#include "precision.glsl"
// Placeholder until the lasso drawing arrives: a plain line in the given colour.
uniform vec4 color;

void main() {
    gl_FragColor = color;
}
