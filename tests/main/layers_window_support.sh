# Sourced by the layers panel's window tests after window_support.sh: how many layers a
# saved drawing holds, and waits for the screen to show a step's outcome and hold still.

# saved_layer_count DRAWING: the number of layers in a saved drawing.
saved_layer_count() {
  python3 - "$1" <<'PY'
import plistlib, sys, zipfile
print(len(plistlib.loads(zipfile.ZipFile(sys.argv[1]).read("/Properties.plist"))["Layers"]))
PY
}

# shown: the last screenshot the screen held still on; at first the one taken as the
# drawing opened.
signature() { identify -format "%#" "$1"; }
# await NAME [X Y OP VALUE]: screenshots (kept as NAME) until the screen differs from
# the last one shown and then holds still over three shots in a row (an animation is
# over); with a probe, until the darkest red in a short column at X,Y also passes
# `test RED OP VALUE`. Fails after 30 s.
await() {
  local name=$1 x=${2:-} y=${3:-} op=${4:-} value=${5:-} before now previous= still=0 changed=0
  local deadline=$((SECONDS + $(scaled 30)))
  before=$(signature "${shown:-$out/before.png}")
  while [ "$SECONDS" -lt "$deadline" ]; do
    screenshot "$out/$name.png"
    now=$(signature "$out/$name.png")
    [ "$now" != "$before" ] && changed=1
    if [ "$now" = "$previous" ]; then still=$((still + 1)); else still=0; fi
    previous=$now
    if [ "$changed" = 1 ] && [ "$still" -ge 2 ]; then
      if [ -z "$x" ] || [ "$(red_at "$out/$name.png" "$x" "$y")" "$op" "$value" ]; then
        shown=$out/$name.png
        return 0
      fi
    fi
    sleep 0.1
  done
  fail "the screen never showed: $name (see $out/$name.png)"
}
click() { xdotool mousemove "$1" "$2" click 1; }

# add_painted_layer TITLE: makes the window 1024 x 900 (the positions below are those of a
# 640 x 480 drawing in it), opens the layers panel from the dock's layers button (the last
# one at the top right; the panel's dark grey shows below its rows), adds a layer with the
# new-layer row at the panel's top and paints a dark band across the left of the canvas on it.
add_painted_layer() {
  xdotool windowsize "$(xdotool search --onlyvisible --name "$1" | head -1)" 1024 900
  await resized
  click 989 251
  await panel-open 734 790 -lt 100
  click 839 70
  await added
  xdotool mousemove 120 480 mousedown 1
  local x
  for x in 150 190 230 270 310 350 390 430; do xdotool mousemove "$x" 490; sleep 0.03; done
  xdotool mouseup 1
  await painted 300 490 -lt 20
}
