#!/usr/bin/env bash
# The pen's settings in the app under Xvfb: a stroke with the pen as it comes, then its
# settings screen from the tool bar's Settings button (its live stroke preview and round
# sample grow with the size), size dragged up and opacity down, a second stroke; Ctrl+W saves and closes. A second launch paints a third stroke with
# the pen it loads. The saved layer (Python's zipfile, ImageMagick) shows the second and
# third strokes alike and wider than the first; the object store (Python's sqlite3)
# holds the pen's values, and the panel shows them again after the restart. Then the sliders
# pop-up from a long press on the pen: its live preview's stroke grows with its size
# slider. Screenshots stay in the out folder.
set -u
app=$1 docs=$2
source "$(dirname "$0")/../main/window_support.sh"
window_setup "$3"
open_drawing "$app" "$docs" Pen.lmz 640x480
dismiss_first_bubble

shot() { screenshot "$out/$1.png"; }
drag() { pointer_drag "$@"; sleep 0.5; }  # x0 y0 x1 y1
# The darkest grey (0-255) in a box of the screen: the settings panel is dark.
darkest() { convert "$out/$1.png" -crop "$2" +repage -colorspace gray -format "%[fx:int(255*minima)]" info:; }
# Takes screenshot NAME until the panel's leading edge is dark (all in), or its middle
# light (gone), for up to 20 s.
wait_panel() {
  local name=$1 want=$2 deadline=$((SECONDS + $(scaled 20)))
  while :; do
    shot "$name"
    if [ "$want" = in ]; then [ "$(darkest "$name" 6x40+694+420)" -lt 60 ] && return 0
    else [ "$(darkest "$name" 60x40+880+400)" -ge 60 ] && return 0; fi
    [ "$SECONDS" -ge "$deadline" ] && fail "the settings panel never went $want"
    sleep 0.2
  done
}

# The tool bar: 14 buttons of 50 points in a 716-point column centred in 768 points;
# Settings is the thirteenth.
drag 250 280 550 280
shot default-stroke
xdotool mousemove 30 659 click 1
wait_panel settings-before in
# The panel slides in from the right edge: the sample is measured once it has stopped.
screen_still settings-before
# The panel at the right edge, the sample under its title: Size's slider at y 293, Opacity's at 340, from x 718 to
# 986. Size goes up to about four fifths, opacity down to about a half.
# The size knob shows near the end of its track, not where it started; the opacity knob
# at the middle of its track, not at its end.
size_raised() { [ "$(darkest "$1" 12x8+932+289)" -lt 100 ] && [ "$(darkest "$1" 8x8+762+289)" -gt 150 ]; }
opacity_halved() { [ "$(darkest "$1" 12x8+846+336)" -lt 100 ] && [ "$(darkest "$1" 8x8+982+336)" -gt 150 ]; }
# Waits up to 15 s for the panel's screenshot NAME to pass CHECK.
shows() {
  local check=$1 name=$2 deadline=$((SECONDS + $(scaled 15)))
  until shot "$name"; "$check" "$name"; do
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.3
  done
}
shows_halved() { shows opacity_halved "$1"; }
# A drag that a loaded machine took as something else is made again, as a person would.
drag 766 293 940 293
shows size_raised size-changed || { drag 766 293 940 293; shows size_raised size-changed; } ||
  fail "the size slider did not follow the drag"
drag 986 340 852 340
shows_halved settings-changed || { drag 986 340 852 340; shows_halved settings-changed; } ||
  fail "the opacity slider did not follow the drag"
# The previews under the title follow: the larger pen marks more of the round sample's
# light plate (on the right) and lays a wider stroke across the live preview (on the left).
ink() { convert "$out/$1.png" -crop "$2" +repage -fx "(r < 0.85) ? 1 : 0" -format "%[fx:int(mean*w*h+0.5)]" info:; }
sample_ink() { ink "$1" 100x100+891+112; }
stroke_ink() { ink "$1" 160x90+715+117; }
[ "$(sample_ink settings-changed)" -gt $(($(sample_ink settings-before) + 10)) ] ||
  fail "the sample did not follow the size ($(sample_ink settings-before), then $(sample_ink settings-changed))"
[ "$(stroke_ink settings-before)" -gt 100 ] || fail "no stroke in the live preview ($(stroke_ink settings-before))"
[ "$(stroke_ink settings-changed)" -gt $(($(stroke_ink settings-before) * 3 / 2)) ] ||
  fail "the live preview did not follow the size ($(stroke_ink settings-before), then $(stroke_ink settings-changed))"
xdotool mousemove 971 87 click 1
wait_panel settings-closed out
drag 250 420 550 420
shot changed-stroke
leave_and_close
app_ended_within 10 || fail "the app did not end after its window closed"

# The store holds the pen's size and opacity as set.
store=$(find "$out/home" -name Lumigra.sqlite | head -1)
[ -n "$store" ] || fail "no object store"
read -r size opacity < <(python3 - "$store" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
rows = db.execute('select identifier, value from Setting where settingSet like "xmls/pen.%"').fetchall()
values = dict(rows)
print(values.get("size", -1), values.get("opacity", -1))
PY
)
echo "stored size $size opacity $opacity"
python3 -c "import sys; s, o = map(float, sys.argv[1:]); sys.exit(0 if 0.6 < s < 0.95 and 0.3 < o < 0.7 else 1)" "$size" "$opacity" ||
  fail "the store does not hold the pen's new size and opacity ($size, $opacity)"
