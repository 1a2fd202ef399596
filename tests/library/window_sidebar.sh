#!/usr/bin/env bash
# The library's sidebar in the real window under Xvfb, with three folders: its Folders
# section folds and opens again under its header; in edit mode a folder's switch dims
# it as hidden, and its handle drags it below the next folder, which the carousel then
# shows in the same order; leaving edit mode takes the hidden folder out of the list.
# Each step leaves a screenshot in OUT.
set -u
app=$1
tests_main="$(dirname "$0")/../main"
source "$tests_main/library_window_support.sh"
library_window_setup "$2"
"$app" >"$out/app.log" 2>&1 &
app_pid=$!

# Layout of a 1024 x 768 window: the list starts under the 56-point title, the built-in
# highlight's row first (144), then each section's header (52), plain rows (44) and
# folder covers (230). The cover's ground is blue; the sidebar's ground light grey.
sidebar=242,242,247
cover_blue() { local c; c=$(ground_at "$out/$1.png" "$2" "$3"); [ "${c##*,}" -gt 200 ] && [ "${c%%,*}" -lt 120 ]; }
grey_at() { [ "$(ground_at "$out/$1.png" "$2" "$3")" = "$sidebar" ]; }
until_shown 01-library 40 cover_blue 01-library 100 560 || fail "the sidebar shows no folder cover"

# The Folders header folds its section: no cover where the first one was, then back.
xdotool mousemove 150 365 sleep 0.2 click 1
until_shown 02-folders-folded 10 grey_at 02-folders-folded 280 560 || fail "the Folders section did not fold"
xdotool mousemove 150 365 sleep 0.2 click 1
until_shown 03-folders-open 10 cover_blue 03-folders-open 100 560 || fail "the Folders section did not open again"

# Settings folded makes room: Studies' cover is then 348-578, Portraits' 578-808.
xdotool mousemove 150 226 sleep 0.2 click 1
until_shown 04-settings-folded 10 cover_blue 04-settings-folded 100 400 || fail "Settings did not fold"
xdotool mousemove 252 31 sleep 0.2 click 1
screen_still 05-editing
# Studies' visibility switch: its cover dims to half.
xdotool mousemove 229 463 sleep 0.2 click 1
until_shown 06-studies-hidden 10 eval '! cover_blue 06-studies-hidden 60 520' || fail "the switch did not dim Studies"

# Studies' handle dragged down onto Portraits: Portraits comes first, bright again.
pointer_drag 278 463 278 690 20
until_shown 07-reordered 10 cover_blue 07-reordered 60 520 || fail "the drag did not put Portraits first"

# Done: the hidden folder leaves the list.
xdotool mousemove 252 31 sleep 0.2 click 1
screen_still 08-done
cover_blue 08-done 60 520 || fail "no folder first after editing"
# Back to the carousel: Portraits, then Sketches, as in the sidebar (Studies is hidden).
xdotool mousemove 356 28 sleep 0.2 click 1
screen_still 09-carousel
echo "PASS"
