#!/usr/bin/env bash
# Dragging a tile in the real window under Xvfb: the files screen of a folder of three
# drawings, opened from the sidebar; a tile lifted and carried over the grid (which takes
# no drawing of its own folder) switches the bar to its dragging buttons (no Import, no
# help) and, let go on Delete, asks first and sends the drawing to the trash; let go on
# the sidebar's Recycle Bin, it goes there at once. In a narrowed window the compact bar shows Share, Move and Delete only while a drag lasts;
# its menu button opens its menu, and a drag down the bar closes the folder.
# Every step waits for what the screen shows; the screenshots are kept in OUT.
set -u
app=$1 docs=$2
source "$(dirname "$0")/library_window_support.sh"
library_window_setup "$3"
for i in 1 2 3; do
  convert -size 320x240 "gradient:hsl($((i * 90)),60%,80%)-hsl($((i * 90 + 40)),60%,70%)" "$out/pictures/p$i.png"
  "$docs" import "$out/pictures/p$i.png" >/dev/null || fail "cannot make drawing $i"
  mv "$out/pictures/p$i.lmz" "$sketches/Drawing $i.lmz"
  touch -d "@$((1767225600 + i * 60))" "$sketches/Drawing $i.lmz"
done
count() { find "$1" -maxdepth 1 -name "*.lmz" | wc -l; }
click() { xdotool mousemove "$1" "$2" click 1; }

launch_library "$app" 01-library
# The launch shows the first folder's files with their help bubble: it goes first, so its
# tap lands on the bubble and not on a tile of the folder opened next.
dismiss_first_bubble
open_sketches 02-files

# Beside the sidebar the files show two rows scrolling sideways: the new-drawing tile with
# Drawing 3 under it, then Drawing 2 with Drawing 1 under it. The bar's Delete is at its
# right end.
tile_x=942 tile_y=528 delete_x=975 bar_y=28
# import_shown SHOT: the bar's blue "Import…" (gone while a drag is under way, when only
# Sort, Share, Move and Delete stay and the title takes the room).
blue_in() { convert "$out/$1.png" -crop "$2" +repage -fx "(b-r)>0.4" -format "%[fx:int(1000*mean)]" info:; }
import_shown() { [ "$(blue_in "$1" 30x20+720+18)" -gt 20 ]; }
dragging_bar() { ! import_shown "$1"; }
until_shown 03-browsing 10 import_shown 03-browsing || fail "the bar shows no Import button"
alert_shown() { [ "$(brightness_at "$out/$1.png" 1012 420)" -lt 230 ]; }  # the files dim under the alert

# Lifted and carried over the grid: the bar switches to its dragging buttons; let go on
# the grid of its own folder, the drawing stays and nothing is asked.
xdotool mousemove "$tile_x" "$tile_y" mousedown 1 sleep 0.7 mousemove $((tile_x + 12)) $((tile_y + 17)) \
  sleep 0.1 mousemove 600 400 sleep 0.1 mousemove 700 450
until_shown 04-dragging 10 dragging_bar 04-dragging || { xdotool mouseup 1; fail "the bar kept Import during the drag"; }
xdotool mouseup 1
until_shown 05-let-go-on-grid 10 import_shown 05-let-go-on-grid || fail "the bar did not come back after the drag"
sleep 1
shot 05-let-go-on-grid
alert_shown 05-let-go-on-grid && fail "letting go on the grid asked something"
[ "$(count "$sketches")" = 3 ] || fail "letting go on the folder's own grid moved a drawing"

# The same again, carried over the grid and on up to Delete: it asks first, then the
# drawing goes to the trash.
xdotool mousemove "$tile_x" "$tile_y" mousedown 1 sleep 0.7 mousemove $((tile_x + 12)) $((tile_y + 17)) \
  sleep 0.1 mousemove 600 400 sleep 0.1 mousemove 700 450 sleep 0.1 mousemove 900 100 sleep 0.1 \
  mousemove $((delete_x - 15)) $((bar_y + 12)) sleep 0.1 mousemove "$delete_x" "$bar_y"
until_shown 06-over-delete 10 dragging_bar 06-over-delete || { xdotool mouseup 1; fail "the drag did not reach Delete"; }
xdotool mouseup 1
until_shown 07-confirm 20 alert_shown 07-confirm || fail "letting go on Delete did not ask first"
[ "$(count "$sketches")" = 3 ] || fail "a drawing went before the confirmation"
xdotool key Return
deadline=$((SECONDS + $(scaled 30)))
until [ "$(count "$sketches")" = 2 ] || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.2; done
[ "$(count "$sketches")" = 2 ] || fail "the drawing let go on Delete did not leave Sketches"
[ -e "$sketches/Drawing 1.lmz" ] && fail "Drawing 1 is still in Sketches"
trash=$(find "$library" -maxdepth 1 -name "*|Trash" | head -1)
[ -n "$trash" ] && [ "$(count "$trash")" = 1 ] || fail "the drawing is not in the trash"
until_shown 08-deleted 20 files_shown 08-deleted || fail "the files did not come back after the delete"

