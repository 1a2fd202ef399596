#!/usr/bin/env bash
# The files screen's ways back by key in the real window under Xvfb: a plain launch lands
# in the library, whose sidebar opens the Sketches folder beside it; Escape goes back to
# the folders' carousel, and so does Ctrl+W, the window open all along. A drawing opened
# from the folder closes with Ctrl+W onto the folder's files, and Ctrl+W there goes back to
# the folders too. Ctrl+N on the files makes and opens a new drawing in the folder; only
# Ctrl+W on the folders ends the app. Each step leaves a screenshot in OUT.
set -u
app=$1 docs=$2
source "$(dirname "$0")/library_window_support.sh"
library_window_setup "$3"
for i in 1 2 3; do
  convert -size 320x240 "gradient:hsl($((i * 60)),60%,85%)-hsl($((i * 60 + 60)),60%,75%)" "$out/pictures/p$i.png"
  "$docs" import "$out/pictures/p$i.png" >/dev/null || fail "cannot make drawing $i"
  cp "$out/pictures/p$i.lmz" "$sketches/Drawing $i.lmz"
  touch -d "@$((1767225600 + i * 60))" "$sketches/Drawing $i.lmz"
done

# The carousel's ground is dark, tinted by the centred folder's background; the files'
# ground there is light.
# Under the covers (below the files' two rows) the carousel's ground is dark too.
carousel_shown() { [ "$(brightness_at "$out/$1.png" 900 90)" -lt 90 ] && [ "$(brightness_at "$out/$1.png" 1012 650)" -lt 90 ]; }
canvas_shown() { [ "$(brightness_at "$out/$1.png" 30 400)" -lt 90 ]; }
window_open() {
  kill -0 "$app_pid" 2>/dev/null && xdotool search --onlyvisible --name "Lumigra" >/dev/null 2>&1
}
# back_by_key KEY NAME: KEY on the files screen shows the carousel in screenshot NAME,
# the window still open.
back_by_key() {
  xdotool key "$1"
  until_shown "$2" 20 carousel_shown "$2" || fail "$1 on the files did not go back to the folders (see $out/$2.png)"
  sleep 1
  window_open || fail "$1 on the files closed the window"
  screen_still "$2"
  carousel_shown "$2" || fail "the folders did not stay after $1 (see $out/$2.png)"
}

launch_library "$app" 01-library

open_sketches 02-files
back_by_key Escape 03-escape
open_sketches 04-files-again
back_by_key ctrl+w 05-ctrl-w

# A drawing from the folder (tile 1, the newest: Drawing 3), closed with Ctrl+W onto the
# folder's files, then Ctrl+W again to the folders.
open_sketches 06-files-for-drawing
sleep 1
xdotool mousemove 674 528 click 1  # under the new-drawing tile
deadline=$((SECONDS + $(scaled 30)))
until xdotool search --onlyvisible --name "Drawing 3.lmz" >/dev/null 2>&1 || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.2; done
xdotool search --onlyvisible --name "Drawing 3.lmz" >/dev/null 2>&1 || fail "the tile did not open Drawing 3"
dismiss_first_bubble
shot 07-drawing
xdotool key ctrl+w
until_shown 08-drawing-closed 30 files_shown 08-drawing-closed || fail "Ctrl+W on the drawing did not go back to the files"
screen_still 08-drawing-closed
window_open || fail "Ctrl+W on the drawing closed the window"
back_by_key ctrl+w 09-folders-after-drawing

# Ctrl+N on the files makes a new drawing in the folder and opens it, as the new-drawing
# tile does; Ctrl+W brings the files back with the new drawing's tile among them. The
# drawing took the sidebar away: Return opens the carousel's centred folder, Sketches.
xdotool key Return
until_shown 10-files-for-new 20 files_shown 10-files-for-new || fail "Return on the folders did not open Sketches"
screen_still 10-files-for-new
xdotool key ctrl+n
deadline=$((SECONDS + $(scaled 30)))
until xdotool search --onlyvisible --name "^Lumigra.lmz" >/dev/null 2>&1 || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.2; done
xdotool search --onlyvisible --name "^Lumigra.lmz" >/dev/null 2>&1 || fail "Ctrl+N on the files did not open a new drawing"
[ -f "$sketches/Lumigra.lmz" ] || fail "Ctrl+N made no drawing in the folder (see $sketches)"
# The canvas is on screen once its tool bar darkens the window's left edge.
until_shown 11-new-drawing 30 canvas_shown 11-new-drawing || fail "the new drawing's canvas did not come on screen"
dismiss_first_bubble
screen_still 11-new-drawing
xdotool key ctrl+w
until_shown 12-new-drawing-closed 30 files_shown 12-new-drawing-closed || fail "Ctrl+W on the new drawing did not go back to the files"
screen_still 12-new-drawing-closed
[ "$(ls "$sketches" | grep -c '\.lmz$')" = 4 ] || fail "the folder does not hold the three drawings and the new one: $(ls "$sketches")"
back_by_key Escape 13-folders-after-new

# On the folders Ctrl+W is the window's: the app ends.
xdotool key ctrl+w
app_ended_within 10 || fail "Ctrl+W on the folders did not end the app"
echo "OK: Escape and Ctrl+W went back from the files to the folders with the window open, the drawing's Ctrl+W to its files and on to the folders, Ctrl+N made and opened a new drawing, Ctrl+W on the folders ended the app (screenshots in $out)"
