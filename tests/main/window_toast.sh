#!/usr/bin/env bash
# The toast in the real window under Xvfb: an undo with nothing to undo says "Nope" in a
# small box in the middle of the window, at 1024 x 768 and again with the window grown to
# 1920 x 1080: never a band across the window. The box is found as the run of pixels that
# turned dark against the screen before the key; each step leaves a screenshot.
set -u
app=$1 docs=$2
source "$(dirname "$0")/window_support.sh"
WINDOW_SCREEN=1920x1080x24 window_setup "$3"

# dark_run BEFORE AFTER Y WIDTH: the widest run of pixels on row Y (within the window's
# WIDTH) that turned dark, and where it starts ("width x"). The row runs through the box
# above its title, whose white letters would break the run.
dark_run() {
  /usr/bin/python3 - "$@" <<'PY'
import sys
from PIL import Image
before, after = Image.open(sys.argv[1]).convert("RGB"), Image.open(sys.argv[2]).convert("RGB")
y, width = int(sys.argv[3]), int(sys.argv[4])
best = (0, 0); run = 0
for x in range(width):
    b, a = before.getpixel((x, y)), after.getpixel((x, y))
    turned = sum(a) < 110 and sum(b) - sum(a) > 30
    run = run + 1 if turned else 0
    if run > best[0]: best = (run, x - run + 1)
print(best[0], best[1])
PY
}

# toast_at NAME WIDTH HEIGHT: Ctrl+Z with nothing to undo; the box is at most a few
# hundred points wide and centred in the window.
toast_at() {
  local name=$1 w=$2 h=$3 shown best=0 at=0 run x i try
  screenshot "$out/$name-before.png"
  # The toast fades out within 0.55 s of showing, and a loaded machine may take a
  # screenshot late: a burst is taken first and read afterwards, and a burst that caught
  # no box asks for the toast again (up to three times).
  for try in 1 2 3; do
    shown=$(grep -c "toast: Nope" "$out/app.log")
    xdotool key ctrl+z
    for i in $(seq 12); do screenshot "$out/$name-$try-$i.png"; done
    [ "$(grep -c "toast: Nope" "$out/app.log")" -gt "$shown" ] || fail "$name: the undo showed no toast"
    for i in $(seq 12); do
      read -r run x < <(dark_run "$out/$name-before.png" "$out/$name-$try-$i.png" $((h / 2 - 22)) "$w")
      [ "$run" -gt "$best" ] && { best=$run at=$x; cp "$out/$name-$try-$i.png" "$out/$name.png"; }
    done
    [ "$best" -gt 40 ] && break
    sleep 1  # let a toast still fading go before the next
  done
  [ "$best" -gt 40 ] || fail "$name: no toast box was caught on screen"
  [ "$best" -lt 300 ] || fail "$name: the toast is a band $best points wide across the $w-point window"
  awk -v w="$w" -v b="$best" -v x="$at" 'BEGIN { exit !((x + b / 2 - w / 2) ^ 2 < 16) }' ||
    fail "$name: the toast box ($best wide at $at) is not centred in the window"
}

open_drawing "$app" "$docs" Toast.lmz 640x480
dismiss_first_bubble
xdotool mousemove 500 760
screen_still start
toast_at toast-1024 1024 768

window=$(xdotool search --onlyvisible --name Toast.lmz | head -1)
settle_after grown xdotool windowsize "$window" 1920 1080 || fail "the window did not grow"
toast_at toast-1920 1920 1080

leave_and_close
app_ended_within 10 || fail "the app did not end after its window closed"
echo "PASS: the Nope toast is a small centred box at 1024 x 768 and 1920 x 1080 (screenshots in $out)"
