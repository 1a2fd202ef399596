attribute vec4 position;
attribute vec2 texCoord;
attribute vec4 colorPointer;
uniform mat4 projection;
uniform mat4 modelView;
varying highp vec2 textureCoordinate;
varying vec4 vertexColor;

void main() {
    gl_Position = projection * modelView * position;
    textureCoordinate = texCoord;
    vertexColor = colorPointer;
}
