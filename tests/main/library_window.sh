#!/usr/bin/env bash
# The library in a real window under Xvfb: a plain launch lands in the root split view;
# a folder made from the sidebar gets a colour, two drawings moved in through the
# change-folder screen, one of them as its cover, and is shared as a PDF of two pages;
# the sidebar's cloud settings then move the library into a synced folder, where the
# folder's sharing panel keeps it on this machine.
# Each step leaves a screenshot in OUT.
set -u
app=$1 docs=$2
source "$(dirname "$0")/window_support.sh"
window_setup "$3"
command -v pdfinfo >/dev/null || { echo "SKIP: pdfinfo is not installed"; exit 77; }

click() { xdotool mousemove "$1" "$2" click 1; }
# How many pixels differ between two screenshots; a text cursor's blink stays below
# what a panel, a mark or an animation changes.
differing() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1; }
look() { screenshot "$out/.$1.miff"; }
# act NAME ACTION...: runs the action, waits until the screen has changed and then held
# still (a loaded machine may take long to show a panel), and keeps it as NAME.png.
act() {
  local name=$1
  shift
  look before
  "$@"
  settle "$name" changed
}
# settle NAME [changed]: waits until the screen holds still (after it first differed
# from the last look taken before, with `changed`) and keeps it as NAME.png.
settle() {
  local name=$1 changed= deadline=$((SECONDS + $(scaled 30))) seen
  [ "${2:-}" = changed ] || { changed=1; look last; }
  while :; do
    sleep 0.2
    look now
    if [ -z "$changed" ]; then
      seen=$(differing "$out/.before.miff" "$out/.now.miff")
      [ "${seen%.*}" -gt 60 ] && changed=1
    elif [ "$(differing "$out/.last.miff" "$out/.now.miff" | cut -d. -f1)" -lt 60 ]; then
      break
    fi
    mv "$out/.now.miff" "$out/.last.miff"
    [ "$SECONDS" -ge "$deadline" ] && { [ -n "$changed" ] && break; fail "$name: nothing changed on screen"; }
  done
  convert "$out/.now.miff" "$out/$name.png"
}
# until_shown NAME X Y RGB: screenshots NAME until the point X,Y has colour RGB (30 s).
until_shown() {
  local deadline=$((SECONDS + $(scaled 30)))
  until screenshot "$out/$1.png" && [ "$(ground_at "$out/$1.png" "$2" "$3")" = "$4" ]; do
    [ "$SECONDS" -ge "$deadline" ] && fail "$1: the screen did not show $4 at $2,$3"
    sleep 0.3
  done
}
# until_file GLOB...: waits up to 30 s for find ARGS to list something; prints the first.
until_file() {
  local deadline=$((SECONDS + $(scaled 30))) found
  until found=$(find "$@" 2>/dev/null | head -1) && [ -n "$found" ]; do
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.3
  done
  echo "$found"
}
library="$LUMIGRA_HOME/data/Drawings"

# A synced folder is set up but cannot be reached at launch (a network folder not yet
# mounted): the launch's cloud choice leaves syncing off and the library starts on this
# machine. The folder comes once the library shows.
synced="$LUMIGRA_HOME/Sync"
mkdir -p "$LUMIGRA_HOME/config"
python3 -c 'import plistlib, sys
plistlib.dump({"com.nimbrel.lumigra:cloud-folder": sys.argv[2]}, open(sys.argv[1], "wb"))' \
  "$LUMIGRA_HOME/config/com.nimbrel.lumigra.plist" "$synced"

"$app" >"$out/app.log" 2>&1 &
app_pid=$!
deadline=$((SECONDS + $(scaled 40)))
until [ "$(ground_at "$out/01-library.png" 295 620 2>/dev/null)" = "242,242,247" ] || [ "$SECONDS" -ge "$deadline" ]; do
  screenshot "$out/01-library.png" 2>/dev/null
  sleep 0.3
done
[ "$(ground_at "$out/01-library.png" 295 620)" = "242,242,247" ] || fail "a plain launch did not end in the library"
mkdir -p "$synced"

# Three drawings come into the first folder from outside; the library follows.
first=$(find "$library" -mindepth 1 -maxdepth 1 -type d -name "*|Lumigra" | head -1)
[ -n "$first" ] || fail "the launch made no first folder"
for n in 1 2 3; do "$docs" create "$out/Drawing $n.lmz" 400x300 >/dev/null || fail "cannot make drawing $n"; done
act 02-drawings-arrived cp "$out/Drawing 1.lmz" "$out/Drawing 2.lmz" "$out/Drawing 3.lmz" "$first/"

# The sidebar from its top: the highlight, the Settings section (Settings, Cloud settings),
# the Folders section ("New folder", then a cover for each folder, newest first). A row
# chosen low in the list scrolls it, so each tap on a row starts from the top.
new_folder_y=413 cloud_settings_y=318 first_cover_y=550 second_cover_y=730
sidebar_top() { xdotool mousemove 150 400 $(printf 'click 4 %.0s' $(seq 40)) sleep 1; }
sidebar_row() { sidebar_top; click 100 "$1"; }
# A new folder from the sidebar ("New folder" row), titled Trips; it opens.
sidebar_row "$new_folder_y"
until_shown 03-new-folder-alert 390 330 247,247,247
xdotool key ctrl+a type "Trips"
screenshot "$out/03-new-folder-alert.png"
xdotool key Return
trips=$(until_file "$library" -mindepth 1 -maxdepth 1 -type d -name "*|Trips") || fail "no Trips folder was made"
until_shown 04-trips-opened 900 300 251,251,251  # the files' ground right of the new-drawing tile

