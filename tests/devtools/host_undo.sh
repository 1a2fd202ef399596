#!/bin/sh
# host_undo.sh HOST OUTDIR: paint an off-centre box into a layer as a stroke, undo and
# redo it, and check the layer files with ImageMagick.
set -eu
host=$1
out=$2/host-undo
mkdir -p "$out"

printf '%s\n' 'resize 40 30' 'create 0' 'fill 0 0 0 80 255' "write-layer 0 $out/before.png" \
    'paint 0 4 2 6 9 255 0 0 255' "write-layer 0 $out/painted.png" \
    'undo' "write-layer 0 $out/undone.png" 'redo' "write-layer 0 $out/redone.png" |
    "$host" script - --size 40x30 > "$out/log.txt"
grep -q '^callback registerUndo name="Set layer"$' "$out/log.txt"
grep -q '^callback layerFieldWasUpdated .* field=2 index=0 to=-1$' "$out/log.txt"

same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]; }
same "$out/before.png" "$out/undone.png"
same "$out/painted.png" "$out/redone.png"
if same "$out/before.png" "$out/painted.png"; then echo "the paint did not land" >&2; exit 1; fi

# The box sits where it was painted, top-down: red inside, the fill outside.
pixel() { convert "$1" -format "%[pixel:p{$2,$3}]" info:; }
[ "$(pixel "$out/painted.png" 5 3)" = "srgba(255,0,0,1)" ] || [ "$(pixel "$out/painted.png" 5 3)" = "red" ]
[ "$(pixel "$out/painted.png" 5 20)" = "$(pixel "$out/before.png" 5 20)" ]
