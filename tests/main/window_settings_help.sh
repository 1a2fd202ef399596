#!/usr/bin/env bash
# The settings and help in the real window under Xvfb: the first launch shows a help
# bubble on the canvas and the fourth shows none; Ctrl+, opens the settings as panels,
# whose language changes to French and back; a click on the canvas's buttons beside
# the info list closes it; the help button opens the canvas's help cards,
# paged with the arrow keys. Each step leaves a screenshot in the output folder.
set -u
app=$1 docs=$2
source "$(dirname "$0")/window_support.sh"
window_setup "$3"

# Pixels of the help blue (bubbles and the selected tab) in a screenshot.
blue_pixels() { convert "$1" -fuzz 6% -fill black +opaque "#2f6fe4" -fill white -opaque "#2f6fe4" -format "%[fx:int(mean*w*h)]" info:; }
# How far two screenshots differ (0 the same, 1 all different).
shot() { sleep "${2:-0.8}"; screenshot "$out/$1.png"; }
# open_row X Y NAME FROM: clicks X,Y and screenshots NAME until it differs from FROM by
# more than a cursor's worth, for up to 15 s, clicking again every 3 s: a panel slides
# over a few frames, which a loaded machine draws late, and a click landing while the
# last one still slides away is not taken.
open_row() {
  local deadline=$((SECONDS + $(scaled 15))) next=$((SECONDS + $(scaled 3)))
  xdotool mousemove "$1" "$2" click 1
  while :; do
    shot "$3" 0.3
    if awk -v d="$(screen_difference "$out/$4.png" "$out/$3.png")" 'BEGIN { exit !(d > 0.01) }'; then
      shot "$3" 0.6  # let it finish sliding
      return
    fi
    [ "$SECONDS" -ge "$deadline" ] && return
    if [ "$SECONDS" -ge "$next" ]; then
      xdotool click 1
      next=$((SECONDS + $(scaled 3)))
    fi
  done
}
# stored LANGUAGE: waits up to 20 s for the settings file to hold LANGUAGE.
stored() {
  for _ in $(seq 100); do
    grep -qs "<string>$1</string>" "$LUMIGRA_HOME/config/com.nimbrel.lumigra.plist" && return 0
    sleep 0.2
  done
  return 1
}
quit_app() {
  leave_and_close
  app_ended_within 10 || fail "the app did not end"
  app_pid=
}

# The first bubble stays 10 s, which on a loaded machine may end before the launch's
# own waits do: it is watched for from the start, beside them.
(
  for _ in $(seq 300); do
    if grep -qs "help bubble shown: canvas.onboarding" "$out/app.log"; then
      screenshot "$out/bubble-seen.png"
      [ "$(blue_pixels "$out/bubble-seen.png")" -gt 2000 ] && { mv "$out/bubble-seen.png" "$out/bubble-first.png"; exit 0; }
    fi
    sleep 0.2
  done
) &
bubble_watch=$!
open_drawing "$app" "$docs" Help1.lmz 640x480
wait "$bubble_watch"
grep -q "help bubble: canvas.onboarding" "$out/app.log" || fail "no bubble on the first launch"
[ -s "$out/bubble-first.png" ] || fail "the first bubble is not on screen"

# Settings: Ctrl+, opens them over the canvas, once the first bubble has gone by itself
# (its fade would otherwise be taken for the settings coming in).
deadline=$((SECONDS + $(scaled 15)))
until [ "$(bubbles_logged gone)" -ge 1 ] || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.2; done
# Each screen below is taken once it has stopped moving: a panel that is still sliding
# in (or back out after a choice) would otherwise be the picture the next click is
# measured against, and a click taken while it slides lands on the screen under it.
settle_after settings xdotool key ctrl+comma || fail "Ctrl+, showed nothing"
# The language row is the first row of the general preferences, the panel beside the
# 380-point info list: 560 points wide, its rows (80 points) under a 44-point bar with
# Close and a 50-point section title.
open_row 660 134 language-panel settings
echo "language panel: $(screen_difference "$out/settings.png" "$out/language-panel.png")"
screen_still language-panel
# The panel's rows: the device's language, English, Français (51 points apart).
# A new language closes the panels, to be built again in it when next opened.
xdotool mousemove 512 461 click 1
stored fr || fail "French was not stored as the language"
screen_still french
[ "$(screen_difference "$out/settings-before.png" "$out/french.png")" != 0 ] || fail "the canvas did not turn French"

