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
    import -window root "$out/$name.png"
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
