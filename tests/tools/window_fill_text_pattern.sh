#!/usr/bin/env bash
# The text overlay and the pattern editor in the app under Xvfb: a text typed with the
# keyboard into the overlay (two lines), placed as a sticker and put down; a pattern
# drawn in the editor from the fill panel's create item, saved, and filled into a drawn
# outline; closing saves, and the saved layers are read back with Python's zipfile.
# Screenshots stay in the output folder to look at.
set -u
app=$1 docs=$2
source "$(dirname "$0")/../main/window_support.sh"
window_setup "$3"
open_drawing "$app" "$docs" Fill.lmz 640x480
dismiss_first_bubble

shot() { import -window root "$out/$1.png"; }
box_mean() { convert "$1" -crop "$4x$5+$2+$3" +repage -resize 1x1! -depth 8 -format "%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]" info:; }
# differs A B X Y W H: the mean colour of a box differs between two screenshots.
differs() { [ "$(box_mean "$1" "$3" "$4" "$5" "$6")" != "$(box_mean "$2" "$3" "$4" "$5" "$6")" ]; }

# ---- a two-line text typed into the overlay, placed and put down
xdotool key ctrl+f; sleep 1.5
xdotool mousemove 660 91 click 1; sleep 1      # the Text case
xdotool mousemove 748 127 click 1; sleep 1.5   # the first text: the overlay and its bar
shot text-overlay
differs "$out/before.png" "$out/text-overlay.png" 300 700 420 60 || fail "no text bar"
xdotool type --delay 80 "Hi"; xdotool key Return; xdotool type --delay 80 "there"; sleep 1
shot text-typed
# The typed keys are text, not shortcuts: no tool changed, the overlay stays.
grep -c "tool loaded:" "$out/app.log" | grep -qx 1 || fail "typing changed the tool"
differs "$out/text-overlay.png" "$out/text-typed.png" 330 240 360 90 || fail "the typed text did not reach the overlay"
xdotool mousemove 660 742 click 1; sleep 1.5   # Validate: the text floats as a sticker
shot text-sticker
xdotool mousemove 512 285 mousedown 1 mousemove 560 330 sleep 0.2 mousemove 600 380 mouseup 1; sleep 1
shot text-moved
xdotool mousemove 635 742 click 1; sleep 1.5   # the sticker bar's Validate puts it down
shot text-down

# ---- a pattern drawn in the editor and filled with
xdotool key ctrl+f; sleep 1.5
xdotool mousemove 557 91 click 1; sleep 1      # the Patterns case
xdotool mousemove 566 674 click 1; sleep 1.2   # the create item: its menu
shot create-menu
xdotool mousemove 640 564 click 1; sleep 1.5   # Draw your pattern: colour or greyscale?
shot colour-question
loads=$(grep -c "tool loaded:" "$out/app.log")
xdotool mousemove 511 430 click 1              # Colored
# The editor is ready once its help bubble shows and its pen is loaded.
for _ in $(seq 75); do
  grep -q "help bubble: canvas.move-pattern" "$out/app.log" && [ "$(grep -c "tool loaded:" "$out/app.log")" -gt "$loads" ] && break
  sleep 0.2
done
sleep 2; shot editor
grep -q "help bubble: canvas.move-pattern" "$out/app.log" || fail "the pattern editor did not open"
xdotool mousemove 511 210 click 1; sleep 0.5   # the editor's help bubble
xdotool mousemove 320 300 mousedown 1
for p in "360 330" "420 380" "480 420" "540 460" "600 500" "650 540" "700 580"; do xdotool mousemove $p; sleep 0.05; done
xdotool mouseup 1; sleep 1; shot editor-drawn
xdotool mousemove 421 35 click 1               # Save pattern
for _ in $(seq 50); do grep -q "tool loaded: pattern" "$out/app.log" && break; sleep 0.2; done
sleep 1.5; shot pattern-saved
grep -q "tool loaded: pattern" "$out/app.log" || fail "the saved pattern did not become the tool"
differs "$out/create-menu.png" "$out/pattern-saved.png" 617 634 81 81 || fail "the panel does not show the new pattern"
xdotool mousemove 970 55 click 1; sleep 1      # close the panel
shot before-fill
xdotool mousemove 150 150 mousedown 1
for p in "250 150" "350 150" "450 150" "450 250" "450 350" "450 450" "350 450" "250 450" "150 450" "150 350" "150 250" "150 155"; do
  xdotool mousemove $p; sleep 0.05
done
xdotool mouseup 1; sleep 2; shot filled
differs "$out/before-fill.png" "$out/filled.png" 250 250 20 20 || fail "the outline was not filled"

leave_and_close
app_ended_within 15 || fail "the app did not end after its window closed"
python3 - "$drawing" <<'PY' || fail "the saved drawing's layers do not read back"
import plistlib, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    props = plistlib.loads(z.read("/Properties.plist"))
    layers = [n for n in z.namelist() if n.startswith("/Layer~")]
    assert layers, "no layers"
    for name in layers:
        assert z.read(name)[:8] == b"\x89PNG\r\n\x1a\n", name
PY
echo "OK: text typed and put down, pattern drawn and filled, saved (screenshots in $out)"
