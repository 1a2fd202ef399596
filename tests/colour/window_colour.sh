#!/usr/bin/env bash
# Colour in the app under Xvfb: a long press on the mixer's colour opens the editor, its
# hex field takes a green that is added and painted; a tap on the active colour opens
# the colour bar, whose swatch is painted next; a long press on the green stroke picks it
# back, and it is painted once more. Closing saves; the saved layer (Python's zipfile,
# ImageMagick) holds the green and the bar's colour. Screenshots stay in the out folder.
set -u
app=$1 docs=$2
source "$(dirname "$0")/../main/window_support.sh"
window_setup "$3"
open_light_pattern "$app" "$docs" Colour.lmz

green="#2e7d32"
# A wider pen: the strokes' opaque cores are several pixels across, for the eyedropper's
# pick and the layer's reading.
for _ in $(seq 8); do xdotool key bracketright; sleep 0.1; done
shot() { screenshot "$out/$1.png"; }
# "r g b" (0-255) of a 5 x 5 box's mean of a screenshot.
screen_rgb() { convert "$1" -crop "5x5+$(($2 - 2))+$(($3 - 2))" +repage -resize 1x1! -depth 8 -format "%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]" info:; }
hex_of() { printf "#%02x%02x%02x" $1; }
rgb_of() { printf "%d %d %d" "0x${1:1:2}" "0x${1:3:2}" "0x${1:5:2}"; }
# Whether two "r g b" colours are within LIMIT of each other over their three channels.
near_within() { awk -v limit="$1" -v a="$2" -v b="$3" 'BEGIN { split(a, x, " "); split(b, y, " "); d = 0
                                         for (i = 1; i <= 3; i++) d += (x[i] > y[i] ? x[i] - y[i] : y[i] - x[i])
                                         exit !(d <= limit) }'; }
near() { near_within 30 "$1" "$2"; }
# until_shows NAME X Y [!]COLOUR: screenshots NAME until the screen at X,Y shows COLOUR
# ("r g b" or "#rrggbb"), or with "!" until it no longer does; fails after 25 s. The
# machine may be loaded: each step waits for what it needs to see, not for a time.
until_shows() {
  local name=$1 x=$2 y=$3 want=$4 negate=0 seen deadline=$((SECONDS + $(scaled 25)))
  [ "${want:0:1}" = "!" ] && { negate=1; want=${want:1}; }
  [ "${want:0:1}" = "#" ] && want=$(rgb_of "$want")
  while :; do
    shot "$name"
    seen=$(screen_rgb "$out/$name.png" "$x" "$y")
    if near "$seen" "$want"; then [ "$negate" = 0 ] && return 0; else [ "$negate" = 1 ] && return 0; fi
    [ "$SECONDS" -ge "$deadline" ] && fail "$name: the screen at $x,$y shows $seen (wanted ${4})"
    sleep 0.2
  done
}
# The pointer comes to rest before the click, and the press and release go together: on
# a loaded machine a frame may take long enough between them to make a tap a long press.
click() { xdotool mousemove "$1" "$2" sleep 0.3 click 1; }
# One xdotool for the whole drag: on a loaded machine, starting a program per step may
# take long enough for the press to read as a long press (the eyedropper).
drag() {  # x0 y0 x1 y1
  local steps=() i
  for i in $(seq 1 16); do steps+=(mousemove $(($1 + ($3 - $1) * i / 16)) $(($2 + ($4 - $2) * i / 16)) sleep 0.03); done
  xdotool mousemove "$1" "$2" mousedown 1 "${steps[@]}" mouseup 1
}

