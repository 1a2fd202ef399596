#!/usr/bin/env bash
# Hatching on large paper in the app under Xvfb: twenty vertical strokes on a 4096 x 4096
# drawing with the brush, each about 0.55 s long and begun 0.3 s after the last ended.
# Every stroke must be whole in the saved layer: the end of one stroke, its drying, an
# autosave or a slow frame must not swallow any part of the next.
set -u
app=$1 docs=$2
source "$(dirname "$0")/window_support.sh"
window_setup "$3"
open_drawing "$app" "$docs" Hatching.lmz 4096x4096
dismiss_first_bubble 5
xdotool key b
deadline=$((SECONDS + $(scaled 20)))
until grep -q "tool loaded: brush" "$out/app.log" || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.1; done
grep -q "tool loaded: brush" "$out/app.log" || fail "the B key did not load the brush"

# The square paper fills the canvas between the tool bars. Stroke i runs down at
# x = 200 + 30 i from y = 40 to 740, 28 steps of 25 points 0.02 s apart.
strokes=20
for i in $(seq 0 $((strokes - 1))); do
  x=$((200 + 30 * i))
  moves=()
  for y in $(seq 65 25 740); do moves+=(mousemove "$x" "$y" sleep 0.02); done
  xdotool mousemove "$x" 40 mousedown 1 "${moves[@]}" mouseup 1 sleep 0.3
done
# The strokes on screen before the window closes, for whoever looks.
screen_still strokes

# Ctrl+W steps back to the library and closes the window; saving a drawing this large
# takes a while.
leave_and_close
app_ended_within 60 || fail "the app did not end after Ctrl+W"
current_layer_png "$drawing" "$out/saved-layer.png" || fail "cannot read the saved drawing"
current_layer_png "$out/fixture.lmz" "$out/fixture-layer.png" || fail "cannot read the fixture drawing"
# Each stroke is a run of changed pixels across a row of the layer. Near the top, in the
# middle and near the bottom of the painted rows, every row must be crossed by all the
# strokes: a stroke cut short misses the lower rows.
counts=$(/usr/bin/python3 - "$out/saved-layer.png" "$out/fixture-layer.png" <<'PY'
import sys
import numpy as np
from PIL import Image
saved, fixture = (np.asarray(Image.open(p).convert("RGBA"), dtype=np.int32) for p in sys.argv[1:3])
changed = np.abs(saved - fixture).sum(axis=2) > 24
rows = np.flatnonzero(changed.any(axis=1))
if rows.size == 0:
    print("0 0 0")
    sys.exit()
top, bottom = rows[0], rows[-1]
def runs(row):
    line = changed[row].astype(np.int8)
    return int((np.diff(np.concatenate(([0], line))) == 1).sum())
print(" ".join(str(runs(int(top + f * (bottom - top)))) for f in (0.05, 0.5, 0.95)))
PY
) || fail "cannot compare the saved layer with the fixture"
for count in $counts; do
  [ "$count" = "$strokes" ] ||
    fail "rows near the top, middle and bottom of the strokes cross $counts of the $strokes strokes (screenshots in $out)"
done
echo "OK: $strokes quick strokes on 4096 x 4096 paper, every one whole in the saved drawing"