# Carried out of the grid and let go on the sidebar's Recycle Bin row: the drawing goes
# to the trash at once (the bin is its place; nothing is asked). Drawing 3 is the tile
# under the new-drawing tile.
# The grid closes up behind the deleted drawing first: the press waits for it to stand
# still, and the carry waits until the drawing is lifted (on a busy machine the lift can
# come after the hold the script gives it).
bin_x=100 bin_y=668
screen_still 08-deleted
xdotool mousemove 674 "$tile_y" mousedown 1 sleep 0.7 mousemove 686 $((tile_y + 17))
until_shown 09-lifted 10 dragging_bar 09-lifted || { xdotool mouseup 1; fail "the drawing was not lifted for the carry to the bin"; }
xdotool mousemove 500 600 sleep 0.1 mousemove 300 650 sleep 0.1 mousemove $((bin_x + 20)) $((bin_y - 10)) \
  sleep 0.1 mousemove "$bin_x" "$bin_y"
until_shown 09-over-bin 10 dragging_bar 09-over-bin || { xdotool mouseup 1; fail "the drag did not reach the sidebar's bin"; }
sleep 0.3
xdotool mouseup 1
deadline=$((SECONDS + $(scaled 30)))
until [ "$(count "$sketches")" = 1 ] || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.2; done
[ "$(count "$sketches")" = 1 ] || fail "the drawing let go on the bin did not leave Sketches"
[ -e "$sketches/Drawing 3.lmz" ] && fail "Drawing 3 is still in Sketches"
[ "$(count "$trash")" = 2 ] || fail "the drawing let go on the bin is not in the trash"
until_shown 09-binned 20 import_shown 09-binned || fail "the files' bar did not come back after the drop on the bin"
screen_still 09-binned

# Narrowed, the folder on screen stays on screen in the compact form, whose Share, Move
# and Delete wait for its select mode: a drag brings them to the bar as places to let the
# drawing go, and they leave with it.
window=$(xdotool search --onlyvisible --name "Lumigra" | head -1)
[ -n "$window" ] || fail "no window to narrow"
xdotool windowsize "$window" 500 760
sidebar_alone() { [ "$(ground_at "$out/$1.png" 450 450)" = "242,242,247" ]; }
# red_in SHOT WxH+X+Y: how much (0-1000) of the area is strongly red (the bar's Delete).
red_in() { convert "$out/$1.png" -crop "$2" +repage -fx "(r-b)>0.4" -format "%[fx:int(1000*mean)]" info:; }
compact_delete() { [ "$(red_in "$1" 56x20+424+18)" -gt 20 ]; }
compact_files() { [ "$(brightness_at "$out/$1.png" 250 190)" -gt 200 ] && ! sidebar_alone "$1"; }
until_shown 10-compact 20 compact_files 10-compact || fail "the narrowed window does not show the folder's compact files"
sleep 1
shot 10-compact
compact_delete 10-compact && fail "the compact bar shows Delete outside its select mode"
xdotool mousemove 250 400 mousedown 1 sleep 0.7 mousemove 262 417 sleep 0.1 mousemove 300 500 sleep 0.1 mousemove 320 520
until_shown 11-compact-dragging 10 compact_delete 11-compact-dragging ||
  { xdotool mouseup 1; fail "the compact bar did not offer Delete during the drag"; }
xdotool mousemove 300 300 sleep 0.1 mousemove 250 400 sleep 0.1 mouseup 1
no_compact_delete() { ! compact_delete "$1"; }
until_shown 12-compact-after 10 no_compact_delete 12-compact-after || fail "Delete stayed on the compact bar after the drag"
[ "$(count "$sketches")" = 1 ] || fail "the drag on the compact grid changed the folder"

# The compact bar's one row keeps Sort, Import, the information and help under its menu
# button at the right end: a click opens the menu over the grid, Escape closes it.
screen_still 13-compact-bar
menu_open() { [ "$(screen_difference "$out/13-compact-bar.png" "$out/$1.png")" != 0 ]; }
xdotool mousemove 470 28 sleep 0.2 click 1
until_shown 14-compact-menu 10 menu_open 14-compact-menu || fail "the compact bar's menu button opened nothing"
screen_still 14-compact-menu
xdotool key Escape
menu_closed() { ! menu_open "$1"; }
until_shown 15-compact-menu-closed 10 menu_closed 15-compact-menu-closed || fail "Escape left the compact menu open"
# Where no cover shows, a drag down the bar closes the folder back onto the covers.
compact_files 15-compact-menu-closed || fail "the compact files are gone after the menu"
pointer_drag 200 60 200 560 24
not_compact_files() { ! compact_files "$1"; }
until_shown 16-compact-closed 10 not_compact_files 16-compact-closed || fail "a drag down the compact bar did not close the folder"
screen_still 16-compact-closed
echo "PASS: a tile dragged over its own grid is refused, let go on Delete or on the sidebar's bin goes to the trash, the compact bar offers the drop buttons while a drag lasts, opens its menu and closes the folder when dragged down"
