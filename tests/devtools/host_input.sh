#!/bin/sh
# host_input.sh HOST OUTDIR: replay input scripts through the engine host and check the
# printed state changes and callbacks.
set -eu
host=$1
out=$2/host-input
mkdir -p "$out"

# A two-finger tap: the recogniser, back to idle, and the undo callback.
printf 'resize 64 64\ntouch began a 10 10\ntouch began b 30 10\ntick\ntouch ended a 10 10\ntouch ended b 30 10\ntick\nstate\n' |
    "$host" script - --size 64x64 > "$out/two-finger-tap.txt"
grep -A2 "^callback canvasStateChanged from=0 to=10$" "$out/two-finger-tap.txt" > /dev/null
grep -q "^callback undo$" "$out/two-finger-tap.txt"
grep -q "^callback canvasStateChanged from=10 to=0$" "$out/two-finger-tap.txt"
grep -q "^state 0$" "$out/two-finger-tap.txt"

# A pinch: recognised as one, and back in idle once the fingers lift.
printf '%s\n' 'resize 64 64' 'touch began a 20 32' 'touch began b 44 32' \
    'touch moved a 18 32' 'touch moved b 46 32' 'touch moved a 16 32' 'touch moved b 48 32' 'tick' \
    'touch ended a 16 32' 'touch ended b 48 32' 'wait 0.5' 'state' |
    "$host" script - --size 64x64 > "$out/pinch.txt"
grep -q "^callback canvasStateChanged from=10 to=12$" "$out/pinch.txt"
grep -q "^callback canvasStateChanged from=12 to=0$" "$out/pinch.txt"
grep -q "^state 0$" "$out/pinch.txt"

# A pencil sample needs all its values.
if printf 'pencil began p 1 1 0.5\n' | "$host" script - 2> /dev/null; then exit 1; fi

# A pinch far beyond the largest zoom: it follows the fingers, settles back when they
# lift and ends in idle with the view at the resting maximum (six times the fit of 400).
printf '%s\n' 'resize 1600 800' 'touch began a 150 150' 'touch began b 250 150' \
    'touch moved a 152 150' 'touch moved b 248 150' 'touch moved a 154 150' 'touch moved b 246 150' 'tick' \
    'touch moved a -300 150' 'touch moved b 700 150' 'tick' 'view' \
    'touch ended a -300 150' 'touch ended b 700 150' 'tick' 'state' 'wait 0.5' 'state' 'view' |
    "$host" script - --size 400x300 > "$out/pinch-settle.txt"
grep -q "^callback canvasStateChanged from=12 to=15$" "$out/pinch-settle.txt"
grep -q "^callback canvasStateChanged from=15 to=0$" "$out/pinch-settle.txt"
grep -q "^view centre=200,150 size=3600x1800 rotation=0$" "$out/pinch-settle.txt"
grep "^state " "$out/pinch-settle.txt" | tail -1 | grep -qx "state 0"
grep "^view " "$out/pinch-settle.txt" | tail -1 | grep -qx "view centre=200,150 size=2400x1200 rotation=0"