# The second launch takes the saved drawing as its fixture: the first one's is kept.
cp "$out/fixture.lmz" "$out/original.lmz"

# Second launch: the pen comes back with its settings.
launch_drawing "$app"
dismiss_first_bubble 5
xdotool mousemove 30 659 click 1
wait_panel settings-after-restart in
# Its panel shows them. A loaded machine may draw the panel's values a few frames after
# the panel itself.
shows_halved settings-after-restart || fail "the restarted pen's panel does not show the set opacity"
xdotool mousemove 971 87 click 1
wait_panel settings-closed-again out
drag 250 560 550 560
shot restarted-stroke

# The sliders pop-up, as a long press on the pen's case button opens it: beside the bar,
# the pen's name over its blending, the live stroke preview on a light plate (x 73 to 313,
# y 256 to 540) framed by the opacity slider down the right and the size slider along the
# bottom (its track from x 77 to 301 at y 585). Size down to its least and up to its most:
# the preview's stroke grows with it. (After the restarted stroke: the saved layer and
# the sizes compared above stay as they were.)
plate_light() { [ "$(brightness "$out/$1.png" 200x60+93+270)" -gt 200 ]; }
long_press_pen() { xdotool mousemove 30 59 sleep 0.2 mousedown 1 sleep 1.2 mouseup 1; }
long_press_pen
shows plate_light sliders-popup || fail "a long press on the pen's button opened no sliders pop-up"
screen_still sliders-popup
# The size knob: the middle of the darkest run along its track.
knob_x() {
  convert "$out/$1.png" -crop 224x1+77+585 +repage -colorspace gray -depth 8 txt:- |
    awk -F'[,: ()]+' 'NR > 1 { v[$1] = $3 + 0; if (least == "" || $3 + 0 < least) least = $3 + 0 }
                      END { for (x in v) if (v[x] <= least + 20) { sum += x; n++ }; print 77 + int(sum / n) }'
}
popup_ink() { ink "$1" 240x284+73+256; }
drag "$(knob_x sliders-popup)" 585 60 585
screen_still sliders-small
drag "$(knob_x sliders-small)" 585 320 585
# The stroke follows the size: at its most it marks the plate far more than at its least.
grown() { [ "$(popup_ink "$1")" -gt $(($(popup_ink sliders-small) * 2)) ]; }
shows grown sliders-large ||
  fail "the sliders pop-up's preview did not grow with the size ($(popup_ink sliders-small), then $(popup_ink sliders-large))"
[ "$(knob_x sliders-large)" -gt 280 ] && [ "$(knob_x sliders-small)" -lt 100 ] ||
  fail "the size knob did not follow the drags ($(knob_x sliders-small), then $(knob_x sliders-large))"
echo "sliders pop-up: the preview's ink $(popup_ink sliders-small) at the least size, $(popup_ink sliders-large) at the most"
# A second long press closes it: the canvas shows there again.
long_press_pen
plate_gone() { ! plate_light "$1"; }
shows plate_gone sliders-closed || fail "a second long press did not close the sliders pop-up"
leave_and_close
app_ended_within 10 || fail "the app did not end after its second window closed"

current_layer_png "$out/original.lmz" "$out/fixture-layer.png" || fail "cannot read the fixture"
current_layer_png "$drawing" "$out/saved-layer.png" || fail "cannot read the saved drawing"
# Each stroke crosses paper column 250 (window x 400; the paper fills the window at 1.6x)
# near paper rows 175, 262 and 350: its width there (rows that changed against the
# fixture) and how strongly they changed.
read -r w1 s1 w2 s2 w3 s3 < <(
  paste -d' ' <(convert "$out/saved-layer.png" -crop 1x480+250+0 +repage -depth 8 txt:- | tail -n +2 | cut -d' ' -f2) \
              <(convert "$out/fixture-layer.png" -crop 1x480+250+0 +repage -depth 8 txt:- | tail -n +2 | cut -d' ' -f2) |
  awk '{ split($1, a, /[(),]/); split($2, b, /[(),]/); d = 0
         for (i = 2; i <= 5; i++) d += (a[i] > b[i] ? a[i] - b[i] : b[i] - a[i])
         row = NR - 1
         for (k = 1; k <= 3; k++) { centre = k == 1 ? 175 : k == 2 ? 262 : 350
           if (row > centre - 40 && row < centre + 40 && d > 24) { n[k]++; m[k] += d } } }
       END { for (k = 1; k <= 3; k++) printf "%d %d ", n[k], n[k] ? m[k] / n[k] : 0; print "" }')
echo "default stroke: $w1 rows (mean change $s1); changed: $w2 ($s2); after restart: $w3 ($s3)"
[ "$w1" -ge 1 ] && [ "$w2" -ge 1 ] && [ "$w3" -ge 1 ] || fail "a stroke is missing from the saved layer"
[ "$w2" -ge $((w1 * 3 / 2)) ] || fail "the larger size did not widen the stroke ($w1 -> $w2 rows)"
# After the restart the pen paints as it did with the changed settings, not as it came.
[ "$w3" -ge $((w2 * 3 / 4)) ] && [ "$w3" -le $((w2 * 5 / 4 + 1)) ] || fail "the restarted pen's width $w3 is not the set one ($w2)"
echo "OK: the pen keeps its size and opacity across a restart (screenshots in $out)"
