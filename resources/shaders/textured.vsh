attribute vec4 position;
attribute vec2 texCoord;
attribute vec2 texCoord1;
attribute vec4 colorPointer;
attribute vec4 colorPointer1;
uniform mat4 projection;
uniform mat4 modelView;
varying highp vec2 textureCoordinate;
varying highp vec2 textureCoordinate1;
varying vec4 vertexColor;
varying vec4 vertexColor1;

void main() {
    gl_Position = projection * modelView * position;
    textureCoordinate = texCoord;
    textureCoordinate1 = texCoord1;
    vertexColor = colorPointer;
    vertexColor1 = colorPointer1;
}
