#!/usr/bin/env bash
# Rulers in the app under Xvfb. Ctrl+R opens the ruler list; symmetry with four copies
# mirrors one stroke into each quarter of the saved layer (Python's zipfile,
# ImageMagick). Then, in the app again, the tool bar's rulers case opens the list; the
# ellipse's handle is dragged to narrow it and a straight drag beside it paints along
# the ellipse the screenshot shows. Screenshots stay in the out folder.
set -u
app=$1 docs=$2
source "$(dirname "$0")/../main/window_support.sh"
window_setup "$3"
open_light_pattern "$app" "$docs" Rulers.lmz

shot() { screenshot "$out/$1.png"; }
drag() { pointer_drag "$@"; sleep 1; }  # x0 y0 x1 y1
# The list of rulers from Ctrl+R stands at the left, one row of 51 points each from
# Symmetry at y 179: Symmetry, Straight Line, Ruler, Grid, Ellipse, ...
list_row() { echo $((179 + $1 * 51)); }

# Each step waits until the screen shows what it opened: on a loaded machine a panel may
# come a few seconds late, and a click before it lands on the canvas instead.
settle_after list xdotool key ctrl+r || fail "Ctrl+R showed no ruler list"
tap_and_settle 155 "$(list_row 0)" symmetry || fail "the symmetry row showed nothing"
# The symmetry card at the top centre: 2, 4, 6, 8 copies.
tap_and_settle 486 37 symmetry-four || fail "the symmetry card did not take four copies"
# One stroke in the top-right quarter of the 1024 x 768 canvas.
drag 660 140 800 240
shot symmetry-stroke

leave_and_close
app_ended_within 10 || fail "the app did not end after its window closed"
current_layer_png "$out/fixture.lmz" "$out/fixture-layer.png" || fail "cannot read the fixture"
current_layer_png "$drawing" "$out/symmetry-layer.png" || fail "cannot read the saved drawing"
# changed_quarters NEW OLD: pixels of layer NEW that differ from layer OLD, counted per
# quarter of the paper (top-left, top-right, bottom-left, bottom-right).
changed_quarters() {
  python3 - "$1" "$2" <<'PY'
import subprocess, sys
def pixels(path):
    return subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
size = subprocess.run(["identify", "-format", "%w %h", sys.argv[1]], capture_output=True, text=True).stdout.split()
w, h = int(size[0]), int(size[1])
a, b = pixels(sys.argv[1]), pixels(sys.argv[2])
counts = [0, 0, 0, 0]
for y in range(h):
    for x in range(w):
        i = 3 * (y * w + x)
        if sum(abs(a[i + k] - b[i + k]) for k in range(3)) > 60:
            counts[(2 if y >= h // 2 else 0) + (1 if x >= w // 2 else 0)] += 1
print(*counts)
PY
}
quarters=$(changed_quarters "$out/symmetry-layer.png" "$out/fixture-layer.png") || fail "cannot compare the saved layer"
echo "changed pixels per quarter: $quarters"
read -r tl tr bl br <<<"$quarters"
for n in "$tl" "$tr" "$bl" "$br"; do [ "$n" -gt 100 ] || fail "a quarter has no mirrored copy ($quarters)"; done
# Mirror copies hold the same paint: each quarter within a fifth of the others.
python3 -c "import sys; c = [int(v) for v in sys.argv[1:]]; sys.exit(0 if max(c) < 1.25 * min(c) else 1)" $quarters ||
  fail "the four copies differ ($quarters)"

# The app again: the tool bar's rulers case, then the ellipse from the list it opens
# beside the tool bar, its last row (Help) level with the rulers button at y 609.
mv "$out/app.log" "$out/app1.log"
"$app" "$drawing" >"$out/app.log" 2>&1 &
app_pid=$! bubbles_dismissed=0
xdotool search --sync --onlyvisible --name Rulers.lmz >/dev/null 2>&1 || fail "no window the second time"
deadline=$((SECONDS + $(scaled 20)))
until grep -q "tool loaded:" "$out/app.log" || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.1; done
# A second launch may greet with the next help bubble.
dismiss_first_bubble 5
shot second
tap_and_settle 30 610 toolbar-list || fail "the rulers case opened no list"
tap_and_settle 150 $((609 - 4 * 51)) ellipse || fail "the ellipse row showed no ellipse"
# The handle runs along the ellipse's radius from its centre to the left: dragged to the
# right, it narrows the ellipse.
drag 450 384 600 384
sleep 1
shot ellipse-narrowed
# A straight drag beside the ellipse's right side, which the ellipse bends onto itself.
drag 700 230 700 540
sleep 1.5
shot ellipse-stroke

python3 - "$out/ellipse-narrowed.png" "$out/ellipse-stroke.png" <<'PY' || fail "the stroke does not follow the ellipse"
import subprocess, sys, math
W, H = 1024, 768
def rgb(path):
    return subprocess.run(["convert", path, "-crop", "%dx%d+0+0" % (W, H), "+repage", "-depth", "8", "rgb:-"],
                          capture_output=True, check=True).stdout
before, after = rgb(sys.argv[1]), rgb(sys.argv[2])
def px(buf, x, y):
    i = 3 * (y * W + x)
    return buf[i], buf[i + 1], buf[i + 2]
line = lambda p: p[2] - p[0] > 80  # the overlay's blue outline
# The ellipse's top and bottom on the centre column, its right end on the centre row.
cx = W // 2
ys = [y for y in range(H) if line(px(before, cx, y))]
top, bottom = min(ys), max(ys)
cy = (top + bottom) / 2
xs = [x for x in range(cx, W - 60) if line(px(before, x, int(cy)))]
right = max(xs)
a, b = right - cx, (bottom - top) / 2
print("ellipse: centre %d,%.0f, semi-axes %d x %.0f" % (cx, cy, a, b))
assert a < b - 50, "the handle did not narrow the ellipse"
# The stroke: pixels that turned much darker, right of the centre and above the guide
# button (which shrinks to its icon while drawing).
stroke = [(x, y) for y in range(700) for x in range(cx, W - 60)
          if sum(px(before, x, y)) - sum(px(after, x, y)) > 150]
assert len(stroke) > 200, "no stroke (%d pixels)" % len(stroke)
off = [abs(math.hypot((x - cx) / a, (y - cy) / b) - 1) * min(a, b) for x, y in stroke]
far = sum(1 for d in off if d > 5)
span_y = max(y for _, y in stroke) - min(y for _, y in stroke)
span_x = max(x for x, _ in stroke) - min(x for x, _ in stroke)
print("stroke: %d pixels, %d more than 5 px off the ellipse; spans %d x %d" % (len(stroke), far, span_x, span_y))
assert far <= len(stroke) // 50, "the stroke leaves the ellipse"
assert span_y > 200 and span_x > 20, "the stroke is not bent along the ellipse"
PY

leave_and_close
app_ended_within 10 || fail "the app did not end after its window closed the second time"
current_layer_png "$drawing" "$out/ellipse-layer.png" || fail "cannot read the drawing saved the second time"
read -r tl tr bl br <<<"$(changed_quarters "$out/ellipse-layer.png" "$out/symmetry-layer.png")"
echo "changed pixels per quarter the second time: $tl $tr $bl $br"
[ $((tr + br)) -gt 100 ] && [ $((tl + bl)) -lt 50 ] || fail "the saved layer has no ellipse stroke right of the centre"
echo "OK: symmetry copies and a stroke along the ellipse painted and saved (screenshots in $out)"
