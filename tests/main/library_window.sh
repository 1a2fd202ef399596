#!/usr/bin/env bash
# The library in a real window under Xvfb: a plain launch lands in the root split view;
# a folder made from the sidebar gets a colour, two drawings moved in through the
# change-folder screen, one of them as its cover, and is shared as a PDF of two pages.
# Each step leaves a screenshot in OUT.
set -u
app=$1 docs=$2
source "$(dirname "$0")/window_support.sh"
window_setup "$3"
command -v pdfinfo >/dev/null || { echo "SKIP: pdfinfo is not installed"; exit 77; }

ground_at() { convert "$1" -crop "1x1+$2+$3" +repage -format "%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]" info:; }
shot() { sleep "${2:-1}"; import -window root "$out/$1.png"; }
click() { xdotool mousemove "$1" "$2" click 1; }
library="$LUMIGRA_HOME/data/Drawings"

"$app" >"$out/app.log" 2>&1 &
app_pid=$!
deadline=$((SECONDS + 40))
until [ "$(ground_at "$out/01-library.png" 150 620 2>/dev/null)" = "242,242,247" ] || [ "$SECONDS" -ge "$deadline" ]; do
  import -window root "$out/01-library.png" 2>/dev/null
  sleep 0.3
done
[ "$(ground_at "$out/01-library.png" 150 620)" = "242,242,247" ] || fail "a plain launch did not end in the library"

# Three drawings come into the first folder from outside; the library follows.
first=$(find "$library" -mindepth 1 -maxdepth 1 -type d -name "*|Lumigra" | head -1)
[ -n "$first" ] || fail "the launch made no first folder"
for n in 1 2 3; do "$docs" create "$out/Drawing $n.lmz" 400x300 >/dev/null || fail "cannot make drawing $n"; done
cp "$out/Drawing 1.lmz" "$out/Drawing 2.lmz" "$out/Drawing 3.lmz" "$first/"
shot 02-drawings-arrived 2

# A new folder from the sidebar ("New folder" row), titled Trips; it opens.
click 100 224
sleep 1
xdotool key ctrl+a type "Trips"
shot 03-new-folder-alert 0.5
xdotool key Return
sleep 2
trips=$(find "$library" -mindepth 1 -maxdepth 1 -type d -name "*|Trips" | head -1)
[ -n "$trips" ] || fail "no Trips folder was made"
shot 04-trips-opened

# Back to the carousel (the stack's back button), then its cover settings: colour 2.
click 340 22
sleep 1.5
shot 05-carousel-on-trips
click 662 740
sleep 1.5
shot 06-folder-settings
click 742 173
shot 07-colour-chosen 0.5
click 956 78
sleep 1.5
ls -a "$trips" | grep -q "^\.folder.*color-2" || fail "the colour was not written: $(ls -a "$trips")"
shot 08-coloured-cover

# Two drawings of the first folder move into Trips through the change-folder screen.
click 100 304
sleep 1.5
shot 09-first-folder
click 904 28
click 662 146
click 887 146
shot 10-two-marked 0.5
click 905 28
sleep 1.5
shot 11-change-folder
click 662 330
sleep 2
shot 12-moved
[ "$(find "$trips" -name "*.lmz" | wc -l)" = 2 ] || fail "not two drawings in Trips: $(ls "$trips")"
[ "$(find "$first" -name "*.lmz" | wc -l)" = 1 ] || fail "not one drawing left in the first folder: $(ls "$first")"

# One of its drawings becomes its cover; then the folder is shared as a PDF.
click 100 264
sleep 1.5
click 340 22
sleep 1.5
click 662 740
sleep 1.5
shot 13-settings-with-drawings
click 656 429
shot 14-drawing-chosen 0.5
click 956 78
sleep 1.5
ls -a "$trips" | grep -q "^\.folder.*user-" || fail "the drawing cover was not written: $(ls -a "$trips")"
shot 15-drawing-cover
click 782 740
sleep 2
shot 16-share-sheet
pdf=$(find "$LUMIGRA_HOME" -name "Trips.pdf" | head -1)
[ -n "$pdf" ] || fail "no PDF was written"
pdfinfo "$pdf" | grep -Eq "^Pages: +2$" || fail "the PDF has not two pages: $(pdfinfo "$pdf")"
xdotool key Escape
sleep 0.5
xdotool key ctrl+w
app_ended_within 10 || fail "the app did not end after Ctrl+W"
echo "OK: library at launch, Trips made, coloured, two drawings moved in, a drawing as cover, shared as $pdf (screenshots in $out)"
