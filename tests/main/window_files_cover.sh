#!/usr/bin/env bash
# The folder's cover at the head of the files screen in the real window under Xvfb: a
# plain launch lands in the library, whose sidebar opens the Sketches folder (its
# appearance a custom blue) beside it. The cover shows under the bar at the screen's
# leading side, whole beside the sidebar, with the drawings beside it; the sidebar's
# close button puts the sidebar away and the cover slides 150 points out after it; the
# files screen's "»" brings the sidebar back and the cover slides back in. The bar's
# Info opens the information panel at the window's leading edge. The screenshots are
# kept in OUT for a person to look at.
set -u
app=$1 docs=$2
source "$(dirname "$0")/library_window_support.sh"
library_window_setup "$3"
# The folder's appearance: the custom colour 3366cc, the file's picture that colour.
convert -size 1x1 "xc:#3366cc" "$sketches/.folder-hex-3366cc.png" || fail "cannot colour the folder"
convert -size 320x240 "gradient:hsl(40,60%,85%)-hsl(100,60%,75%)" "$out/pictures/p.png"
"$docs" import "$out/pictures/p.png" >/dev/null || fail "cannot make a drawing"
copy_numbered "$out/pictures/p.lmz" "$sketches" 6 || fail "cannot copy the drawings"

# blue_at SHOT X Y: whether the pixel is the folder's blue (#3366cc, give or take).
blue_at() {
  local rgb r g b
  rgb=$(ground_at "$out/$1.png" "$2" "$3")
  IFS=, read -r r g b <<<"$rgb"
  [ $((r - 51)) -ge -20 ] && [ $((r - 51)) -le 20 ] && [ $((g - 102)) -ge -20 ] && [ $((g - 102)) -le 20 ] &&
    [ $((b - 204)) -ge -20 ] && [ $((b - 204)) -le 20 ]
}
# The cover beside the open sidebar (the files screen 724 wide from x 300): 181 x 136,
# 20 points from the sidebar, centred in the 712 points under the bar: x 320-501, its
# front y 367-480 (the title band from 440).
cover_in() { blue_at "$1" 330 400 && blue_at "$1" 490 400 && ! blue_at "$1" 310 400 && ! blue_at "$1" 512 400; }
# Without the sidebar (the screen the whole 1024): 256 x 193 from x 170, 150 further out.
cover_out() { blue_at "$1" 180 400 && blue_at "$1" 415 400 && ! blue_at "$1" 160 400 && ! blue_at "$1" 440 400; }

launch_library "$app" 01-library
open_sketches 02-files
until_shown 02-files 20 cover_in 02-files || fail "no cover beside the sidebar (see $out/02-files.png)"
[ "$(ground_at "$out/02-files.png" 290 400)" = "242,242,247" ] || fail "the cover spills over the sidebar"

# The sidebar's close button: the cover slides out after it.
xdotool mousemove 28 32 sleep 0.2 click 1
until_shown 03-sidebar-closed 20 cover_out 03-sidebar-closed ||
  fail "the cover did not slide out with the sidebar closed (see $out/03-sidebar-closed.png)"
screen_still 03-sidebar-closed

# The files screen's "»", first in its bar: the sidebar comes back and the cover slides in.
xdotool mousemove 28 28 sleep 0.2 click 1
until_shown 04-sidebar-open 20 cover_in 04-sidebar-open ||
  fail "the cover did not slide back in beside the sidebar (see $out/04-sidebar-open.png)"
screen_still 04-sidebar-open

# The bar's Info: the app's information as a panel from the window's leading edge, over
# the sidebar, the drawings still in sight beside it.
tap_and_settle 618 28 05-info || fail "Info showed nothing (see $out/05-info.png)"
[ "$(ground_at "$out/05-info.png" 150 600)" != "$(ground_at "$out/04-sidebar-open.png" 150 600)" ] ||
  fail "no information panel over the sidebar (see $out/05-info.png)"
[ "$(ground_at "$out/05-info.png" 700 250)" = "$(ground_at "$out/04-sidebar-open.png" 700 250)" ] ||
  fail "the panel covers the drawings (see $out/05-info.png)"
echo "PASS: the cover under the bar, whole beside the sidebar, and out by 150 points without it; Info opens the information panel"
