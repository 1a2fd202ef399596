#!/usr/bin/env bash
# The learning covers in the real window under Xvfb: Right pages the carousel past the
# folders to the tutorials' cover (its teal front, its title view above it), Return opens
# the tutorials page out of the cover, and Escape closes it back into the cover, which is
# centred again. Each step leaves a screenshot in OUT.
set -u
app=$1
tests_main="$(dirname "$0")/../main"
source "$tests_main/library_window_support.sh"
library_window_setup "$2"
launch_library "$app" 01-launch
sleep 1

# The tutorials' cover front, left of its picture, at 495, 400 of a window 1024 wide
# beside the sidebar: teal.
tutorials_centred() {
  local c r g b
  c=$(ground_at "$out/$1.png" 495 400)
  r=${c%%,*} b=${c##*,} g=${c#*,} g=${g%,*}
  [ "$r" -lt 80 ] && [ "$g" -gt 90 ] && [ "$b" -gt 110 ] && [ "$b" -lt 190 ]
}
# The tutorials page: its items' blue ground where the carousel's is dark grey.
page_shown() {
  local c r b
  c=$(ground_at "$out/$1.png" 960 100)
  r=${c%%,*} b=${c##*,}
  [ $((b - r)) -gt 60 ]
}

back_to_carousel 02-carousel
xdotool mousemove 1000 740

# The trash, the highlight and the three folders come first: at most eight covers away.
step=0
for _try in $(seq 9); do
  tutorials_centred "02-carousel" && break
  step=$((step + 1))
  settle_after 02-carousel xdotool key Right || fail "Right did not move the carousel"
  cp "$out/02-carousel.png" "$out/03-right-$step.png"
done
tutorials_centred 02-carousel || fail "Right never centred the tutorials' cover: $(ground_at "$out/02-carousel.png" 495 400)"
cp "$out/02-carousel.png" "$out/04-tutorials-centred.png"

xdotool key Return
until_shown 05-page 20 page_shown 05-page || fail "Return did not open the tutorials page"
screen_still 05-page

xdotool key Escape
until_shown 06-back 20 carousel_shown 06-back || fail "Escape did not close the tutorials page"
screen_still 06-back
tutorials_centred 06-back || fail "back from the page, the tutorials' cover is not centred: $(ground_at "$out/06-back.png" 495 400)"

leave_and_close
app_ended_within 10 || fail "the app did not end"
echo "OK: Right paged to the tutorials' cover, Return opened its page, Escape closed it back into the cover (screenshots in $out)"
