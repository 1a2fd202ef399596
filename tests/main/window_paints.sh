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
export LUMIGRA_HOME="$out/home" XDG_RUNTIME_DIR="$out/home"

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
# The red channel of a screen pixel, 0-255.
red_at() { convert "$1" -format "%[fx:int(255*p{$2,$3}.r)]" info:; }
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
# The paper (light, red 255) shows once the first frame is drawn.
before=$(shot_until before -gt 200)
[ "$before" -gt 200 ] || fail "the paper never showed (red $before)"

xdotool mousemove 300 300 mousedown 1
for x in 330 360 390 420 450 480 510 540 570 600; do
  xdotool mousemove "$x" $((300 + (x - 300) * 80 / 300)); sleep 0.03
done
xdotool mouseup 1
painted=$(shot_until stroke -lt 100)
[ "$painted" -lt 100 ] || fail "no stroke under the drag (red $painted, before $before)"

xdotool key ctrl+z
undone=$(shot_until undone -eq "$before")
[ "$undone" = "$before" ] || fail "Ctrl+Z left the stroke (red $undone, before $before)"

xdotool key ctrl+shift+z
[ "$(shot_until redone -lt 100)" -lt 100 ] || fail "Ctrl+Shift+Z did not bring the stroke back"

# Closing the window saves the drawing, then the app ends.
xdotool key ctrl+w
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && fail "the app did not end after its window closed"
app_pid=

# The current layer's pixel under the stroke's middle, in the fixture and in the saved
# drawing (the paper fills the 1024 x 768 window at 1.6x: window 450,340 is paper 281,212).
current_layer_pixel() {
  python3 - "$1" "$2" <<'PY' || return 1
import plistlib, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    index = plistlib.loads(z.read("/Properties.plist"))["LayerIndex"]
    open(sys.argv[2], "wb").write(z.read("/Layer~%d.png" % index))
PY
  convert "$2" -format "%[fx:int(255*p{281,212}.r)],%[fx:int(255*p{281,212}.a)]" info:
}
was=$(current_layer_pixel "$out/fixture.lmz" "$out/fixture-layer.png") || fail "cannot read the fixture"
now=$(current_layer_pixel "$drawing" "$out/saved-layer.png") || fail "cannot read the saved drawing"
[ "$now" = "0,255" ] || fail "the saved layer has no black stroke (red,alpha $now; fixture $was)"
[ "$was" != "$now" ] || fail "the fixture already held the stroke's pixel"
echo "OK: painted, undone, redone and saved (screenshots in $out)"
