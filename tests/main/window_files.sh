#!/usr/bin/env bash
# The files screen in the real window under Xvfb, over a library of 200 drawings in three
# folders: a drawing opens over its folder's files, Ctrl+W goes back to them, another
# drawing opens from its tile, is painted and closed (its tile shows the stroke), three
# drawings move to another folder and one goes to the trash after asking. The disk is
# checked after each step; the screenshots are kept in OUT.
set -u
app=$1 docs=$2
source "$(dirname "$0")/window_support.sh"
window_setup "$3"

library="$LUMIGRA_HOME/data/Drawings"
sketches="$library/Studio|Sketches" portraits="$library/Studio|Portraits" studies="$library/Studio|Studies"
mkdir -p "$sketches" "$portraits" "$studies" "$out/pictures"
# Twenty light pictures, imported once and copied under numbered names: 100, 60 and 40.
for i in $(seq 1 20); do
  hue=$((i * 18))
  convert -size 320x240 "gradient:hsl($hue,60%,85%)-hsl($(((hue + 60) % 360)),60%,75%)" "$out/pictures/p$i.png"
  "$docs" import "$out/pictures/p$i.png" >/dev/null || fail "cannot make drawing $i"
done
n=0
for spec in "$sketches:100" "$portraits:60" "$studies:40"; do
  folder=${spec%:*} count=${spec##*:}
  for i in $(seq 1 "$count"); do
    n=$((n + 1))
    cp "$out/pictures/p$(((n % 20) + 1)).lmz" "$folder/Drawing $i.lmz"
    touch -d "@$((1767225600 + i * 60))" "$folder/Drawing $i.lmz"
  done
done
count() { find "$1" -maxdepth 1 -name "*.lmz" | wc -l; }
[ "$(count "$sketches")" = 100 ] && [ "$(count "$portraits")" = 60 ] && [ "$(count "$studies")" = 40 ] ||
  fail "the library was not made"

# Tile centres on the wide screen (1024 x 768): a 56-point bar, insets 24 and 40, rows of
# 170 with 30 between, four 194-wide tiles and the new-drawing tile, spread to 250 apart.
tile_x() { echo $((40 + ($1 % 4) * 250 + 97)); }
tile_y() { echo $((56 + 24 + ($1 / 4) * 200 + 73)); }
click() { xdotool mousemove "$1" "$2" click 1; sleep 0.3; }
shot() { sleep "${2:-1}"; import -window root "$out/$1.png"; }
mean_of_tile() { convert "$out/$1.png" -crop "150x100+$(($(tile_x "$2") - 75))+$(($(tile_y "$2") - 50))" +repage -format "%[fx:int(1000*mean)]" info:; }

"$app" "$sketches/Drawing 100.lmz" >"$out/app.log" 2>&1 &
app_pid=$!
xdotool search --sync --onlyvisible --name "Drawing 100.lmz" >/dev/null 2>&1 || fail "no window"
deadline=$((SECONDS + 30))
until grep -q "tool loaded:" "$out/app.log" || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.2; done
shot 1-canvas

# Back to the folder's files.
xdotool key ctrl+w
shot 2-files 2
grep -q "Drawing" <(xdotool search --onlyvisible --name "Sketches" getwindowname 2>/dev/null) ||
  xdotool search --onlyvisible --name "Sketches" >/dev/null 2>&1 || fail "Ctrl+W did not show the Sketches files"

# The newest drawing after Drawing 100 is the first tile after the new-drawing tile.
before=$(mean_of_tile 2-files 2)
click "$(tile_x 2)" "$(tile_y 2)"
deadline=$((SECONDS + 20))
until xdotool search --onlyvisible --name "Drawing 99.lmz" >/dev/null 2>&1 || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.2; done
shot 3-opened 2
xdotool mousemove 200 300 mousedown 1
for x in 260 320 380 440 500 560 620 680 740 800; do xdotool mousemove "$x" $((300 + (x - 200) / 4)); sleep 0.03; done
xdotool mouseup 1
shot 4-painted
xdotool key ctrl+w
shot 5-back 2
after=$(mean_of_tile 5-back 1)
[ "$after" -lt "$before" ] || fail "the tile does not show the new stroke ($before -> $after)"

# Move: the bar's Move button, three tiles, the action button, then a folder.
move_x=904 action_x=905 bar_y=28
click "$move_x" "$bar_y"
for i in 2 3 4; do click "$(tile_x "$i")" "$(tile_y "$i")"; done
shot 6-selected 0.5
click "$action_x" "$bar_y"
shot 7-folders 1
# The change-folder screen: a tap on the centred folder moves them there.
click 512 336
deadline=$((SECONDS + 20))
until [ "$(count "$sketches")" = 97 ] || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.2; done
[ "$(count "$sketches")" = 97 ] || fail "three drawings did not leave Sketches ($(count "$sketches") left)"
[ "$(($(count "$portraits") + $(count "$studies")))" = 103 ] || fail "the three drawings are not in another folder"
shot 8-moved 1

# Delete: the focus on the first drawing, Delete, Return confirms.
xdotool key Right Right
xdotool key Delete
shot 9-confirm 1
xdotool key Return
deadline=$((SECONDS + 20))
until [ "$(count "$sketches")" = 96 ] || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.2; done
[ "$(count "$sketches")" = 96 ] || fail "the drawing did not leave Sketches"
trash=$(find "$library" -maxdepth 1 -name "*|Trash" | head -1)
[ -n "$trash" ] && [ "$(count "$trash")" = 1 ] || fail "the drawing is not in the trash"
shot 10-deleted 1

leave_and_close
app_ended_within 10 || fail "the app did not end"
python3 - "$library" <<'PY' || fail "a drawing on disk is damaged"
import io, pathlib, sys, zipfile
for path in pathlib.Path(sys.argv[1]).rglob("*.lmz"):
    data = path.read_bytes()
    zipfile.ZipFile(io.BytesIO(data[data.find(b"PK\x03\x04"):])).testzip()
PY
echo "OK: 200 drawings, open, paint, back, move three, delete one (screenshots in $out)"
