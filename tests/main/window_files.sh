#!/usr/bin/env bash
# The files screen in the real window under Xvfb, over a library of 200 drawings in three
# folders: a plain launch lands in the library, whose sidebar opens the Sketches folder; a
# drawing opens from its tile, is painted and closed with Ctrl+W (its tile shows the
# stroke), three drawings move to another folder and one goes to the trash after asking.
# Every step waits for what the screen shows; the disk is checked after each step and the
# screenshots are kept in OUT.
set -u
app=$1 docs=$2
source "$(dirname "$0")/library_window_support.sh"
library_window_setup "$3"
# Twenty light pictures, imported once and copied under numbered names: 100, 60 and 40.
for i in $(seq 1 20); do
  hue=$((i * 18))
  convert -size 320x240 "gradient:hsl($hue,60%,85%)-hsl($(((hue + 60) % 360)),60%,75%)" "$out/pictures/p$i.png"
  "$docs" import "$out/pictures/p$i.png" >/dev/null || fail "cannot make drawing $i"
done
# Drawing i of a folder is dated a minute after drawing i - 1; copied in one program, as a
# process per copy costs more than the copy on a small machine.
python3 - "$out/pictures" "$sketches:100" "$portraits:60" "$studies:40" <<'PY' || fail "cannot copy the drawings"
import os, shutil, sys
n = 0
for spec in sys.argv[2:]:
    folder, count = spec.rsplit(":", 1)
    for i in range(1, int(count) + 1):
        n += 1
        target = f"{folder}/Drawing {i}.lmz"
        shutil.copyfile(f"{sys.argv[1]}/p{n % 20 + 1}.lmz", target)
        os.utime(target, (1767225600 + i * 60,) * 2)
PY
count() { find "$1" -maxdepth 1 -name "*.lmz" | wc -l; }
[ "$(count "$sketches")" = 100 ] && [ "$(count "$portraits")" = 60 ] && [ "$(count "$studies")" = 40 ] ||
  fail "the library was not made"

# Tile centres: the grid's two rows of 233 x 199 tiles (the picture over the name) scroll
# sideways under a 56-point bar, right of the folder's cover, columns 268 apart, rows 234
# apart; tile 0 makes a new drawing (top row), tile 1 is the newest drawing under it, and
# so on a column at a time. Beside the library's sidebar the first column's centre is at
# 674; back from the canvas (the sidebar shut, the cover larger) at 598.
split_tile_x() { echo $((674 + ($1 / 2) * 268)); }
split_tile_y() { echo $((294 + ($1 % 2) * 234)); }
tile_x() { echo $((598 + ($1 / 2) * 268)); }
tile_y() { echo $((294 + ($1 % 2) * 234)); }
click() { xdotool mousemove "$1" "$2" click 1; }
# mean_of_tile SHOT X Y: the mean brightness (0-1000) of the middle of the tile at X,Y.
mean_of_tile() { convert "$out/$1.png" -crop "150x100+$(($2 - 75))+$(($3 - 50))" +repage -format "%[fx:int(1000*mean)]" info:; }
tile_settled() {  # SHOT X Y: the tile reads the same twice in a row (its preview has arrived)
  local now
  now=$(mean_of_tile "$1" "$2" "$3")
  [ "$now" = "${last_mean:-}" ] && return 0
  last_mean=$now
  return 1
}

launch_library "$app" 01-library

# The sidebar's Sketches row opens the folder's files (tapped again if the window missed it).
open_sketches 02-files
last_mean=
until_shown 02-files 20 tile_settled 02-files "$(split_tile_x 2)" "$(split_tile_y 2)" ||
  fail "the second drawing's tile never settled"
before=$(mean_of_tile 02-files "$(split_tile_x 2)" "$(split_tile_y 2)")

# Tile 2 is Drawing 99 (tile 1 the newest, Drawing 100): it opens on the canvas.
click "$(split_tile_x 2)" "$(split_tile_y 2)"
deadline=$((SECONDS + $(scaled 30)))
until xdotool search --onlyvisible --name "Drawing 99.lmz" >/dev/null 2>&1 || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.2; done
xdotool search --onlyvisible --name "Drawing 99.lmz" >/dev/null 2>&1 || fail "the tile did not open Drawing 99"
until grep -q "tool loaded:" "$out/app.log" || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.2; done
grep -q "tool loaded:" "$out/app.log" || fail "the canvas never loaded its tool"
dismiss_first_bubble
shot 03-opened

# A stroke across the drawing, in one pointer movement.
drag=(mousemove 200 300 mousedown 1)
for x in 260 320 380 440 500 560 620 680 740 800; do drag+=(mousemove "$x" $((300 + (x - 200) / 4)) sleep 0.03); done
xdotool "${drag[@]}" mouseup 1
[ "$(shot_until 04-painted 500 375 -lt 120)" -lt 120 ] || fail "the stroke did not show on the canvas"

