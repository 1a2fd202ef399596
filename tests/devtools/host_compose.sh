#!/bin/sh
# host_compose.sh HOST OUTDIR: multiply half-transparent red onto blue and check the
# printed probe, the callbacks and the PNG files as ImageMagick reads them.
set -eu
host=$1
out=$2/host-compose
mkdir -p "$out"
"$host" compose --size 32x16 --bottom 0,0,255,255 --top 255,0,0,128 --mode 1 \
    --probe 3,4 --out "$out/frame.png" --layers "$out/layer" > "$out/log.txt"
grep -q "^probe 3,4 = 0 0 127 255$" "$out/log.txt"
grep -q "^callback bindDrawable$" "$out/log.txt"
grep -q "^callback canvasTransformChanged centre=16,8 size=32x16 rotation=0$" "$out/log.txt"
grep -q "^callback deleteDrawable$" "$out/log.txt"
[ "$(identify -format '%wx%h' "$out/frame.png")" = "32x16" ]
[ "$(convert "$out/frame.png" -format '%[pixel:p{3,4}]' info:)" = "srgba(0,0,127,1)" ]
[ "$(convert "$out/layer1.png" -format '%[fx:round(255*u.r)],%[fx:round(255*u.a)]' info:)" = "255,128" ]
"$host" demo --out "$out/demo.png" > /dev/null
[ "$(identify -format '%wx%h' "$out/demo.png")" = "64x64" ]
# A missing script and a bad line fail.
if "$host" script /dev/null/none 2> /dev/null; then exit 1; fi
if printf 'resize 8 8\ncreate 5\n' | "$host" script - 2> /dev/null; then exit 1; fi