# Back to the carousel (the stack's back button), then its cover settings: colour 2.
act 05-carousel-on-trips click 340 22
# The carousel's ground is dark, tinted by the centred folder's background.
dark=$(convert "$out/05-carousel-on-trips.png" -crop "1x1+900+90" +repage -format "%[fx:int(255*intensity)]" info:)
[ "$dark" -lt 90 ] || fail "the back button did not show the folders"
act 06-folder-settings click 662 740
act 07-colour-chosen click 663 340
act 08-coloured-cover click 956 78
until_file "$trips" -maxdepth 1 -name ".folder*color-2*" >/dev/null || fail "the colour was not written: $(ls -a "$trips")"

# Two drawings of the first folder move into Trips through the change-folder screen.
act 09-first-folder sidebar_row "$second_cover_y"
act 09-move-mode click 904 28
# Tiles 1 and 2: the grid's two rows scroll sideways, tile 1 under the new-drawing tile,
# tile 2 right of it (tapped below its middle, where no help bubble lies).
click 674 528
act 10-two-marked click 942 344
act 11-change-folder click 905 28
[ "$(ground_at "$out/11-change-folder.png" 600 300)" = "239,109,87" ] || fail "the change-folder screen does not show the red Trips cover"
act 12-moved click 662 330
deadline=$((SECONDS + $(scaled 30)))
until [ "$(find "$trips" -name "*.lmz" | wc -l)" = 2 ] || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.3; done
[ "$(find "$trips" -name "*.lmz" | wc -l)" = 2 ] || fail "not two drawings in Trips: $(ls "$trips")"
[ "$(find "$first" -name "*.lmz" | wc -l)" = 1 ] || fail "not one drawing left in the first folder: $(ls "$first")"
sleep 2
settle 12-moved-later
# The files screen has left choosing drawings: its bar shows the blue "‹ Library" again
# rather than the grey "Move — Choose drawings".
blue=$(convert "$out/12-moved-later.png" -crop 80x24+316+16 +repage -fx "(b-r)>0.4" -format "%[fx:int(1000*mean)]" info:)
[ "$blue" -gt 20 ] || fail "the files screen still chooses drawings after the move"

# One of its drawings becomes its cover; then the folder is shared as a PDF.
act 12-trips sidebar_row "$first_cover_y"
act 12-carousel click 340 22
act 13-settings-with-drawings click 662 740
act 14-drawing-chosen click 443 615
act 15-drawing-cover click 956 78
until_file "$trips" -maxdepth 1 -name ".folder*user-*" >/dev/null || fail "the drawing cover was not written: $(ls -a "$trips")"
act 16-share-sheet click 782 740
pdf=$(until_file "$LUMIGRA_HOME" -name "Trips.pdf") || fail "no PDF was written"
pdfinfo "$pdf" | grep -Eq "^Pages: +2$" || fail "the PDF has not two pages: $(pdfinfo "$pdf")"
act 17-sheet-closed click 900 700  # a tap beside the sheet closes it

# The sidebar's cloud settings: Not Now leaves syncing off; Turn On moves the library's
# folders into the synced folder under a still picture and comes back to the library.
act 18-cloud-settings sidebar_row "$cloud_settings_y"
[ "$(ground_at "$out/18-cloud-settings.png" 340 290)" = "255,255,255" ] || fail "no cloud settings screen"
act 19-not-now click 463 451
[ -z "$(find "$synced" -mindepth 1 -maxdepth 1 -name "*|Trips")" ] || fail "Not Now moved Trips: $(ls "$synced")"
act 20-cloud-settings-again sidebar_row "$cloud_settings_y"
click 564 451
until_file "$synced" -mindepth 1 -maxdepth 1 -type d -name "*|Trips" >/dev/null || fail "Turn On did not move Trips into $synced"
until_shown 21-synced-library 295 620 242,242,247
settle 21-synced-library
[ "$(find "$synced" -path "*|Trips/*.lmz" | wc -l)" = 2 ] || fail "Trips did not arrive whole: $(ls -R "$synced")"

# A synced library's folders have a Sharing button: its panel keeps Trips on this machine.
act 22-sharing-panel click 962 740
act 23-kept-here click 512 425
until_file "$synced" -path "*|Trips/.hidden" >/dev/null || fail "Trips was not kept on this machine: $(ls -a "$synced"/*Trips)"
act 24-panel-closed click 900 700
leave_and_close
app_ended_within 10 || fail "the app did not end after Ctrl+W"
echo "OK: library at launch, Trips made, coloured, two drawings moved in, a drawing as cover, shared as $pdf, the library moved into $synced (screenshots in $out)"
