#!/usr/bin/env bash
# The files <-> canvas zoom in the real window under Xvfb: a plain launch lands in the
# library, whose sidebar opens the Sketches folder beside it; a portrait drawing opens
# from its tile (which grows, turned a quarter, into the landscape window) and Ctrl+W
# brings it back into the files. The window is filmed while each move runs and the
# frames are kept in OUT for a person to look at; the script checks where each move ends
# and says how many frames caught it on the way (a busy machine may draw none: the
# canvas's first frame can take longer than the move).
set -u
app=$1 docs=$2
source "$(dirname "$0")/window_support.sh"
source "$(dirname "$0")/library_window_support.sh"
command -v ffmpeg >/dev/null 2>&1 || { echo "SKIP: ffmpeg films the moves"; exit 77; }
window_setup "$3"

make_studio_folders
# Six drawings: light landscape ones, and a dark red portrait one third newest.
for i in 1 2 3 4 5 6; do
  if [ "$i" = 4 ]; then
    convert -size 240x320 "xc:rgb(150,30,30)" "$out/pictures/p$i.png"
  else
    convert -size 320x240 "gradient:hsl($((i * 40)),60%,85%)-hsl($((i * 40 + 60)),60%,75%)" "$out/pictures/p$i.png"
  fi
  "$docs" import "$out/pictures/p$i.png" >/dev/null || fail "cannot make drawing $i"
  cp "$out/pictures/p$i.lmz" "$sketches/Drawing $i.lmz"
  touch -d "@$((1767225600 + i * 60))" "$sketches/Drawing $i.lmz"
done

# Beside the sidebar (300 wide) the files show two rows scrolling sideways: tile 0 makes
# a new drawing (top left), tile 1 is the newest drawing (6) under it, tile 2 (Drawing 5)
# starts the top row's second column, 268 further right, and the portrait Drawing 4
# (tile 3, 131 wide) goes under it, the bottom row being the shorter one.
split_tile_x() { case $1 in 3) echo 891 ;; *) echo $((674 + ($1 / 2) * 268)) ;; esac; }
split_tile_y() { echo $((294 + ($1 % 2) * 234)); }
# record PREFIX SECONDS: films the window at 25 frames a second into PREFIX-01.png, ...
# (screenshots one by one come too slowly to catch a move of a quarter second); the
# film starts before the step that moves and `wait` lets it end.
record() {
  ffmpeg -loglevel error -y -f x11grab -framerate 25 -video_size 1024x768 -i "$DISPLAY+0,0" -t "$2" \
    "$out/$1-%02d.png" &
  recorder=$!
  sleep 0.5
}
# How red (0-1000) the window's middle is: the portrait drawing fills it on the canvas.
red_middle() { convert "$out/$1.png" -crop "60x60+482+354" +repage -fx "(r-g)>0.3" -format "%[fx:int(1000*mean)]" info:; }
# Frames that caught a move on its way: the middle partly red.
between() {
  local prefix=$1 shot n=0 red
  for shot in "$out/$prefix"-*.png; do
    red=$(red_middle "$(basename "$shot" .png)")
    [ "$red" -gt 30 ] && [ "$red" -lt 900 ] && n=$((n + 1))
  done
  echo "$n"
}

launch_library "$app" 01-library
open_sketches 02-files
sleep 2  # the tiles' previews arrive
shot 02-files
[ "$(red_middle 02-files)" -lt 30 ] || fail "the window's middle is red before the drawing opens"

record 03-opening 3
xdotool mousemove "$(split_tile_x 3)" "$(split_tile_y 3)" click 1
wait "$recorder"
deadline=$((SECONDS + $(scaled 30)))
until xdotool search --onlyvisible --name "Drawing 4.lmz" >/dev/null 2>&1 || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.2; done
xdotool search --onlyvisible --name "Drawing 4.lmz" >/dev/null 2>&1 || fail "the tile did not open Drawing 4"
canvas_red() { [ "$(red_middle "$1")" -gt 900 ]; }
until_shown 04-opened 20 canvas_red 04-opened || fail "the portrait drawing does not fill the window's middle"
dismiss_first_bubble
echo "opening: $(between 03-opening) shots on the way"

record 05-closing 2.5
xdotool key ctrl+w
wait "$recorder"
until_shown 06-back 30 files_shown 06-back || fail "Ctrl+W did not go back to the files"
[ "$(red_middle 06-back)" -lt 30 ] || fail "the drawing still fills the window's middle after closing"
echo "closing: $(between 05-closing) shots on the way"

leave_and_close
