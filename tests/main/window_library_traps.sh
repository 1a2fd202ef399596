#!/usr/bin/env bash
# The library's traps walked as a new user would, in the real window under Xvfb: with the
# settings open over a folder's drawings, Delete and Return reach nobody behind them; the
# paging keys page the grid and a wheel notch scrolls three lines; "Paper…" on
# the new-drawing tile asks for the paper and the drawing is made with it; the drawing
# then renamed with F2 is the one "--last" reopens; the whole folder selected and
# deleted goes to the trash, and the folder then deleted leaves the next cover whole.
# Each step waits for what the screen shows and leaves a screenshot. (Help, the share
# sheet and the fit on open: window_help_share_fit.sh.)
set -u
app=$1 docs=$2
source "$(dirname "$0")/library_window_support.sh"
library_window_setup "$3"
convert -size 320x240 "gradient:hsl(200,60%,85%)-hsl(260,60%,75%)" "$out/pictures/p.png"
"$docs" import "$out/pictures/p.png" >/dev/null || fail "cannot make a drawing"
copy_numbered "$out/pictures/p.lmz" "$sketches" 60 || fail "cannot copy the drawings"
cp "$out/pictures/p.lmz" "$portraits/Portrait.lmz"
count() { find "$1" -maxdepth 1 -name "*.lmz" | wc -l; }

click() { xdotool mousemove "$1" "$2" sleep 0.2 click 1; }
dimmed() { [ "$(brightness_at "$out/$1.png" 1012 420)" -lt 230 ]; }
# columns_moved A B DX: the grid of B is the grid of A moved left by DX points (the
# same strip of tiles, DX further right in A): the grid's two rows scroll sideways.
columns_moved() {
  local d
  # Through files: ImageMagick's policy refuses to read a pipe such as /dev/fd/63.
  convert "$out/$1.png" -crop "400x400+$((560 + $3))+200" +repage "$out/rows-a.png"
  convert "$out/$2.png" -crop "400x400+560+200" +repage "$out/rows-b.png"
  d=$(screen_difference "$out/rows-a.png" "$out/rows-b.png")
  awk -v d="$d" 'BEGIN { exit !(d < 0.02) }'
}

# Places in the 1024 x 768 window: the sidebar's rows (300 wide), the files beside it in
# two rows of 233 x 199 tiles scrolling sideways under a 56-point bar right of the
# folder's cover, columns 268 apart from a first centre at 674, rows 234 apart, tile 0 the
# new drawing with "Paper…" at its bottom right, and a size tile of the paper screen.
split_tile_x() { echo $((674 + ($1 / 2) * 268)); }
# The sidebar's "Settings" row, once the sidebar is back at its top (under the
# highlight's banner and the Settings header).
settings_x=100 settings_y=274
# show_sidebar_top: the sidebar wheeled up past its top, left to settle there.
show_sidebar_top() { xdotool mousemove 150 400 $(printf 'click 4 %.0s' $(seq 40)) sleep 1; }
paper_x=749 paper_y=352
size_x=512 size_y=178 paper_size=2640x1920 create_x=962 create_y=74

launch_library "$app" 01-library
open_sketches 02-files
screen_still 02-files 20

# The settings open over the folder's drawings; the first drawing has the focus behind
# them. Delete and Return go to the settings alone: nothing asks, nothing goes.
xdotool key Right
show_sidebar_top
settle_after 03-settings click "$settings_x" "$settings_y" || fail "the sidebar's Settings row showed nothing"
xdotool key Delete
sleep 1
xdotool key Return
sleep 1
shot 04-keys-under-settings
[ "$(count "$sketches")" = 60 ] || fail "Delete and Return under the settings removed a drawing"
settle_after 05-settings-closed xdotool key Escape || fail "Escape did not close the settings"
files_shown 05-settings-closed || fail "no alert may be left behind the settings"
[ "$(count "$sketches")" = 60 ] || fail "a drawing went when the settings closed"

# The paging keys page the grid, Home goes back to its top.
settle_after 06-page-down xdotool key Next || fail "Page Down did not scroll the grid"
settle_after 07-end xdotool key End || fail "End did not scroll the grid"
settle_after 08-home xdotool key Home || fail "Home did not scroll the grid"
# The grid's bottom row: the new-drawing bubble near the top row goes once the grid
# scrolls, so only what lies away from it tells where the grid stands.
for shot in 02-files 08-home; do convert "$out/$shot.png" -crop 700x160+320+440 +repage "$out/$shot-grid.png"; done
awk -v d="$(screen_difference "$out/02-files-grid.png" "$out/08-home-grid.png")" 'BEGIN { exit !(d < 0.01) }' ||
  fail "Home did not bring the grid back to its start"

# A notch of the wheel scrolls three lines of text (the desktop's setting), 60 points,
# sideways, and a notch back brings the grid to its start again.
xdotool mousemove 640 500
settle_after 08a-wheel-down xdotool click 5 || fail "a wheel notch did not scroll the grid"
columns_moved 08-home 08a-wheel-down 60 || fail "a wheel notch did not scroll the grid by three lines (60 points)"
settle_after 08b-wheel-up xdotool click 4 || fail "a wheel notch back did not scroll the grid"
awk -v d="$(screen_difference "$out/08-home.png" "$out/08b-wheel-up.png")" 'BEGIN { exit !(d < 0.01) }' ||
  fail "a notch down and a notch up did not bring the grid back to its start"

