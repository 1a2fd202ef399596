#!/usr/bin/env bash
# The text overlay and the pattern editor in the app under Xvfb: a text typed with the
# keyboard into the overlay (two lines, at the text's size) and validated into the
# layer; a pattern drawn in the editor from the fill panel's create item, saved, its
# cell's menu opened with a right click, and the pattern filled into a drawn outline;
# closing saves, and the saved layers are read back with Python's zipfile. Every step
# waits for what it expects on screen or in the log, up to a deadline. Screenshots stay
# in the output folder to look at.
set -u
app=$1 docs=$2
source "$(dirname "$0")/../main/window_support.sh"
window_setup "$3"
open_drawing "$app" "$docs" Fill.lmz 640x480
dismiss_first_bubble

shot() { screenshot "$out/$1.png"; }
# changed A B X Y W H: how many pixels of the box differ (beyond a small fuzz) between
# two screenshots.
changed() {
  compare -metric AE -fuzz 6% "$1[$5x$6+$3+$4]" "$2[$5x$6+$3+$4]" null: 2>&1 | awk '{ printf "%d\n", $1 }'
}
# until_changed BASE NAME X Y W H MIN: takes screenshot NAME until at least MIN pixels of
# the box differ from BASE, for up to 20 s; false when they never do.
until_changed() {
  local base=$1 name=$2 deadline=$((SECONDS + $(scaled 20)))
  while :; do
    shot "$name"
    [ "$(changed "$out/$base.png" "$out/$name.png" "$3" "$4" "$5" "$6")" -ge "$7" ] && return 0
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.2
  done
}
# until_settled NAME: takes screenshot NAME until two in a row are the same but for a caret (a panel has
# finished sliding), for up to 10 s.
until_settled() {
  local deadline=$((SECONDS + $(scaled 10)))
  shot "$1"
  while [ "$SECONDS" -lt "$deadline" ]; do
    sleep 0.3
    cp "$out/$1.png" "$out/$1-previous.png"
    shot "$1"
    [ "$(changed "$out/$1-previous.png" "$out/$1.png" 0 0 1024 768)" -le 40 ] && break
  done
  rm -f "$out/$1-previous.png"
}
# until_log PATTERN [COUNT]: waits up to 20 s for COUNT (1) log lines matching PATTERN.
until_log() {
  local deadline=$((SECONDS + $(scaled 20)))
  until [ "$(grep -c -- "$1" "$out/app.log")" -ge "${2:-1}" ]; do
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.2
  done
}
drag() {  # drag X Y X Y ...: a pointer drag through the points
  xdotool mousemove "$1" "$2" mousedown 1
  shift 2
  while [ $# -ge 2 ]; do xdotool mousemove "$1" "$2"; sleep 0.05; shift 2; done
  xdotool mouseup 1
}

# ---- a two-line text typed into the overlay and validated into the layer
# The fill panel floats at the right of the 1024 x 768 canvas: its case buttons on top.
xdotool key ctrl+f
until_changed before panel 750 300 200 200 5000 || fail "Ctrl+F showed no panel"
until_settled panel
xdotool mousemove 660 91 click 1                # the Text case
until_changed panel texts 520 100 460 200 2000 || fail "the Text case shows no texts"
until_settled texts
xdotool mousemove 748 127 click 1               # the first text: the overlay and its bar
until_changed before text-overlay 300 700 420 60 2000 || fail "no text bar"
until_settled text-overlay
xdotool type --delay 80 "Hi"; xdotool key Return; xdotool type --delay 80 "there"
until_changed text-overlay text-typed 330 200 360 200 1000 || fail "the typed text did not reach the overlay"
until_settled text-typed
# The typed keys are text, not shortcuts: no tool changed, the overlay stays.
[ "$(grep -c "tool loaded:" "$out/app.log")" -eq 1 ] || fail "typing changed the tool"
xdotool mousemove 660 742 click 1               # Validate: the text goes into the layer
until_changed text-typed text-down 300 700 420 60 2000 || fail "the text bar did not go"
until_settled text-down
# Drawn at the text's size: two lines of 64-point glyphs cover thousands of pixels of
# the canvas, a text shrunk while typing a few dozen.
inked=$(changed "$out/before.png" "$out/text-down.png" 300 200 500 400)
[ "$inked" -ge 2500 ] || fail "the text drawn is too small ($inked pixels changed)"

# ---- a pattern drawn in the editor, its menu opened with a right click, filled with
xdotool key ctrl+f
until_changed text-down patterns-panel 750 300 200 200 5000 || fail "Ctrl+F showed no panel again"
until_settled patterns-panel
xdotool mousemove 557 91 click 1                # the Patterns case
until_settled patterns
xdotool mousemove 566 668 click 1               # the create item: its menu
until_changed patterns create-menu 450 500 400 150 1000 || fail "the create item shows no menu"
until_settled create-menu
xdotool mousemove 640 564 click 1               # Draw your pattern: colour or greyscale?
until_log "Import a pattern:" || fail "no colour question"
until_settled colour-question
loads=$(grep -c "tool loaded:" "$out/app.log")
xdotool mousemove 511 430 click 1               # Colored
# The editor is ready once its help bubble shows and its pen is loaded.
until_log "help bubble: canvas.move-pattern" || fail "the pattern editor did not open"
until_log "tool loaded:" $((loads + 1)) || fail "the editor's pen was not loaded"
until_settled editor
xdotool mousemove 511 210 click 1               # the editor's help bubble
until_changed editor editor-ready 300 150 450 150 500 || fail "the editor's help bubble did not go"
until_settled editor-ready
# Lines across the pattern's square (287..737 x 159..609), so its tiles show anywhere.
for y in 190 290 390 490 590; do
  drag 300 "$y" 400 $((y - 20)) 500 "$y" 600 $((y - 20)) 720 "$y"
  sleep 0.3
done
until_changed editor-ready editor-drawn 287 159 450 450 3000 || fail "nothing was drawn in the editor"
until_settled editor-drawn
xdotool mousemove 421 35 click 1                # Save pattern
until_log "tool loaded: pattern" || fail "the saved pattern did not become the tool"
until_changed create-menu pattern-saved 520 628 100 82 500 || fail "the panel does not show the new pattern"
until_settled pattern-saved
# A right click on the new pattern's cell opens the menu a long press would.
xdotool mousemove 566 668 click 3
until_changed pattern-saved cell-menu 450 450 500 300 1500 || fail "a right click opened no menu on the cell"
until_settled cell-menu
xdotool mousemove 900 690 click 1             # outside the menu, on the panel's empty part
until_changed cell-menu menu-closed 450 450 500 300 1500 || fail "the cell's menu did not close"
until_settled menu-closed
xdotool mousemove 970 55 click 1                # close the panel
until_changed menu-closed before-fill 750 300 200 200 5000 || fail "the panel did not close"
until_settled before-fill
drag 150 150 250 150 350 150 450 150 450 250 450 350 450 450 350 450 250 450 150 450 150 350 150 250 150 155
until_changed before-fill filled 170 170 260 260 400 || fail "the outline was not filled with the pattern"
until_settled filled

leave_and_close
app_ended_within 15 || fail "the app did not end after its window closed"
current_layer_png "$drawing" "$out/saved-layer.png" || fail "cannot read the saved drawing"
current_layer_png "$out/fixture.lmz" "$out/fixture-layer.png" || fail "cannot read the fixture"
# Paper pixels: the 640 x 480 paper fills the window at 1.6x; the outline's inside holds
# the pattern's lines in the saved layer (both layers seen over white).
for layer in fixture-layer saved-layer; do convert "$out/$layer.png" -background white -flatten "$out/$layer-flat.png"; done
[ "$(changed "$out/fixture-layer-flat.png" "$out/saved-layer-flat.png" 110 110 160 160)" -ge 100 ] ||
  fail "the saved layer has no fill inside the outline"
python3 - "$drawing" <<'PY' || fail "the saved drawing's layers do not read back"
import plistlib, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    props = plistlib.loads(z.read("/Properties.plist"))
    layers = [n for n in z.namelist() if n.startswith("/Layer~")]
    assert layers, "no layers"
    for name in layers:
        assert z.read(name)[:8] == b"\x89PNG\r\n\x1a\n", name
PY
echo "OK: text typed and put down, pattern drawn, its menu opened and filled, saved (screenshots in $out)"
