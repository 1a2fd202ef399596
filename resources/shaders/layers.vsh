attribute vec4 position;
attribute vec2 texCoord;
attribute vec2 texCoord1;
uniform mat4 projection;
uniform mat4 modelView;
varying highp vec2 textureCoordinate;
varying highp vec2 maskCoordinate;

void main() {
    gl_Position = projection * modelView * position;
    textureCoordinate = texCoord;
    maskCoordinate = texCoord1;
}
