// Masks limit a layer to the coverage of a mask layer. The mask mode picks how the
// masked source meets the backdrop: 0 and 25 by the layer's own mode, 26 multiply,
// 27 screen, 28 behind the backdrop (a fill started on a transparent pixel), 29 the
// larger of the two.
#include "blend-modes.glsl"

vec3 multiplyChannels(vec3 b, vec3 s) { return b * s; }

vec4 compositeMasked(vec4 src, vec4 dst, int maskMode) {
    if (maskMode == 26) {
        vec3 cs = src.a > 0.0 ? src.rgb / src.a : vec3(0.0);
        vec3 cb = dst.a > 0.0 ? dst.rgb / dst.a : vec3(0.0);
        vec3 rgb = src.rgb * (1.0 - dst.a) + dst.rgb * (1.0 - src.a) + src.a * dst.a * cb * cs;
        return vec4(rgb, src.a + dst.a - src.a * dst.a);
    }
    if (maskMode == 27) return src + dst - src * dst;
    if (maskMode == 28) return dst + src * (1.0 - dst.a);
    if (maskMode == 29) return max(src, dst);
    return compositeByMode(src, dst);
}