# And back to English: Ctrl+, and the language row again, then "English".
settle_after settings-fr xdotool key ctrl+comma || fail "Ctrl+, showed nothing in French"
open_row 660 134 language-panel-fr settings-fr
screen_still language-panel-fr
xdotool mousemove 512 411 click 1
stored en || fail "English was not stored as the language"
screen_still english

# Opened once more, Escape closes the preferences and then the info list.
settle_after settings-again xdotool key ctrl+comma || fail "Ctrl+, showed nothing the third time"
[ "$(screen_difference "$out/settings.png" "$out/settings-again.png")" = 0 ] || echo "note: English settings differ from the first ones"
xdotool key Escape
screen_still list-again
[ "$(screen_difference "$out/settings-again.png" "$out/list-again.png")" != 0 ] || fail "Escape left the preferences"

# A click on one of the canvas's buttons beside the info list (the dock's menu button)
# closes the list, and opens nothing of its own.
xdotool mousemove 989 35 click 1
screen_still canvas-again
list() { convert "$out/$1.png" -crop 380x768+0+0 +repage "$out/$1-list.png"; }
list list-again
list canvas-again
[ "$(screen_difference "$out/list-again-list.png" "$out/canvas-again-list.png")" != 0 ] || fail "a click on the dock left the info list"
menu() { convert "$out/$1.png" -crop 320x300+680+60 +repage "$out/$1-menu.png"; }
menu list-again
menu canvas-again
[ "$(screen_difference "$out/list-again-menu.png" "$out/canvas-again-menu.png")" = 0 ] || fail "the click that closed the list also opened the menu"

# The help cards: the menu bar's Help (F10 brings the bar) opens its Onboarding, the
# canvas's cards; the right arrow pages through them.
xdotool key F10
sleep 0.8
# Its Help lists Onboarding (the cards) and Online Help.
xdotool mousemove 232 24 click 1
sleep 0.5
xdotool mousemove 288 65 click 1
shot cards-1
grep -q "help: canvas.menu" "$out/app.log" || fail "the help button asked for no help"
[ "$(screen_difference "$out/canvas-again.png" "$out/cards-1.png")" != 0 ] || fail "no help cards on screen"
for page in 2 3 4; do
  xdotool key Right
  shot "cards-$page" 0.6
  [ "$(screen_difference "$out/cards-$((page - 1)).png" "$out/cards-$page.png")" != 0 ] || fail "the right arrow did not page to card $page"
done
xdotool key Escape
shot cards-closed
quit_app

# Launches two to four: the next first-use bubbles, then none.
for launch in 2 3 4; do
  : >"$out/app.log"
  open_drawing "$app" "$docs" "Help$launch.lmz" 640x480
  # A loaded machine may take a while to show the canvas; the fourth launch waits as long.
  for _ in $(seq 80); do grep -q "help bubble:" "$out/app.log" && break; sleep 0.1; done
  shot "bubble-$launch" 0.2
  grep "help bubble:" "$out/app.log" | sed "s/^/launch $launch: /"
  if [ "$launch" = 4 ]; then
    ! grep -q "help bubble:" "$out/app.log" || fail "a bubble showed on the fourth launch"
  else
    grep -q "help bubble:" "$out/app.log" || fail "no bubble on launch $launch"
  fi
  quit_app
done
echo "PASS"
