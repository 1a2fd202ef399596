#!/usr/bin/env bash
# A highlight and the narrow settings in the real window under Xvfb. A plain launch
# lands in the library with the built-in highlight as a banner over the sidebar's first row;
# its close button takes it away, and the next launch still leaves it out. Then, on a
# drawing in a window narrowed below 600 points, Ctrl+, opens the settings as a stack:
# the info list over the whole window, its General row pushing the preferences, Escape
# going back and then closing. Each step leaves a screenshot in the output folder;
# every wait is on a condition with a deadline.
set -u
app=$1 docs=$2
source "$(dirname "$0")/window_support.sh"
window_setup "$3"

colour_at() { convert "$1" -crop "1x1+$2+$3" +repage -format "%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]" info:; }
# wait_colour NAME X Y TEST COLOUR WHAT: screenshots NAME until the colour at X,Y is (TEST =)
# or is not (TEST !=) COLOUR, for up to 30 s; fails with WHAT otherwise.
wait_colour() {
  local name=$1 x=$2 y=$3 op=$4 colour=$5 what=$6 deadline=$((SECONDS + $(scaled 30))) now
  while :; do
    screenshot "$out/$name.png" 2>/dev/null
    now=$(colour_at "$out/$name.png" "$x" "$y" 2>/dev/null)
    [ "$now" "$op" "$colour" ] && return 0
    [ "$SECONDS" -ge "$deadline" ] && fail "$what (the colour at $x,$y is $now)"
    sleep 0.3
  done
}
sidebar=242,242,247

launch_library() {
  "$app" >"$out/app-$1.log" 2>&1 &
  app_pid=$!
  # The sidebar's ground shows once the library is up.
  wait_colour "$1-library" 295 600 = "$sidebar" "launch $1 did not end in the library"
}

# First launch: the banner (a dark card 10 points in, over the sidebar's first row
# under its 56-point bar) is there; its close button sits at its top right corner.
# The probe is right of the banner's words, where the rows that take its place once
# it is gone show the sidebar's ground.
banner_x=200 banner_y=140
launch_library first
wait_colour 01-banner "$banner_x" "$banner_y" != "$sidebar" "no highlight banner over the sidebar's first row"
xdotool mousemove 267 82 click 1
wait_colour 02-banner-closed "$banner_x" "$banner_y" = "$sidebar" "the banner's close button left it there"
leave_and_close
app_ended_within 10 || { kill "$app_pid"; app_pid=; }

# Second launch: still closed.
launch_library second
sleep 2
screenshot "$out/03-second-launch.png"
[ "$(colour_at "$out/03-second-launch.png" "$banner_x" "$banner_y")" = "$sidebar" ] || fail "a closed highlight came back on the next launch"
leave_and_close
app_ended_within 10 || { kill "$app_pid"; app_pid=; }

# A drawing in a narrow window: the settings become a stack over the whole window.
open_drawing "$app" "$docs" Narrow.lmz 400x600
dismiss_first_bubble
window=$(xdotool search --onlyvisible --name Narrow.lmz | head -1)
settle_after 04-narrow-canvas xdotool windowsize "$window" 500 760 || fail "the window did not narrow"
# The info list's ground below its rows, where the canvas was.
xdotool key ctrl+comma
wait_colour 05-settings-stack 250 700 = "$sidebar" "Ctrl+, showed no settings stack over the narrow window"
screen_still 05-settings-stack  # the stack slides in
# Its first row, General (20 points under the 44-point bar), pushes the preferences:
# their first section's title row takes the place of the list's ground at the foot.
xdotool mousemove 250 91 click 1
wait_colour 06-preferences 250 700 != "$sidebar" "the General row pushed nothing"
xdotool key Escape
wait_colour 07-back-to-list 250 700 = "$sidebar" "Escape did not go back to the info list"
xdotool key Escape
wait_colour 08-closed 250 700 != "$sidebar" "Escape at the info list did not close the settings"
leave_and_close
echo "OK: the highlight banner closed for good; the narrow settings stacked, pushed, went back and closed (screenshots in $out)"
