#!/usr/bin/env bash
# Sharing three drawings from the files screen in the real window under Xvfb: the bar's
# Share turns the taps on tiles into a selection, its validation opens the export menu,
# whose PNG hands the three pictures to the share sheet the canvas uses; its folder
# picker saves them, and ImageMagick reads each back at its drawing's size. Each step
# leaves a screenshot in OUT.
set -u
app=$1 docs=$2
source "$(dirname "$0")/window_support.sh"
source "$(dirname "$0")/library_window_support.sh"
window_setup "$3"
# The folder picker opens in the user's home: one of the test's own.
export HOME="$out/user"
mkdir -p "$HOME"

make_studio_folders
for i in 1 2 3; do
  convert -size $((300 + i * 20))x240 "gradient:hsl($((i * 80)),60%,80%)-hsl($((i * 80 + 40)),60%,70%)" "$out/pictures/p$i.png"
  "$docs" import "$out/pictures/p$i.png" >/dev/null || fail "cannot make drawing $i"
  mv "$out/pictures/p$i.lmz" "$sketches/Drawing $i.lmz"
  touch -d "@$((1767225600 + i * 60))" "$sketches/Drawing $i.lmz"
done

launch_library "$app" 01-library
dismiss_first_bubble
open_sketches 02-files
screen_still 02-files

# Beside the sidebar the files show two rows scrolling sideways: the new-drawing tile with
# Drawing 3 under it, then Drawing 2 with Drawing 1 under it; the bar's Share at 836.
dimmed() { [ "$(brightness_at "$out/$1.png" 1012 420)" -lt 230 ]; }
chosen_bar() { [ "$(brightness_at "$out/$1.png" 330 28)" -gt 0 ] && ! import_shown "$1"; }
blue_in() { convert "$out/$1.png" -crop "$2" +repage -fx "(b-r)>0.4" -format "%[fx:int(1000*mean)]" info:; }
import_shown() { [ "$(blue_in "$1" 30x20+720+18)" -gt 20 ]; }
xdotool mousemove 836 28 sleep 0.2 click 1
until_shown 03-share 10 chosen_bar 03-share || fail "Share did not turn the bar to choosing"
screen_still 03-share
xdotool mousemove 674 528 sleep 0.2 click 1 sleep 0.3 mousemove 942 294 sleep 0.2 click 1 sleep 0.3 \
  mousemove 942 528 sleep 0.2 click 1
screen_still 04-chosen
# The choosing bar's Share, at its right before Cancel, sends the three on: the sheet
# hangs under the bar's Share.
xdotool mousemove 900 28 sleep 0.2 click 1
until_shown 05-sheet 10 dimmed 05-sheet || fail "the chosen drawings' Share showed no share sheet"
screen_still 05-sheet
# Its sixth row saves the pictures (PNG, as every row of the desktop's own does) through
# the folder picker, which opens in the home folder, and "Save Here" keeps them there.
xdotool mousemove 746 298 sleep 0.2 click 1
sleep 1
screen_still 06-picker
xdotool mousemove 961 742 sleep 0.2 click 1
deadline=$((SECONDS + $(scaled 30)))
saved() { [ "$(find "$HOME" -maxdepth 1 -name "Drawing *.png" | wc -l)" = 3 ]; }
until saved || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.2; done
shot 07-saved
saved || fail "the three pictures were not saved (home holds: $(ls "$HOME"))"
for i in 1 2 3; do
  format=$(identify -format "%m %w %h" "$HOME/Drawing $i.png") || fail "ImageMagick cannot read Drawing $i.png"
  [ "$format" = "PNG $((300 + i * 20)) 240" ] || fail "Drawing $i.png is $format, not the drawing's $((300 + i * 20)) x 240 PNG"
done
until_shown 08-after 10 import_shown 08-after || fail "the files' bar did not come back after sharing"
screen_still 08-after
dimmed 08-after && fail "the sheet stayed over the files"
echo "PASS: three drawings chosen with Share went through the share sheet under the bar's Share and were saved as PNGs at their sizes (screenshots in $out)"
