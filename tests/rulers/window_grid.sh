#!/usr/bin/env bash
# The grid ruler in the app under Xvfb: chosen from the Ctrl+R list, it draws nothing
# over the canvas; a drag that slants 15° from the horizontal paints a level line along
# the grid's x axis (the nearer grid direction), not a dot. The saved layer is read with
# Python's zipfile and ImageMagick; screenshots stay in the out folder.
set -u
app=$1 docs=$2
source "$(dirname "$0")/../main/window_support.sh"
window_setup "$3"
open_light_pattern "$app" "$docs" Grid.lmz

# The list of rulers from Ctrl+R stands at the left, one row of 51 points each from
# Symmetry at y 179: Symmetry, Straight Line, Ruler, Grid, ...
settle_after list xdotool key ctrl+r || fail "Ctrl+R showed no ruler list"
tap_and_settle 155 $((179 + 3 * 51)) grid-chosen || fail "the grid row changed nothing on screen"
screenshot "$out/before-stroke.png"
pointer_drag 400 300 700 380 24
sleep 1
screenshot "$out/grid-stroke.png"

leave_and_close
app_ended_within 10 || fail "the app did not end after its window closed"
current_layer_png "$out/fixture.lmz" "$out/fixture-layer.png" || fail "cannot read the fixture"
current_layer_png "$drawing" "$out/grid-layer.png" || fail "cannot read the saved drawing"
# The changed pixels of the saved layer: they lie in one level band far wider than high.
/usr/bin/python3 - "$out/grid-layer.png" "$out/fixture-layer.png" <<'PY' || fail "the grid ruler's stroke is not a level line"
import sys
from PIL import Image
a, b = (Image.open(p).convert("RGB") for p in sys.argv[1:3])
w, h = a.size
pa, pb = a.load(), b.load()
changed = [(x, y) for y in range(h) for x in range(w) if sum(abs(p - q) for p, q in zip(pa[x, y], pb[x, y])) > 60]
assert changed, "the drag painted nothing"
xs = [x for x, _ in changed]
ys = [y for _, y in changed]
width, height = max(xs) - min(xs), max(ys) - min(ys)
print("changed %d pixels spanning %d x %d" % (len(changed), width, height))
assert width > 120, "a dot, not a line"
assert height < 16, "the stroke kept its slant: it did not lock to the axis"
PY
echo "OK: the grid ruler locked a slanting drag to a level line (screenshots in $out)"
