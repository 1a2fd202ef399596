#!/usr/bin/env bash
# The folders screen's keys in the real window under Xvfb. The three Studio folders wear
# covers of their own colours (Studies red, Portraits green, Sketches blue), so the
# centred cover says which folder it is: Right and Left page the carousel a cover at a
# time, Ctrl+comma opens the centred folder's settings and Escape leaves them with
# nothing written, and Return opens the centred folder (the folder the files screen
# records as last opened); with the folders gone, the new-folder cover shows its bubble.
# Each step leaves a screenshot in OUT.
set -u
app=$1
tests_main="$(dirname "$0")/../main"
source "$tests_main/library_window_support.sh"
library_window_setup "$2"
for pair in "$studies:c02828" "$portraits:28a028" "$sketches:2850d0"; do
  convert -size 8x8 "xc:#${pair##*:}" "${pair%:*}/.folder-hex-${pair##*:}.png" || fail "cannot give ${pair%:*} a cover"
done
covers() { find "$library" -name ".folder*" | sort; }
before=$(covers)

launch_library "$app" 01-launch
sleep 1

# The centred cover of a window 1024 wide beside the sidebar spans 485-840 x 252-519;
# its ground shows at 520, 300 (left of the buttons, above the title).
cover_x=520 cover_y=300
centred_colour() {
  local c r g b
  c=$(ground_at "$out/$1.png" "$cover_x" "$cover_y")
  r=${c%%,*} b=${c##*,} g=${c#*,} g=${g%,*}
  if [ "$r" -gt 150 ] && [ "$g" -lt 90 ] && [ "$b" -lt 90 ]; then echo red
  elif [ "$g" -gt 120 ] && [ "$r" -lt 90 ] && [ "$b" -lt 90 ]; then echo green
  elif [ "$b" -gt 160 ] && [ "$r" -lt 90 ]; then echo blue
  else echo "other($c)"; fi
}
centred_is() { [ "$(centred_colour "$1")" = "$2" ]; }
settings_shown() { [ "$(brightness_at "$out/$1.png" 900 22)" -gt 200 ]; }

back_to_carousel 02-carousel
# The pointer rests off the covers, so no hover stands in for a key.
xdotool mousemove 1000 740

# Right to Sketches, the last folder (at most three covers away), then Left to Portraits
# and Studies, each a cover at a time.
for _try in 1 2 3; do
  centred_is 02-carousel blue && break
  settle_after 02-carousel xdotool key Right || fail "Right did not move the carousel"
done
centred_is 02-carousel blue || fail "Right did not bring Sketches to the centre: $(centred_colour 02-carousel)"
settle_after 03-left xdotool key Left || fail "Left did not move the carousel"
centred_is 03-left green || fail "Left did not centre Portraits: $(centred_colour 03-left)"
settle_after 04-left-again xdotool key Left || fail "Left did not move the carousel again"
centred_is 04-left-again red || fail "a second Left did not centre Studies: $(centred_colour 04-left-again)"
settle_after 05-right xdotool key Right || fail "Right did not move the carousel"
centred_is 05-right green || fail "Right did not page back to Portraits: $(centred_colour 05-right)"

# Ctrl+comma: Portraits' settings; Escape: back on the carousel, Portraits still centred.
xdotool key ctrl+comma
until_shown 06-settings 20 settings_shown 06-settings || fail "Ctrl+comma did not open the folder's settings"
screen_still 06-settings
xdotool key Escape
until_shown 07-escaped 20 carousel_shown 07-escaped || fail "Escape did not leave the settings"
screen_still 07-escaped
centred_is 07-escaped green || fail "back from the settings, Portraits is not centred: $(centred_colour 07-escaped)"
[ "$(covers)" = "$before" ] || fail "Escape wrote a cover: $(covers)"

# Return opens Portraits: its files, and the folder recorded as the one last opened.
xdotool key Return
until_shown 08-opened 20 files_shown 08-opened || fail "Return did not open the centred folder"
screen_still 08-opened
last_opened() {
  python3 - "$LUMIGRA_HOME" <<'PY'
import pathlib, plistlib, sys
for f in pathlib.Path(sys.argv[1]).rglob("com.nimbrel.lumigra.plist"):
    for key, value in plistlib.loads(f.read_bytes()).items():
        if key.endswith("last-opened-folder"):
            print(value)
PY
}
deadline=$((SECONDS + $(scaled 10)))
until [ "$(last_opened)" = "$portraits" ] || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.3; done
[ "$(last_opened)" = "$portraits" ] || fail "Return opened $(last_opened), not Portraits"

# The folders go (another program removes them): the carousel offers the new-folder
# cover, and paged onto it, the bubble about its plus.
xdotool key Escape
until_shown 09-back 20 carousel_shown 09-back || fail "Escape did not go back to the carousel"
rm -rf "$studies" "$portraits" "$sketches"
sleep 1
bubble_shown() { grep -q "help bubble: folders.new-folder" "$out/app.log"; }
for _try in 1 2 3; do
  xdotool key Left sleep 0.6 key Right
  until_shown 10-new-folder-bubble 5 bubble_shown && break
done
bubble_shown || fail "the new-folder cover showed no bubble"
screen_still 10-new-folder-bubble

leave_and_close
app_ended_within 10 || fail "the app did not end"
echo "OK: the arrows paged the carousel, Ctrl+comma and Escape opened and left the settings, Return opened Portraits, the new-folder cover showed its bubble (screenshots in $out)"
