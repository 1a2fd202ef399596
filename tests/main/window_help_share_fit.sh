#!/usr/bin/env bash
# The ways out of presented screens and the fit on open, in the real window under Xvfb,
# as a user walks them: a small (300 x 200), a default (a new drawing, on the default
# paper) and a large (4096 x 4096) drawing each open wholly in sight and as large as
# the 1024 x 768 window allows; the share sheet (F10, Share) is a panel under the menu
# button with a Cancel button, and Cancel, Escape and a click beside it each close it;
# in the library, the sidebar's Online Help has a Close button, Escape and the button
# close it, and it follows the window when the window grows. Each step leaves a
# screenshot in the output folder.
set -u
app=$1 docs=$2
source "$(dirname "$0")/window_support.sh"
window_setup "$3"

# How much a box of a screenshot varies (0 flat, larger for the drawing's gradient and
# stripes).
busy() { convert "$1" -crop "$2" +repage -colorspace gray -format "%[fx:int(1000*standard_deviation)]" info:; }
# act NAME ACTION...: runs the action and keeps the screen, once it has changed and held
# still, as NAME.png; fails when nothing changed within 20 s.
act() {
  local name=$1
  shift
  settle_after "$name" "$@" || fail "$name: nothing changed on screen"
}
# same_as NAME REFERENCE [BOX]: the screen NAME shows what REFERENCE showed in BOX (the
# whole screen when none is given), give or take a text cursor's worth of pixels.
# (Through files: ImageMagick's policy refuses to read a pipe such as /dev/fd/63.)
same_as() {
  local box=${3:-1280x900+0+0}
  convert "$out/$1.png" -crop "$box" +repage "$out/same-a.png"
  convert "$out/$2.png" -crop "$box" +repage "$out/same-b.png"
  [ "$(compare -metric AE -fuzz 5% "$out/same-a.png" "$out/same-b.png" null: 2>&1 | cut -d' ' -f1 | cut -d. -f1)" -lt 400 ]
}
# Where the share sheet and the menu bar show, away from where the pointer rests.
sheet_box=700x520+324+0
rest_pointer() { xdotool mousemove 500 760; }

# --- Each drawing opens fitted to the 1024 x 768 window. Fitted to the 1280 x 900 screen
# instead, each would reach past the window's edges.
# paper_box SHOT FLIP LIMIT: "width height x y" of the box in the window holding every
# pixel whose red, green and blue each lie above LIMIT percent once the channels named in
# FLIP (none, or such as GB) are turned to their complement: "GB 70" is the picture's red
# (red above 70 %, green and blue below 30 %). Channel by channel rather than through an
# expression per pixel, which takes seconds on a loaded machine.
paper_box() {
  local flip=()
  [ -n "$2" ] && flip=(-channel "$2" -negate)
  convert "$1" -crop 964x768+60+0 +repage "${flip[@]}" -channel RGB -threshold "$3%" +channel \
          -separate -evaluate-sequence min -bordercolor black -border 1 \
          -trim -format "%w %h %[fx:page.x+59] %[fx:page.y-1]" info:
}
# fitted NAME BOX WIDTH HEIGHT: the box is a paper of WIDTH x HEIGHT fitted to the window:
# as large as the window allows, centred (give or take the paper's soft edge). The tool
# bar covers the window's left 60 points, so a paper reaching under it shows from there.
fitted() {
  local w h x y
  read -r w h x y <<<"$2"
  awk -v w="$w" -v h="$h" -v x="$x" -v y="$y" -v pw="$3" -v ph="$4" 'BEGIN {
        s = 1024 / pw < 768 / ph ? 1024 / pw : 768 / ph; ew = pw * s; eh = ph * s
        ex = (1024 - ew) / 2; ey = (768 - eh) / 2
        if (ex < 60) { ew -= 60 - ex; ex = 60 }
        ok = (w - ew) ^ 2 < 36 && (h - eh) ^ 2 < 36 && (x - ex) ^ 2 < 36 && (y - ey) ^ 2 < 36
        exit !ok }' || fail "$1: the paper shows as ${w}x${h} at $x,$y, not as $3 x $4 fitted to the window"
}
for size in 300x200 4096x4096; do
  mkdir -p "$out/pictures"
  convert -size "$size" xc:"rgb(230,20,20)" "$out/pictures/Red $size.png"
  open_picture "$app" "$docs" "$out/pictures/Red $size.png" "Red $size.lmz"
  dismiss_first_bubble 5
  rest_pointer
  screen_still "01-fit-$size"
  fitted "01-fit-$size" "$(paper_box "$out/01-fit-$size.png" GB 70)" "${size%x*}" "${size#*x}"
  leave_and_close
  app_ended_within 10 || fail "the app did not end"
done
# A new drawing, on the paper a new drawing gets: 2732 x 2048, white with a fine grain.
"$app" --new >"$out/app.log" 2>&1 &
app_pid=$!
bubbles_dismissed=0 bubbles_none_due=0
xdotool search --sync --onlyvisible --name "lmz" >/dev/null 2>&1 || fail "--new opened no drawing"
dismiss_first_bubble
rest_pointer
screen_still 01-fit-new
fitted 01-fit-new "$(paper_box "$out/01-fit-new.png" "" 96)" 2732 2048
leave_and_close
app_ended_within 10 || fail "the app did not end"