# "Paper…" on the new-drawing tile: the paper screen, and no drawing yet. A size other
# than the last one (Letter), then Create: the new drawing opens with that paper.
settle_after 09-paper click "$paper_x" "$paper_y" || fail "Paper… showed nothing"
[ "$(count "$sketches")" = 60 ] || fail "Paper… made a drawing before the paper was chosen"
settle_after 10-paper-size click "$size_x" "$size_y" || fail "the size tile did not take the tap"
click "$create_x" "$create_y"
deadline=$((SECONDS + $(scaled 30)))
until [ "$(count "$sketches")" = 61 ] || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.2; done
[ "$(count "$sketches")" = 61 ] || fail "no drawing was made with the chosen paper"
made=$(ls -t "$sketches" | head -1)
until xdotool search --onlyvisible --name "$made" >/dev/null 2>&1 || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.2; done
xdotool search --onlyvisible --name "$made" >/dev/null 2>&1 || fail "the new drawing $made did not open"
dismiss_first_bubble
screen_still 11-new-drawing 20
xdotool key ctrl+w
until_shown 12-back 30 files_shown 12-back || fail "Ctrl+W did not go back to the files"
screen_still 12-back 20
python3 - "$sketches/$made" "$paper_size" <<'PY' || fail "the drawing does not have the chosen paper"
import io, plistlib, sys, zipfile
data = open(sys.argv[1], "rb").read()
z = zipfile.ZipFile(io.BytesIO(data[data.find(b"PK\x03\x04"):]))
props = plistlib.loads(z.read("/Properties.plist"))
size = str(props.get("Paper", {}).get("Size", ""))
sys.exit(0 if size.startswith(sys.argv[2]) else "paper %s" % size)
PY

# F2 renames the new drawing (the focus moved onto its tile, outlined in grey); the app
# then ends, and `--last` opens it again under its new name.
# Back from the canvas the files fill the window: the new drawing's tile is under the
# new-drawing tile, its picture's left edge at 482, right of the cover (the wide Letter
# paper fills its width).
outlined() { [ "$(ground_at "$out/$1.png" 483 515)" = "120,120,120" ]; }
# The first arrow puts the focus on the new-drawing tile, Down moves it to the tile under it.
for key in Right Down Down; do
  shot 13-focus
  outlined 13-focus && break
  xdotool key "$key"
  sleep 0.5
done
outlined 13-focus || fail "the focus never reached the new drawing's tile"
settle_after 14-rename xdotool key F2 || fail "F2 showed no rename field"
xdotool key ctrl+a type "Renamed"
xdotool key Return
deadline=$((SECONDS + $(scaled 20)))
until [ -e "$sketches/Renamed.lmz" ] || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.2; done
[ -e "$sketches/Renamed.lmz" ] || fail "F2 did not rename $made"
[ -e "$sketches/$made" ] && fail "$made is still there beside its renamed self"
until_shown 15-renamed 20 files_shown 15-renamed || fail "the files did not come back after the rename"

leave_and_close
app_ended_within 10 || fail "the app did not end"
"$app" --last >"$out/app-last.log" 2>&1 &
app_pid=$!
timeout 40 xdotool search --sync --onlyvisible --name "Renamed.lmz" >/dev/null 2>&1 || fail "--last did not open the renamed drawing"
screen_still 19-last 20
[ "$(find "$library" -name "*.lmz" -newer "$sketches/Renamed.lmz" | wc -l)" = 0 ] ||
  fail "--last made a new drawing: $(find "$library" -name "*.lmz" -newer "$sketches/Renamed.lmz")"
leave_and_close
app_ended_within 10 || fail "the app did not end after --last"

# Every drawing of the folder selected and deleted at once: all of them go to the trash
# and the folder shows none, or an alert says what stayed; never a silent half.
"$app" >"$out/app-delete.log" 2>&1 &
app_pid=$!
until_shown 20-library 40 library_shown 20-library || fail "a plain launch did not end in the library"
open_sketches 21-files
screen_still 21-files 20
before=$(count "$sketches")
xdotool key Right
settle_after 22-all-selected xdotool key ctrl+a || fail "Ctrl+A selected nothing"
settle_after 23-delete-asked xdotool key Delete || fail "Delete asked nothing"
xdotool key Return
deadline=$((SECONDS + $(scaled 60)))
until [ "$(count "$sketches")" = 0 ] || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.3; done
screen_still 24-deleted 20
[ "$(count "$sketches")" = 0 ] || fail "$(count "$sketches") of $before drawings stayed without a word"
[ "$(find "$library" -path "*Trash*" -name "*.lmz" | wc -l)" -ge "$before" ] || fail "the deleted drawings are not in the trash"
# Only the new-drawing tile is left on screen.
[ "$(brightness_at "$out/24-deleted.png" "$(split_tile_x 2)" 300)" -gt 230 ] || fail "tiles still show after the delete"

# The emptied folder itself deleted from the carousel: its cover fades while the alert
# asks, and the folder that takes its place in the middle shows whole (bright blue), not
# faded like the one that went.
settle_after 25-carousel click 356 28 || fail "the Library button did not show the folders"
settle_after 26-folder-delete-asked click 902 740 || fail "the carousel's Delete asked nothing"
settle_after 27-folder-deleted click 512 481 || fail "the alert's Delete did nothing"
until_shown 27-folder-deleted 10 eval '! [ -d "$sketches" ]' || fail "the folder was not deleted"
screen_still 27-folder-deleted 20
blue_at() { convert "$1" -crop "1x1+$2+$3" +repage -format "%[fx:int(255*b)]" info:; }
[ "$(blue_at "$out/27-folder-deleted.png" 662 400)" -gt 200 ] || fail "the cover now in the middle of the carousel is faded"
leave_and_close
app_ended_within 10 || fail "the app did not end after the delete"
echo "OK: keys stayed with the settings, the paging keys and the wheel paged, Paper… chose the paper, --last followed a rename, a whole folder went to the trash, the next cover showed whole after a folder was deleted (screenshots in $out)"
