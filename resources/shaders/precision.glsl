// Paper coordinates on large layers (8000 pixels and more) need full float precision.
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