# Ctrl+W: back to the files, where the drawing, saved last and so now the newest, leads
# with the stroke on its tile.
xdotool key ctrl+w
until_shown 05-back 30 files_shown 05-back || fail "Ctrl+W did not go back to the files"
stroke_on_tile() { [ "$(mean_of_tile "$1" "$(tile_x 1)" "$(tile_y 1)")" -lt $((before - 5)) ]; }
until_shown 05-back 30 stroke_on_tile 05-back ||
  fail "the tile does not show the new stroke ($before -> $(mean_of_tile 05-back "$(tile_x 1)" "$(tile_y 1)"))"

# Move: the bar's Move button, three tiles (the painted Drawing 99, then 100 and 98), the
# bar's action button, then the folder the change-folder screen centres.
move_x=904 action_x=905 bar_y=28
# blue_in SHOT WxH+X+Y: how much (0-1000) of the area is strongly blue (links, check marks).
blue_in() { convert "$out/$1.png" -crop "$2" +repage -fx "(b-r)>0.4" -format "%[fx:int(1000*mean)]" info:; }
# Choosing drawings, the bar's blue "‹ Library" gives way to a grey "Move — n drawings".
select_mode() { [ "$(blue_in "$1" 80x24+16+16)" -lt 20 ]; }
for _ in 1 2 3; do
  click "$move_x" "$bar_y"
  until_shown 06-select-mode 10 select_mode 06-select-mode && break
done
select_mode 06-select-mode || fail "the Move button did not start choosing drawings"
marks() {  # SHOT: how many of tiles 1-3 carry the blue check of a chosen drawing
  local n=0 i
  for i in 1 2 3; do
    [ "$(blue_in "$1" "5x5+$(($(tile_x "$i") + 102))+$(($(tile_y "$i") + 59))")" -gt 900 ] && n=$((n + 1))
  done
  echo "$n"
}
# Each tapped below its middle: the new-drawing tile's help bubble lies over tile 2's.
for i in 1 2 3; do click "$(tile_x "$i")" $(($(tile_y "$i") + 50)); sleep 0.2; done
three_chosen() { [ "$(marks "$1")" = 3 ]; }
until_shown 07-selected 20 three_chosen 07-selected || fail "three drawings were not chosen ($(marks 07-selected))"
click "$action_x" "$bar_y"
folders_shown() { [ "$(brightness_at "$out/$1.png" 900 700)" -lt 80 ] && [ "$(brightness_at "$out/$1.png" 512 300)" -gt 80 ]; }
until_shown 08-folders 20 folders_shown 08-folders || fail "the change-folder screen did not show"
sleep 1  # the folders slide in; a tap while they move is taken as a swipe
click 512 336
deadline=$((SECONDS + $(scaled 30)))
until [ "$(count "$sketches")" = 97 ] || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.2; done
[ "$(count "$sketches")" = 97 ] || fail "three drawings did not leave Sketches ($(count "$sketches") left)"
[ "$(($(count "$portraits") + $(count "$studies")))" = 103 ] || fail "the three drawings are not in another folder"
for name in "Drawing 99" "Drawing 100" "Drawing 98"; do
  [ -e "$sketches/$name.lmz" ] && fail "$name is still in Sketches"
  [ -e "$portraits/$name.lmz" ] || [ -e "$studies/$name.lmz" ] || fail "$name is in no folder"
done
until_shown 09-moved 20 files_shown 09-moved || fail "the files did not come back after the move"

# Delete: the focus on the first drawing (under the new-drawing tile), Delete, then
# Return confirms.
xdotool key Right Down
xdotool key Delete
alert_shown() { [ "$(brightness_at "$out/$1.png" 1012 420)" -lt 230 ]; }  # the files dim under the alert
until_shown 10-confirm 20 alert_shown 10-confirm || fail "Delete did not ask first"
[ "$(count "$sketches")" = 97 ] || fail "a drawing went before the confirmation"
xdotool key Return
deadline=$((SECONDS + $(scaled 30)))
until [ "$(count "$sketches")" = 96 ] || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.2; done
[ "$(count "$sketches")" = 96 ] || fail "the drawing did not leave Sketches"
trash=$(find "$library" -maxdepth 1 -name "*|Trash" | head -1)
[ -n "$trash" ] && [ "$(count "$trash")" = 1 ] || fail "the drawing is not in the trash"
# The focus starts on the first drawing left: Drawing 97, the three newer ones moved away.
[ -e "$trash/Drawing 97.lmz" ] || fail "the trash holds $(ls "$trash") rather than the focused Drawing 97"
until_shown 11-deleted 20 files_shown 11-deleted || fail "the files did not come back after the deletion"

leave_and_close
app_ended_within 10 || fail "the app did not end"
python3 - "$library" <<'PY' || fail "a drawing on disk is damaged"
import io, pathlib, sys, zipfile
for path in pathlib.Path(sys.argv[1]).rglob("*.lmz"):
    data = path.read_bytes()
    zipfile.ZipFile(io.BytesIO(data[data.find(b"PK\x03\x04"):])).testzip()
PY
echo "OK: 200 drawings, library, folder, open, paint, back, move three, delete one (screenshots in $out)"
