attribute vec4 position;
attribute vec2 texCoord;
attribute vec2 texCoord1;
attribute vec2 texCoord2;
attribute vec2 texCoord3;
attribute vec2 texCoord4;
attribute vec2 texCoord5;
uniform mat4 projection;
uniform mat4 modelView;
varying highp vec2 textureCoordinate;
varying highp vec2 coordinate1;
varying highp vec2 coordinate2;
varying highp vec2 coordinate3;
varying highp vec2 coordinate4;
varying highp vec2 coordinate5;

void main() {
    gl_Position = projection * modelView * position;
    textureCoordinate = texCoord;
    coordinate1 = texCoord1;
    coordinate2 = texCoord2;
    coordinate3 = texCoord3;
    coordinate4 = texCoord4;
    coordinate5 = texCoord5;
}
