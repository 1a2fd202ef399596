// The basic vertex stage of the edge and blur passes.
attribute vec4 position;
attribute vec2 texCoord;
uniform mat4 projection;
uniform mat4 modelView;
varying highp vec2 textureCoordinate;

void main() {
    gl_Position = projection * modelView * position;
    textureCoordinate = texCoord;
}
