#!/usr/bin/env bash
# The info list, the stylus page and the app icon chooser in the real window under Xvfb:
# Ctrl+, opens the settings as panels from the window's left edge, the info list beside
# the general preferences; the list's Stylus row shows the stylus page in their place,
# whose cards page with the right arrow and whose Close takes it away; the General row
# brings the preferences back, whose App icon row opens the chooser, and choosing an icon
# changes the window's icon and the user's copy of the desktop entry. Each step leaves a
# screenshot in the output folder; every wait is on a condition with a deadline.
set -u
app=$1 docs=$2
source "$(dirname "$0")/window_support.sh"
window_setup "$3"
command -v xprop >/dev/null || { echo "SKIP: xprop is not installed"; exit 77; }

# The desktop side stays inside the output folder: an installed entry to copy, and the
# user's data folder the copy and the icon pictures go to.
export XDG_DATA_HOME="$out/home/share" XDG_DATA_DIRS="$out/system:/usr/local/share:/usr/share"
mkdir -p "$out/system/applications"
printf '[Desktop Entry]\nType=Application\nName=Lumigra\nIcon=lumigra\nExec=lumigra %%F\n' >"$out/system/applications/lumigra.desktop"

differs() { awk -v d="$(screen_difference "$1" "$2")" 'BEGIN { exit !(d > 0.01) }'; }
# step X Y NAME FROM: clicks X,Y (or presses the key X when Y is "key") and takes
# screenshot NAME until it differs from FROM, for up to 15 s, clicking again every 3 s
# (a click landing while a panel still slides is not taken); then lets it settle.
step() {
  local deadline=$((SECONDS + $(scaled 15))) next=$((SECONDS + $(scaled 3)))
  act() { if [ "$2" = key ]; then xdotool key "$1"; else xdotool mousemove "$1" "$2" click 1; fi; }
  act "$1" "$2"
  while :; do
    sleep 0.3
    screenshot "$out/$3.png"
    if differs "$out/$4.png" "$out/$3.png"; then
      sleep 0.8
      screenshot "$out/$3.png"
      return 0
    fi
    [ "$SECONDS" -ge "$deadline" ] && fail "$3: nothing changed on screen"
    if [ "$SECONDS" -ge "$next" ]; then act "$1" "$2"; next=$((SECONDS + $(scaled 3))); fi
  done
}
window_icon() { xprop -id "$window" _NET_WM_ICON | md5sum | cut -c1-32; }

open_drawing "$app" "$docs" Info1.lmz 640x480
dismiss_first_bubble
screenshot "$out/canvas.png"
window=$(xdotool search --onlyvisible --name Info1.lmz | head -1)
icon_before=$(window_icon)

# The info list is 380 points wide, its rows (54 points, 8 apart) 340 wide from 8 points
# under its 44-point bar with Close; the preferences beside it are 560 wide, their
# first section's rows (80 points, 1 apart) under a 50-point title, under the same bar.
step ctrl+comma key settings canvas
# The list's second row, Stylus.
step 190 141 stylus-page settings
step Right key stylus-page-2 stylus-page
step Right key stylus-page-3 stylus-page-2
# The stylus page's Close, at its bar's trailing end (84 points wide, 12 from the
# panel's edge, 6 under its top): the page goes and the info list stays.
step $((380 + 560 - 12 - 42)) 22 stylus-closed stylus-page-3

# The list's first row, General, then its App icon row (the general section's second),
# then the night icon: the chooser is 300 points wide, centred, two icons of 120 points
# a row under a 56-point title.
step 190 79 general-panel stylus-closed
step 660 215 icon-chooser general-panel
# The chooser is as tall as the rows its four icons fill (the 900-point screen has room
# for more): 56 + 20 + 2 x 120 + 20 + 20 = 356 points, centred in the window.
chooser_top=$(((768 - 356) / 2))
# The night icon: second in the first row.
step 582 $((chooser_top + 56 + 20 + 60)) icon-chosen icon-chooser
for _ in $(seq 100); do
  grep -qs "<string>night</string>" "$LUMIGRA_HOME/config/com.nimbrel.lumigra.plist" && break
  sleep 0.1
done
grep -qs "<string>night</string>" "$LUMIGRA_HOME/config/com.nimbrel.lumigra.plist" || fail "the night icon was not kept"
grep -q "^Icon=lumigra-night$" "$XDG_DATA_HOME/applications/lumigra.desktop" || fail "the desktop entry copy does not name the night icon"
[ -s "$XDG_DATA_HOME/icons/hicolor/256x256/apps/lumigra-night.png" ] || fail "no night icon in the user's icon theme"
for _ in $(seq 50); do [ "$(window_icon)" != "$icon_before" ] && break; sleep 0.1; done
[ "$(window_icon)" != "$icon_before" ] || fail "the window kept its icon"

# Escape closes the chooser, showing the row with the new icon, then the preferences
# and the info list, one panel at a time.
step Escape key icon-row icon-chosen
step Escape key preferences-closed icon-row
step Escape key settings-closed preferences-closed
leave_and_close
app_ended_within 10 || fail "the app did not end"
app_pid=
echo "PASS"
