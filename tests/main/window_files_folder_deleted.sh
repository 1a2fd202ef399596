#!/usr/bin/env bash
# A folder deleted from the sidebar while its files are on screen, in the real window
# under Xvfb: the sidebar's Edit turns a tap on a folder into its menu; its Delete asks
# first, then the folder's drawings go to the Recycle Bin, the folder leaves the disk,
# and the files screen that showed it closes onto the folders' carousel instead of
# showing a folder that is gone. Each step leaves a screenshot in OUT.
set -u
app=$1 docs=$2
source "$(dirname "$0")/library_window_support.sh"
library_window_setup "$3"
convert -size 320x240 "gradient:hsl(200,60%,80%)-hsl(240,60%,70%)" "$out/pictures/p.png"
"$docs" import "$out/pictures/p.png" >/dev/null || fail "cannot make a drawing"
mv "$out/pictures/p.lmz" "$sketches/Drawing 1.lmz"

launch_library "$app" 01-library
dismiss_first_bubble
open_sketches 02-files
screen_still 02-files

# Dimmed under an alert or a menu, the files' light ground darkens.
dimmed() { [ "$(brightness_at "$out/$1.png" 1012 420)" -lt 230 ]; }
# The carousel's ground is dark right of the sidebar, above and below the covers.
carousel_shown() { [ "$(brightness_at "$out/$1.png" 900 90)" -lt 90 ] && [ "$(brightness_at "$out/$1.png" 1012 650)" -lt 90 ]; }

# Edit (the sidebar's top right), then a tap on Sketches' cover: its menu, centred.
xdotool mousemove 252 31 sleep 0.2 click 1
screen_still 03-editing
xdotool mousemove 100 "$((sketches_row_y + 60))" sleep 0.2 click 1
until_shown 04-menu 10 dimmed 04-menu || fail "a tap on the folder in edit mode showed no menu"
screen_still 04-menu
# The menu's Delete (fourth of five rows), then the alert's Delete at its right.
xdotool mousemove 511 455 sleep 0.2 click 1
screen_still 05-confirm
dimmed 05-confirm || fail "Delete in the menu did not ask first"
[ -d "$sketches" ] || fail "the folder went before the confirmation"
xdotool mousemove 579 429 sleep 0.2 click 1

deadline=$((SECONDS + $(scaled 30)))
until [ ! -d "$sketches" ] || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.2; done
[ -d "$sketches" ] && fail "the folder is still on disk after its deletion: $(ls "$sketches")"
trash=$(find "$library" -maxdepth 1 -name "*|Trash" | head -1)
[ -n "$trash" ] && [ -e "$trash/Drawing 1.lmz" ] || fail "the folder's drawing is not in the Recycle Bin"
until_shown 06-files-closed 20 carousel_shown 06-files-closed || fail "the files screen of the deleted folder stayed open"
screen_still 06-files-closed
carousel_shown 06-files-closed || fail "the carousel did not stay after the folder's deletion"
kill -0 "$app_pid" 2>/dev/null || fail "the app ended"
echo "PASS: the open folder deleted from the sidebar went to the Recycle Bin and its files screen closed onto the carousel (screenshots in $out)"
