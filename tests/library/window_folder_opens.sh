#!/usr/bin/env bash
# Opening a folder from the carousel in the real window under Xvfb: Sketches (a red
# cover, six drawings; the other folders keep the plain blue) is paged to the centre
# and Return opens it. The drawings spread
# out of the cover while the cover lands on the files screen's header cover; screenshots
# are taken as fast as the screen allows while it moves, then once it holds still, where
# the red header cover stands beside the sidebar. Escape closes the folder back into
# its cover, centred again. Each step leaves a screenshot in OUT.
set -u
app=$1 docs=$2
tests_main="$(dirname "$0")/../main"
source "$tests_main/library_window_support.sh"
library_window_setup "$3"
convert -size 8x8 "xc:#c02828" "$sketches/.folder-hex-c02828.png" || fail "cannot give Sketches a cover"
convert -size 320x240 "gradient:hsl(40,60%,85%)-hsl(100,60%,75%)" "$out/pictures/p.png"
"$docs" import "$out/pictures/p.png" >/dev/null || fail "cannot make a drawing"
copy_numbered "$out/pictures/p.lmz" "$sketches" 6 || fail "cannot copy the drawings"

launch_library "$app" 01-launch
sleep 1

# The carousel's centred cover (485-840 x 252-519 beside the sidebar) at 520, 300.
red_cover_at() {
  local c r g b
  c=$(ground_at "$out/$1.png" "$2" "$3")
  r=${c%%,*} b=${c##*,} g=${c#*,} g=${g%,*}
  [ "$r" -gt 150 ] && [ "$g" -lt 90 ] && [ "$b" -lt 90 ]
}
sketches_centred() { carousel_shown "$1" && red_cover_at "$1" 520 300; }
# The header cover of the files screen beside the open sidebar: x 320-501, y 367-480.
header_shown() { files_shown "$1" && red_cover_at "$1" 330 400 && red_cover_at "$1" 490 400; }

back_to_carousel 02-carousel
xdotool mousemove 1000 740
for _try in 1 2 3 4; do
  sketches_centred 02-carousel && break
  settle_after 02-carousel xdotool key Right || fail "Right did not move the carousel"
done
sketches_centred 02-carousel || fail "Right did not bring Sketches to the centre"

# Return, and pictures of the way.
xdotool key Return
for n in 1 2 3 4; do shot "03-opening-$n"; done
until_shown 04-opened 20 header_shown 04-opened || fail "the folder did not open onto its header cover"
screen_still 04-opened
header_shown 04-opened || fail "the opened folder does not show its red header cover beside the sidebar"

# Escape: the folder closes back into its cover, centred.
xdotool key Escape
for n in 1 2 3 4; do shot "05-closing-$n"; done
until_shown 06-closed 20 sketches_centred 06-closed || fail "Escape did not close the folder back onto its cover"
screen_still 06-closed

leave_and_close
app_ended_within 10 || fail "the app did not end"
echo "OK: Return opened Sketches onto its header cover and Escape closed it back into its centred cover (screenshots in $out)"