# The mixer stands at the bottom right of the 1024 x 768 canvas: colour 0, the mixing
# button, colour 1 (active). Its colour shows in the square's lower left, clear of the
# tick. The canvas's light ground, and a point of the editor's dark panel.
mixer="975 742" ground="225 225 225" panel="330 242"
shot start
# A long press on colour 1 opens the editor on its colour field.
xdotool mousemove 986 730 sleep 0.2 mousedown 1
until_shows editor-pressing $panel "34 34 34"
xdotool mouseup 1
# The editor's RGB page (the field gives way to the dark page), its hex field, then Add
# while the field is still being typed in.
click 480 606
until_shows editor-rgb 350 200 "34 34 34"
click 646 370
sleep 0.3
xdotool key ctrl+a
xdotool type --delay 40 "$green"
sleep 0.5
shot editor-hex
click 610 606
until_shows green-chosen $mixer "$green"
until_shows green-chosen $panel "$ground"
drag 200 200 500 200
until_shows green-painted 350 200 "$green"

# A tap on the active colour opens its bar along the right edge; its fifth swatch from
# the bottom is painted next. The bar has slid in once that swatch holds still.
click 986 730
until_shows bar 987 520 "!229 229 229"
previous=""
for _ in $(seq 50); do
  shot bar
  bar_colour=$(hex_of "$(screen_rgb "$out/bar.png" 987 520)")
  [ "$bar_colour" = "$previous" ] && break
  previous=$bar_colour
  sleep 0.2
done
[ "$bar_colour" != "$green" ] || fail "the bar's swatch is the green already"
click 987 520
until_shows bar-chosen $mixer "$bar_colour"
until_shows bar-chosen 987 520 "229 229 229"
drag 200 300 500 300
until_shows bar-painted 350 300 "$bar_colour"

# A long press picks the green back: the point picked (and the loupe) stands 40 points
# above the pointer, so the pointer rests under the green stroke; the loupe shows the
# green around its centre while the press lasts.
xdotool mousemove 350 240 sleep 0.2 mousedown 1
until_shows loupe 350 225 "$green"
xdotool mouseup 1
until_shows picked $mixer "$green"
until_shows picked 350 225 "!$green"
drag 200 400 500 400
until_shows painted 350 400 "$green"

leave_and_close
app_ended_within 10 || fail "the app did not end after its window closed"
current_layer_png "$drawing" "$out/saved-layer.png" || fail "cannot read the saved drawing"
current_layer_png "$out/fixture.lmz" "$out/fixture-layer.png" || fail "cannot read the fixture"
# The strokes crossing the layer's column 240 from the top (they run across window x
# 200-500), each as its commonest colour: the pixels that differ from the fixture's.
column="1x100000+240+0"
strokes=$(paste -d' ' <(convert "$out/saved-layer.png" -crop "$column" +repage -depth 8 txt:- | cut -d' ' -f2) \
                      <(convert "$out/fixture-layer.png" -crop "$column" +repage -depth 8 txt:- | cut -d' ' -f2) |
  awk 'function flush() { if (n) { best = ""; for (c in count) if (best == "" || count[c] > count[best]) best = c
                                   printf "%s ", best; delete count; n = 0 } }
       NR > 1 { split($1, a, /[(),]/); split($2, b, /[(),]/); d = 0
                for (i = 2; i <= 4; i++) d += (a[i] > b[i] ? a[i] - b[i] : b[i] - a[i])
                if (d > 24) { count[sprintf("#%02x%02x%02x", a[2], a[3], a[4])]++; n++ } else flush() }
       END { flush() }')
echo "strokes in the saved layer, top down: $strokes(the bar's colour: $bar_colour)"
# The picked-back green is the mean of a small block of the first stroke, whose dabs leave
# a pixel here and there a step off; painted again it may settle a step off too.
read -r first second third extra <<<"$strokes"
[ "$first" = "$green" ] && [ "$second" = "$bar_colour" ] && [ -n "${third:-}" ] && [ -z "${extra:-}" ] &&
  near_within 6 "$(rgb_of "$third")" "$(rgb_of "$green")" ||
  fail "the saved layer holds $strokes; wanted the editor's $green, the bar's $bar_colour and the picked-back $green"
echo "OK: editor, colour bar and eyedropper colours painted and saved (screenshots in $out)"
