#!/usr/bin/env bash
# A tutorial plays in a fresh install, in the real window under Xvfb: the library's
# "Online Help" opens the help screen, "Browse the tutorials" the tutorials page, and the
# first card's play button fetches its video from the app's own community store (the
# card says it is loading meanwhile) and plays it, zoomed out of the card, with its
# sound (on OpenAL's null device). The player's log says how far the pictures and the
# sound got. Each step leaves a screenshot in OUT.
set -u
app=$1
source "$(dirname "$0")/window_support.sh"
window_setup "$2"

# logged TEXT [SECONDS]: waits up to SECONDS (20) for the app's log to hold TEXT.
logged() {
  local deadline=$((SECONDS + $(scaled ${2:-20})))
  until grep -q "$1" "$out/app.log"; do
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.2
  done
}

"$app" >"$out/app.log" 2>&1 &
app_pid=$!
# The library's sidebar (its light grey) shows once the start screen has gone.
deadline=$((SECONDS + $(scaled 40)))
until [ "$(ground_at "$out/library.png" 295 560 2>/dev/null)" = "242,242,247" ] || [ "$SECONDS" -ge "$deadline" ]; do
  screenshot "$out/library.png" 2>/dev/null
  sleep 0.3
done
[ "$(ground_at "$out/library.png" 295 560)" = "242,242,247" ] || fail "the library never showed"
screen_still library

# The sidebar's "Online Help" row, then the help screen's "Browse the tutorials".
# The sidebar scrolled from its top by nine wheel steps of 60 points: with the one
# folder of a fresh install, Online Help is then at 97,464.
xdotool mousemove 150 400 $(printf 'click 4 %.0s' $(seq 40)) sleep 0.5 $(printf 'click 5 sleep 0.05 %.0s' $(seq 8)) sleep 1
tap_and_settle 97 464 help || fail "Online Help opened nothing"
tap_and_settle 512 732 tutorials || fail "Browse the tutorials opened nothing"
# The first card's play button, in the middle of the centred card.
xdotool mousemove 512 384 sleep 0.2 click 1
screenshot "$out/play-tapped.png"
logged "video playing:" || fail "no video played (the card's fetch found nothing)"
grep -q "video playing:.* with sound" "$out/app.log" || fail "the tutorial played without its sound"
screen_still playing 3
# Two seconds of clip: the player stops on its last frame, then Escape closes it.
sleep "$(scaled 3)"
screenshot "$out/played.png"
xdotool key Escape
logged "video closed:" 10 || fail "Escape did not close the player"
screen_still closed
line=$(grep "video closed:" "$out/app.log" | tail -1)
echo "$line"
frame=$(sed 's/.*frame \([0-9]*\),.*/\1/' <<<"$line")
sound=$(sed 's/.*sound at \([0-9.]*\) s.*/\1/' <<<"$line")
[ "$frame" -ge 20 ] || fail "the pictures stopped at frame $frame of 24"
awk -v s="$sound" 'BEGIN { exit !(s > 1.0) }' || fail "the sound got only to $sound s"
# The page's playable link goes with the page.
xdotool key Escape
screen_still page-closed
echo "PASS"
