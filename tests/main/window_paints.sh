#!/usr/bin/env bash
# Opens a drawing in the app under Xvfb, drags the pointer across it, undoes with
# Ctrl+Z, redoes with Ctrl+Shift+Z and closes the window; the screenshots and the saved
# file are read with ImageMagick and Python's zipfile.
set -u
app=$1 docs=$2 out=$3
for tool in Xvfb xdotool import convert python3; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
rm -rf "$out" && mkdir -p "$out/home"
chmod 700 "$out/home"
# A temporary folder of its own: the single-instance socket lives there, so a Lumigra
# running elsewhere on the machine is not handed the drawing.
export LUMIGRA_HOME="$out/home" XDG_RUNTIME_DIR="$out/home" TMPDIR="$out/home"

exec 3>"$out/display"
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb=$!
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  kill "$xvfb" 2>/dev/null
}
trap cleanup EXIT
for _ in $(seq 50); do [ -s "$out/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$out/display")"

fail() { echo "FAIL: $*"; exit 1; }
# The darkest red (0-255) in a short screen column centred on x,y: the pen draws a thin
# line a pixel or two off the pointer's path, so the probe crosses the line rather than
# hitting one pixel.
red_at() { convert "$1" -crop "1x17+$2+$(($3 - 8))" +repage -format "%[fx:int(255*minima.r)]" info:; }
# Takes screenshot NAME until the red at the stroke's middle passes `test RED OP VALUE`,
# for up to 20 s (a loaded machine may take a while to show a frame); prints that red.
probe_x=450 probe_y=340
shot_until() {
  local name=$1 op=$2 value=$3 red deadline=$((SECONDS + 20))
  while :; do
    import -window root "$out/$name.png"
    red=$(red_at "$out/$name.png" "$probe_x" "$probe_y")
    { [ "$red" "$op" "$value" ] || [ "$SECONDS" -ge "$deadline" ]; } && break
    sleep 0.2
  done
  echo "$red"
}

drawing="$out/Window.lmz"
"$docs" create "$drawing" 640x480 >/dev/null || fail "cannot make the fixture drawing"
cp "$drawing" "$out/fixture.lmz"
"$app" "$drawing" >"$out/app.log" 2>&1 &
app_pid=$!
xdotool search --sync --onlyvisible --name "Window.lmz" >/dev/null 2>&1 || fail "no window"
# The window is one flat colour until the canvas draws its first frame (the fixture's
# paper is a pattern).
drawn=0 deadline=$((SECONDS + 20))
while [ "$SECONDS" -lt "$deadline" ]; do
  import -window root "$out/before.png"
  drawn=$(convert "$out/before.png" -crop 1024x768+0+0 -format "%[fx:standard_deviation > 0.05 ? 1 : 0]" info:)
  [ "$drawn" = 1 ] && break
  sleep 0.2
done
[ "$drawn" = 1 ] || fail "the canvas never drew the drawing"
before=$(red_at "$out/before.png" "$probe_x" "$probe_y")
# The pen loads in the background; a drag before it is in the slot paints nothing.
deadline=$((SECONDS + 20))
until grep -q "tool loaded:" "$out/app.log" || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.1; done
grep -q "tool loaded:" "$out/app.log" || fail "the app never loaded its tool"

xdotool mousemove 300 300 mousedown 1
for x in 330 360 390 420 450 480 510 540 570 600; do
  xdotool mousemove "$x" $((300 + (x - 300) * 80 / 300)); sleep 0.03
done
xdotool mouseup 1
# The fixture's layers over the current one tint the black stroke, so the stroke shows
# as a clearly darker line rather than as black.
darker=$((before - 15))
painted=$(shot_until stroke -lt "$darker")
[ "$painted" -lt "$darker" ] || fail "no stroke under the drag (red $painted, before $before)"

xdotool key ctrl+z
undone=$(shot_until undone -eq "$before")
[ "$undone" = "$before" ] || fail "Ctrl+Z left the stroke (red $undone, before $before)"

xdotool key ctrl+shift+z
[ "$(shot_until redone -lt "$darker")" -lt "$darker" ] || fail "Ctrl+Shift+Z did not bring the stroke back"

# Closing the window saves the drawing, then the app ends.
xdotool key ctrl+w
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && fail "the app did not end after its window closed"
app_pid=

# How many opaque black pixels the current layer holds in a short column across the
# stroke's middle, in the fixture and in the saved drawing (the paper fills the
# 1024 x 768 window at 1.6x: window 450,340 is paper 281,212).
current_layer_pixel() {
  python3 - "$1" "$2" <<'PY' || return 1
import plistlib, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    index = plistlib.loads(z.read("/Properties.plist"))["LayerIndex"]
    open(sys.argv[2], "wb").write(z.read("/Layer~%d.png" % index))
PY
  convert "$2" -crop 1x17+281+204 +repage -depth 8 txt:- | grep -c "(0,0,0,255)"
}
was=$(current_layer_pixel "$out/fixture.lmz" "$out/fixture-layer.png")
now=$(current_layer_pixel "$drawing" "$out/saved-layer.png")
[ -n "$was" ] && [ -n "$now" ] || fail "cannot read the fixture or the saved drawing"
[ "$now" -gt 0 ] || fail "the saved layer has no black stroke"
[ "$was" = 0 ] || fail "the fixture already held black pixels there ($was)"
echo "OK: painted, undone, redone and saved (screenshots in $out)"
