#!/bin/sh
# host_selection.sh HOST OUTDIR: a lasso cut moved and put down, and a bucket fill inside a
# frame and its reveal, replayed by the host; the callbacks are checked in its log, the
# layers and frames with ImageMagick.
set -eu
host=$1
out=$2/host-selection
mkdir -p "$out"

printf '%s\n' 'resize 40 30' 'create 0' 'select 0' 'transform 20 15 40 30 0' 'fill 0 200 0 0 255' \
    'lasso-cut 8 8 16 8 16 16 8 16' 'sticker move 30 22 10 10 0' 'sticker put-down' \
    "write-layer 0 $out/cut.png" |
    "$host" script - --size 40x30 > "$out/cut-log.txt"
grep -q '^callback layerWasCut .* size=10x10$' "$out/cut-log.txt"
grep -q '^callback stickerWasCreated .* flag=1 ' "$out/cut-log.txt"
grep -q '^callback stickerWasDeleted ' "$out/cut-log.txt"

channel() { convert "$1" -format "%[fx:int(255*p{$2,$3}.$4+0.5)]" info:; }
# The cut square (8..15) is empty; the sticker landed centred on (30, 22); the rest is red.
[ "$(channel "$out/cut.png" 12 12 a)" = 0 ]
[ "$(channel "$out/cut.png" 29 21 r)" = 200 ]
[ "$(channel "$out/cut.png" 3 3 r)" = 200 ]

# A closed black frame (columns and rows 6 to 17, two pixels thick), filled from inside.
printf '%s\n' 'resize 40 30' 'create 0' 'select 0' 'transform 20 15 40 30 0' \
    'tool xmls/fill.xml' 'colour 0 0 1' \
    'paint 0 6 6 12 2 0 0 0 255' 'paint 0 6 16 12 2 0 0 0 255' \
    'paint 0 6 6 2 12 0 0 0 255' 'paint 0 16 6 2 12 0 0 0 255' \
    "write-layer 0 $out/frame.png" 'flood-fill 12 12' "write-layer 0 $out/filled.png" |
    "$host" script - --size 40x30 > "$out/fill-log.txt"
grep -q '^callback registerUndo name="Set layer"$' "$out/fill-log.txt"
[ "$(channel "$out/filled.png" 12 12 b)" = 255 ] || { echo "the inside is not filled" >&2; exit 1; }
[ "$(channel "$out/filled.png" 8 15 b)" = 255 ]
[ "$(channel "$out/filled.png" 6 6 a)" = 255 ] && [ "$(channel "$out/filled.png" 6 6 b)" = 0 ]
# Outside the frame nothing changed.
same() { [ "$(compare -metric AE "$out/frame.png[$1]" "$out/filled.png[$1]" null: 2>&1)" = 0 ]; }
same 40x5+0+19
same 5x30+35+0
[ "$(channel "$out/filled.png" 2 2 a)" = 0 ]

# The same frame filled from outside: the reveal spreads from the tap over the next frames
# (near the tap filled, the far corner not yet), and its end is the frame of a fill that
# landed at once.
frames() { i=0; while [ $i -lt "$1" ]; do echo frame; i=$((i + 1)); done; }
fillScript() {
    printf '%s\n' 'resize 40 30' 'create 0' 'select 0' 'transform 20 15 40 30 0' \
        'tool xmls/fill.xml' 'colour 0 0 1' "set-int FloodAnimationEnabled $1" \
        'paint 0 6 6 12 2 0 0 0 255' 'paint 0 6 16 12 2 0 0 0 255' \
        'paint 0 6 6 2 12 0 0 0 255' 'paint 0 16 6 2 12 0 0 0 255' 'frame' 'flood-fill 1 1'
}
{ fillScript 0; echo frame; echo "write $out/plain.png"; } | "$host" script - --size 40x30 > /dev/null
{ fillScript 1; frames 3; echo "write $out/reveal.png"; frames 40; echo "write $out/revealed.png"; } |
    "$host" script - --size 40x30 > /dev/null
[ "$(channel "$out/reveal.png" 2 2 b)" = 255 ] || { echo "the reveal does not start at the tap" >&2; exit 1; }
[ "$(channel "$out/reveal.png" 38 28 a)" = 0 ] || { echo "the reveal covers the far corner at once" >&2; exit 1; }
[ "$(channel "$out/plain.png" 38 28 b)" = 255 ]
[ "$(compare -metric AE "$out/plain.png" "$out/revealed.png" null: 2>&1)" = 0 ] ||
    { echo "the revealed frame differs from the plain fill" >&2; exit 1; }
