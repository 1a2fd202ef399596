attribute vec4 position;
attribute vec2 texCoord;
attribute vec2 texCoord1;
attribute vec2 texCoord2;
attribute vec2 texCoord3;
uniform mat4 projection;
uniform mat4 modelView;
varying highp vec2 textureCoordinate;
varying highp vec2 grainCoordinate0;
varying highp vec2 grainCoordinate1;
varying highp vec2 grainCoordinate2;

void main() {
    gl_Position = projection * modelView * position;
    textureCoordinate = texCoord;
    grainCoordinate0 = texCoord1;
    grainCoordinate1 = texCoord2;
    grainCoordinate2 = texCoord3;
}
