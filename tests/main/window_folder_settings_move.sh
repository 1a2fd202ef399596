#!/usr/bin/env bash
# A folder's settings and the change-folder screen in the real window under Xvfb: from
# the carousel the Sketches cover's settings button opens its settings, which follow the
# window as it grows and close on Escape with nothing written; back in the folder two
# drawings are chosen for Move, the change-folder screen shows them as a heap under the
# other folders; Escape brings the files back with nothing moved, and when they are
# chosen again a tap on the centred folder moves them there.
# Each step leaves a screenshot in OUT.
set -u
app=$1 docs=$2
source "$(dirname "$0")/library_window_support.sh"
library_window_setup "$3"
for n in 1 2 3; do
  "$docs" create "$out/Drawing $n.lmz" 400x300 >/dev/null || fail "cannot make drawing $n"
  cp "$out/Drawing $n.lmz" "$sketches/"
done
count() { find "$1" -maxdepth 1 -name "*.lmz" | wc -l; }
covers() { find "$1" -maxdepth 1 -name ".folder*" | sort; }
click() { xdotool mousemove "$1" "$2" sleep 0.2 click 1; }

launch_library "$app" 01-library
window=$(xdotool search --onlyvisible --name "Lumigra" | head -1)
[ -n "$window" ] || fail "no window"
open_sketches 02-files

# The files' Library button goes back to the carousel, centred on Sketches; the cover's
# settings button opens the settings: the title field (white) beside the cover's preview.
# The carousel's ground is dark, tinted by the centred folder's background.
carousel_shown() { [ "$(brightness_at "$out/$1.png" 900 90)" -lt 90 ]; }
click 340 22
until_shown 03-carousel 20 carousel_shown 03-carousel || fail "the Library button did not show the carousel"
sleep 1  # the carousel comes in; a tap while it moves is taken as a swipe
before=$(covers "$sketches")
settings_shown() { [ "$(ground_at "$out/$1.png" 700 170)" = "255,255,255" ]; }
click 662 740
until_shown 04-settings 20 settings_shown 04-settings || fail "the cover's settings button did not open the settings"
sleep 1
shot 04-settings

# Grown to 1200 x 860 the strips take the new width: the first colour (blue) reaches
# further right, where the gap after it lay before.
strip_blue() { [ "$(convert "$out/$1.png" -crop "1x1+$2+$3" +repage -format "%[fx:int(255*(b-r))]" info:)" -gt 80 ]; }
strip_blue 04-settings 560 340 && fail "the first colour already reached x 560 at 1024 x 768"
xdotool windowsize "$window" 1200 860
grown() { strip_blue "$1" 560 340; }
until_shown 05-settings-grown 20 grown 05-settings-grown || fail "the settings' strips did not follow the window"

# Escape closes them, writing nothing. The settings' ground is as dark as the carousel's
# and they turn away for a while, so the screen is judged once it stands still, back at
# the size where the title field's place is known: no white field there, only carousel.
xdotool key Escape
until_shown 06-escaped 20 carousel_shown 06-escaped || fail "Escape did not close the settings"
screen_still 06-escaped
[ "$(covers "$sketches")" = "$before" ] || fail "Escape wrote a cover: $(covers "$sketches")"
xdotool windowsize "$window" 1024 768
until_shown 06-escaped-back 20 carousel_shown 06-escaped-back || fail "the carousel did not follow the window back"
screen_still 06-escaped-back
settings_shown 06-escaped-back && fail "Escape left the settings open (the title field is still there)"

# Two drawings chosen for Move (the bar's Move button, tiles 1 and 2, the action button):
# the grid's two rows scroll sideways, tile 1 under the new-drawing tile, tile 2 right of
# it, tapped below its middle where the new-drawing tile's help bubble may lie.
open_sketches 07-files-again
blue_in() { convert "$out/$1.png" -crop "$2" +repage -fx "(b-r)>0.4" -format "%[fx:int(1000*mean)]" info:; }
select_mode() { [ "$(blue_in "$1" 80x24+316+16)" -lt 20 ]; }
for _ in 1 2 3; do
  click 904 28
  until_shown 08-select-mode 10 select_mode 08-select-mode && break
done
select_mode 08-select-mode || fail "the Move button did not start choosing drawings"
click 674 528
click 942 344
sleep 0.5
shot 09-two-chosen
click 905 28
# The change-folder screen: a cover in the middle on the dark ground, and the heap of the
# two drawings rising from the bottom edge under it (the ground shows beside it).
heap_shown() {
  [ "$(brightness_at "$out/$1.png" 900 700)" -lt 90 ] &&
    [ "$(ground_at "$out/$1.png" 662 700)" != "$(ground_at "$out/$1.png" 900 700)" ] &&
    [ "$(brightness_at "$out/$1.png" 662 300)" -gt 80 ]
}
until_shown 10-change-folder 20 heap_shown 10-change-folder || fail "the change-folder screen showed no heap"
sleep 1
shot 10-change-folder
# Escape moves nothing and brings back the files, done choosing; Move again, the same two.
xdotool key Escape
until_shown 11-cancelled 20 files_shown 11-cancelled || fail "Escape did not bring the files back"
[ "$(count "$sketches")" = 3 ] || fail "Escape moved drawings ($(count "$sketches") left in Sketches)"
sleep 1
shot 11-cancelled
for _ in 1 2 3; do
  click 904 28
  until_shown 11-select-again 10 select_mode 11-select-again && break
done
select_mode 11-select-again || fail "the Move button did not start choosing drawings again"
click 674 528
click 942 344
sleep 0.5
click 905 28
until_shown 12-change-folder-again 20 heap_shown 12-change-folder-again || fail "the change-folder screen did not come back"
sleep 1
click 662 336
deadline=$((SECONDS + $(scaled 30)))
until [ "$(count "$sketches")" = 1 ] || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.2; done
[ "$(count "$sketches")" = 1 ] || fail "two drawings did not leave Sketches ($(count "$sketches") left)"
[ "$(($(count "$portraits") + $(count "$studies")))" = 2 ] || fail "the two drawings are not in another folder"
until_shown 13-moved 20 files_shown 13-moved || fail "the files did not come back after the move"

leave_and_close
app_ended_within 10 || fail "the app did not end"
echo "OK: settings opened, grown, escaped; two drawings moved through the change-folder screen (screenshots in $out)"
