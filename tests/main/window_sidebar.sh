#!/usr/bin/env bash
# Under Xvfb: the library's sidebar closes with its own button and comes back with the
# carousel's "»", and over the screens with a drag from the window's left edge; a drawing
# opened puts it away, an edge drag over the drawing does not bring it, it stays away when
# the library shows again, and the carousel's "»" brings it back there. The window closed over the drawing, a plain
# launch lands on that drawing, with its folder's drawings under it.
set -u
app=$1
source "$(dirname "$0")/window_support.sh"
window_setup "$2"
here=$(dirname "$0")

# left_changed A B: whether the left part of the window (where the sidebar lies) differs
# between two screenshots.
sidebar=242,242,247
left_changed() {
  convert "$out/$1.png" -crop 260x600+0+150 +repage "$out/left-a.png"
  convert "$out/$2.png" -crop 260x600+0+150 +repage "$out/left-b.png"
  awk -v d="$(screen_difference "$out/left-a.png" "$out/left-b.png")" 'BEGIN { exit !(d > 0.02) }'
}
wait_for_title() {
  local deadline=$((SECONDS + $(scaled 30)))
  until xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.2; done
  xdotool search --onlyvisible --name "$1" >/dev/null 2>&1
}

# A plain first launch: the first folder's drawings beside the open sidebar.
"$app" >"$out/app.log" 2>&1 &
app_pid=$!
# Titled by the folder shown ("Sketches — Lumigra") or, with none, "Lumigra".
wait_for_title "Lumigra" || fail "the library never showed"
sleep 1
screen_still 01-launch
window=$(xdotool search --onlyvisible --name "Lumigra" | head -1)
eval "$(xdotool getwindowgeometry --shell "$window")"
wx=$X wy=$Y

# Its close button, before the title at the sidebar's top left.
tap_and_settle $((wx + 28)) $((wy + 32)) 02-closed || fail "the sidebar's close button did nothing"
left_changed 01-launch 02-closed || fail "the sidebar is still there after its close button"
[ "$(ground_at "$out/02-closed.png" $((wx + 292)) $((wy + 560)))" != "$sidebar" ] || fail "the sidebar's ground is still there"

# The carousel's "»", before its title where the sidebar was, brings it back beside it.
tap_and_settle $((wx + 32)) $((wy + 34)) 02b-reopened || fail "the carousel's sidebar button did nothing"
[ "$(ground_at "$out/02b-reopened.png" $((wx + 292)) $((wy + 560)))" = "$sidebar" ] ||
  fail "no sidebar after the carousel's sidebar button"
tap_and_settle $((wx + 28)) $((wy + 32)) 02c-closed-again || fail "the sidebar's close button did nothing the second time"

# A drag from the window's left edge brings it back, over the screens.
settle_after 03-edge-drag pointer_drag $((wx + 2)) $((wy + 450)) $((wx + 300)) $((wy + 450)) ||
  fail "the edge drag did not bring the sidebar back"
left_changed 02-closed 03-edge-drag || fail "no sidebar after the edge drag"
# A click beside it puts it away again.
tap_and_settle $((wx + 1000)) $((wy + 450)) 04-dismissed || fail "a click beside the sidebar did not put it away"

# Open the sidebar, then a drawing (a new one, handed to the running app).
settle_after 05-open-again pointer_drag $((wx + 2)) $((wy + 450)) $((wx + 300)) $((wy + 450)) ||
  fail "the edge drag did not bring the sidebar back a second time"
# Bubbles already seen over the folder's drawings are not the drawing's.
bubbles_dismissed=$(bubbles_logged shown)
"$app" >"$out/app-handover.log" 2>&1 || fail "the new drawing was not handed over"
deadline=$((SECONDS + $(scaled 30)))
until grep -q "tool loaded:" "$out/app.log" || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.2; done
grep -q "tool loaded:" "$out/app.log" || fail "the new drawing never opened"
dismiss_first_bubble
name=$(xdotool getwindowname "$window" | sed 's/ — Lumigra$//')
screen_still 06-drawing
# Over the drawing, a drag from the left edge paints; no sidebar comes.
xdotool mousemove $((wx + 2)) $((wy + 500))
pointer_drag $((wx + 2)) $((wy + 500)) $((wx + 320)) $((wy + 500))
sleep 1
screen_still 06b-edge-drag-over-drawing
[ "$(ground_at "$out/06b-edge-drag-over-drawing.png" $((wx + 292)) $((wy + 560)))" != "$sidebar" ] ||
  fail "an edge drag over the drawing brought the sidebar"
# Back to the library: Ctrl+W to the folder's drawings (once the drawing is saved),
# their "‹ Library" to the library's folders.
xdotool key ctrl+w
deadline=$((SECONDS + $(scaled 20)))
while xdotool getwindowname "$window" | grep -qF "$name" && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.2; done
sleep 1
screen_still 07-its-folder
xdotool mousemove $((wx + 50)) $((wy + 28)) sleep 0.2 click 1
wait_for_title "^Lumigra$" || fail "Ctrl+W and Library did not go back to the library"
screen_still 07b-library-after-drawing
left_changed 05-open-again 07b-library-after-drawing || fail "the drawing did not put the sidebar away"
[ "$(ground_at "$out/07b-library-after-drawing.png" $((wx + 292)) $((wy + 560)))" != "$sidebar" ] ||
  fail "the sidebar is back with the library after the drawing"
# Back in the library the sidebar may open again: the carousel's "»" brings it.
tap_and_settle $((wx + 32)) $((wy + 34)) 07c-reopened-after-drawing || fail "the carousel's sidebar button did nothing after the drawing"
[ "$(ground_at "$out/07c-reopened-after-drawing.png" $((wx + 292)) $((wy + 560)))" = "$sidebar" ] ||
  fail "no sidebar from the carousel's button after the drawing"

# The drawing again, and the window closed over it.
"$app" "$(find "$LUMIGRA_HOME/data/Drawings" -mindepth 2 -name "$name" | head -1)" >"$out/app-handover2.log" 2>&1 ||
  fail "the drawing was not handed over"
wait_for_title "^$name" || fail "$name did not open again"
screen_still 08-drawing-again
/usr/bin/python3 "$here/close_window.py" "$window" || fail "cannot ask the window to close"
app_ended_within 20 || fail "the app did not end when its window closed"

# A plain launch lands on that drawing; under it its folder's drawings, then the library.
mv "$out/app.log" "$out/app-1.log"
"$app" >"$out/app.log" 2>&1 &
app_pid=$!
wait_for_title "^$name" || fail "a plain launch did not land on $name"
screen_still 09-relaunched
window=$(xdotool search --onlyvisible --name "^$name" | head -1)
xdotool key ctrl+w
deadline=$((SECONDS + $(scaled 20)))
while xdotool getwindowname "$window" | grep -qF "$name" && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.2; done
screen_still 10-its-folder
xdotool mousemove $((wx + 50)) $((wy + 28)) sleep 0.2 click 1
wait_for_title "^Lumigra$" || fail "the library did not follow the drawing's folder"
screen_still 11-library
leave_and_close
app_ended_within 10 || fail "the app did not end"
echo "OK: sidebar closed, brought back by the edge drag, put away by a drawing; relaunched on $name (screenshots in $out)"
