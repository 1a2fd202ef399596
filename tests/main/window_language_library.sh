#!/usr/bin/env bash
# The language switched while the library is up, in the real window under Xvfb: with a
# folder's drawings open beside the sidebar, the settings change the language to French,
# and once they close the sidebar and the files screen's bar read in French; switched
# back, both read as they did at first. Each step leaves a screenshot.
set -u
app=$1 docs=$2
source "$(dirname "$0")/library_window_support.sh"
library_window_setup "$3"
convert -size 320x240 "gradient:hsl(30,60%,85%)-hsl(0,60%,75%)" "$out/pictures/p.png"
"$docs" import "$out/pictures/p.png" >/dev/null || fail "cannot make a drawing"
copy_numbered "$out/pictures/p.lmz" "$sketches" 3 || fail "cannot copy the drawings"

# The sidebar's "Settings" row once the sidebar is back at its top; in the settings (a
# 560-point panel beside the 300-point sidebar, its rows of 80 points under a 44-point
# bar with Close and a 50-point section title) the language row, then the language
# panel's English and Français, the panel centred in the window.
settings_x=100 settings_y=274 language_x=580 language_y=134 options_x=512
show_sidebar_top() { xdotool mousemove 150 400 $(printf 'click 4 %.0s' $(seq 40)) sleep 1; }
stored() {
  for _ in $(seq 100); do
    grep -qs "<string>$1</string>" "$LUMIGRA_HOME/config/com.nimbrel.lumigra.plist" && return 0
    sleep 0.2
  done
  return 1
}
# switch_language NAME CODE Y: the settings from the sidebar, the language row, the
# language at Y, which closes the settings (to be built again in it when next opened);
# leaves the library as it then is in NAME.
switch_language() {
  show_sidebar_top
  settle_after "$1-settings" xdotool mousemove "$settings_x" "$settings_y" sleep 0.2 click 1 ||
    fail "the sidebar's Settings row showed nothing"
  settle_after "$1-panel" xdotool mousemove "$language_x" "$language_y" sleep 0.2 click 1 ||
    fail "the language row showed nothing"
  xdotool mousemove "$options_x" "$3" sleep 0.2 click 1
  stored "$2" || fail "$2 was not stored as the language"
  screen_still "$1"
  [ "$(screen_difference "$out/$1-panel.png" "$out/$1.png")" != 0 ] || fail "the settings stayed after a new language"
}
# Regions: the sidebar (left 300 points) and the files screen's head (right of it).
crop() { convert "$out/$1.png" -crop "$2" +repage "$out/$1-$3.png"; }
differs() { awk -v d="$(screen_difference "$out/$1-$3.png" "$out/$2-$3.png")" -v m="$4" 'BEGIN { exit !(d > m) }'; }

launch_library "$app" 01-library
open_sketches 02-files
show_sidebar_top
screen_still 03-english-first 20

switch_language 04-french fr 461
switch_language 05-english en 411
for shot in 03-english-first 04-french 05-english; do
  crop "$shot" 300x560+0+0 sidebar
  crop "$shot" 724x120+300+0 head
done
for region in sidebar head; do
  echo "$region: French $(screen_difference "$out/03-english-first-$region.png" "$out/04-french-$region.png"), back $(screen_difference "$out/03-english-first-$region.png" "$out/05-english-$region.png")"
  differs 03-english-first 04-french "$region" 0.01 || fail "the $region did not change to French"
  ! differs 03-english-first 05-english "$region" 0.01 || fail "the $region did not come back to English"
done

leave_and_close
app_ended_within 10 || fail "the app did not end"
app_pid=
echo "OK: the sidebar and the files screen's head read in French after the switch and as before after switching back (screenshots in $out)"