# The share sheet is walked over a wide drawing: 1024 x 384 from y 192 to 576.
open_drawing "$app" "$docs" Wide.lmz 400x150
dismiss_first_bubble
rest_pointer
screen_still 01-opened
for y in 160 600; do
  [ "$(busy "$out/01-opened.png" "200x8+300+$((y - 4))")" -lt 5 ] || fail "the drawing reaches y $y: it is not fitted to the window"
done
for y in 230 384 540; do
  [ "$(busy "$out/01-opened.png" "600x8+200+$((y - 4))")" -ge 5 ] || fail "no drawing at y $y"
done

# --- The share sheet: F10 shows the menu bar, its Share button (at 594,24) the sheet,
# which hangs under the dock's menu button.
open_sheet() {
  act "$1-bar" xdotool key F10
  act "$1" xdotool mousemove 594 24 sleep 0.2 click 1
  # A panel, not the whole window: the drawing is still in sight beside it.
  [ "$(busy "$out/$1.png" "200x8+100+380")" -ge 5 ] || fail "$1: the sheet covers the drawing"
  # The sheet is white; its Cancel button is its last row.
  sheet_bottom=$(convert "$out/$1.png" -crop 1x640+856+80 +repage -depth 8 txt:- |
                 awk -F'[ :,]+' '/#FFFFFF/ { y = $2 } END { print y + 80 }')
  [ "$sheet_bottom" -gt 200 ] && [ "$sheet_bottom" -lt 740 ] || fail "$1: no sheet under the menu button (bottom $sheet_bottom)"
}
open_sheet 02-share-sheet
act 03-cancelled xdotool mousemove 856 $((sheet_bottom - 22)) sleep 0.2 click 1 mousemove 500 760
same_as 03-cancelled 01-opened "$sheet_box" || fail "Cancel left something on screen"

open_sheet 04-share-sheet-again
rest_pointer
act 05-escaped xdotool key Escape
same_as 05-escaped 01-opened "$sheet_box" || fail "Escape left something on screen"

open_sheet 06-share-sheet-third
act 07-clicked-beside xdotool mousemove 150 690 sleep 0.2 click 1 mousemove 500 760
same_as 07-clicked-beside 01-opened "$sheet_box" || fail "a click beside the sheet left something on screen"
leave_and_close
app_ended_within 10 || fail "the app did not end"
app_pid=

# --- Online Help in the library: a plain launch ends in the library, whose sidebar has
# the Online Help row at 97,464 once scrolled nine wheel steps (one folder above it).
"$app" >"$out/app.log" 2>&1 &
app_pid=$!
xdotool search --sync --onlyvisible --name "Lumigra" >/dev/null 2>&1 || fail "no window"
deadline=$((SECONDS + 40))
until [ "$(ground_at "$out/08-library.png" 295 600 2>/dev/null)" = "242,242,247" ] || [ "$SECONDS" -ge "$deadline" ]; do
  screenshot "$out/08-library.png" 2>/dev/null
  sleep 0.3
done
[ "$(ground_at "$out/08-library.png" 295 600)" = "242,242,247" ] || fail "a plain launch did not end in the library"
screen_still 08-library
# The sidebar scrolled to Online Help, and the library as it then looks kept to compare.
xdotool mousemove 150 400 $(printf 'click 4 %.0s' $(seq 40)) sleep 0.5 $(printf 'click 5 sleep 0.05 %.0s' $(seq 8)) sleep 1
screen_still 08-library
# The help covers the window, its Close button at the top left.
open_help() {
  act "$1" xdotool mousemove 97 464 sleep 0.2 click 1
  [ "$(ground_at "$out/$1.png" 900 600)" = "242,242,247" ] || fail "$1: the help does not cover the window"
}
open_help 09-help
act 10-help-closed xdotool mousemove 50 26 sleep 0.2 click 1
same_as 10-help-closed 08-library || fail "the Close button did not bring the library back"

open_help 11-help-again
act 12-help-escaped xdotool key Escape
same_as 12-help-escaped 08-library || fail "Escape did not bring the library back"

# The help follows the window: grown to 1200 x 860, the help fills it to the new corner.
open_help 13-help-third
window=$(xdotool search --onlyvisible --name "Lumigra" | head -1)
act 14-help-grown xdotool windowsize "$window" 1200 860
[ "$(ground_at "$out/14-help-grown.png" 1190 850)" = "242,242,247" ] || fail "the help does not fill the grown window"
act 15-help-closed-grown xdotool key Escape
leave_and_close
app_ended_within 10 || fail "the app did not end after Ctrl+W"
echo "OK: small, new and large drawings opened fitted; the share sheet closed by Cancel, Escape and a click beside it; the help closed by Close and Escape and following the window (screenshots in $out)"
