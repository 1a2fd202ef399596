#!/usr/bin/env bash
# Opens a drawing in the app under Xvfb, opens the layers panel from the dock, scrolls
# to its guides row and opens the guides panel: each pattern row shows its preview, whose
# lines stand out in the guides colour from the row's white (ImageMagick reads the
# screenshot). The screenshots are kept in the output folder for a person to look at.
set -u
app=$1 docs=$2
source "$(dirname "$0")/window_support.sh"
window_setup "$3"
open_drawing "$app" "$docs" Guides.lmz 640x480
dismiss_first_bubble

settle_after layers xdotool mousemove 989 251 sleep 0.2 click 1 || fail "the dock's layers button opened nothing"
# The guides row sits under the layers, above the paper's row: the panel scrolls to its
# end (and springs back there from past it), which puts the row at y 395.
settle_after scrolled xdotool mousemove 839 500 click --repeat 15 --delay 50 5 || fail "the layers panel did not scroll"
settle_after guides-panel xdotool mousemove 800 395 sleep 0.2 click 1 || fail "the guides row opened no panel"
# The rows of Slant 45, Slant 55 and Squares, in the middle of the window: pixels of a
# clear blue (the guides colour), away from the row titles.
for row in 380 470 540; do
  blue=$(convert "$out/guides-panel.png" -crop "120x40+350+$row" +repage -depth 8 txt:- |
         /usr/bin/python3 -c '
import re, sys
n = 0
for line in sys.stdin:
    m = re.search(r"\((\d+),(\d+),(\d+)", line)
    if m and not line.startswith("#"):
        r, g, b = map(int, m.groups())
        n += b - r > 70
print(n)')
  echo "row at y $row: $blue blue pixels"
  [ "$blue" -gt 40 ] || fail "the guides preview at y $row shows no lines that stand out (see $out/guides-panel.png)"
done
echo "OK: the guides previews show their lines (screenshots in $out)"
