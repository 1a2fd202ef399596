#!/usr/bin/env bash
# The installed program as a desktop sees it: `cmake --install` into a private prefix (which
# updates the desktop's caches of file types and entries itself), the
# menu entry passes desktop-file-validate, xdg-mime recognises a drawing (by its name and
# by its header) and names Lumigra its default program; then the entry's own command,
# started from / without LUMIGRA_RESOURCES, opens a picture handed to it: the picture is
# copied into the library as a new drawing, painted on and saved, and the user's file is
# left as it was; the entry's "Open Last Drawing" action brings that drawing back.
set -u
build=$1 docs=$2
source "$(dirname "$0")/window_support.sh"
for tool in desktop-file-validate xdg-mime update-mime-database update-desktop-database md5sum; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
window_setup "$3"

prefix=$out/prefix
cmake --install "$build" --prefix "$prefix" >"$out/install.log" 2>&1 || fail "cmake --install failed: $(tail -3 "$out/install.log")"
entry=$prefix/share/applications/lumigra.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate refused the entry"
for size in 16 32 48 128 256 512; do
  [ "$(identify -format %wx%h "$prefix/share/icons/hicolor/${size}x${size}/apps/lumigra.png")" = "${size}x${size}" ] ||
    fail "no ${size}x${size} icon"
done

# File types, as a file manager looks them up: the install itself updated the caches.
[ -s "$prefix/share/mime/mime.cache" ] || fail "cmake --install did not update the file types' cache"
grep -q "application/x-lumigra-lmz=lumigra.desktop" "$prefix/share/applications/mimeinfo.cache" 2>/dev/null ||
  fail "cmake --install did not update the menu entries' cache"
"$docs" create "$out/Sketch.lmz" 320x240 >/dev/null || fail "cannot make a drawing"
cp "$out/Sketch.lmz" "$out/sketch-without-extension"
export XDG_DATA_HOME=$prefix/share XDG_CONFIG_HOME=$out/config
for file in Sketch.lmz sketch-without-extension; do
  type=$(xdg-mime query filetype "$out/$file")
  [ "$type" = application/x-lumigra-lmz ] || fail "xdg-mime took $file for $type"
done
[ "$(xdg-mime query default application/x-lumigra-lmz)" = lumigra.desktop ] || fail "Lumigra is not the drawings' program"
[ "$(xdg-mime query default image/vnd.adobe.photoshop)" = lumigra.desktop ] || fail "Lumigra does not offer to open PSD files"

# The entry's command on a picture kept outside the library.
mkdir -p "$out/Pictures"
picture="$out/Pictures/Red Square.png"
convert -size 400x300 "xc:rgb(200,30,40)" "$picture" || fail "cannot make the picture"
sum=$(md5sum <"$picture")
command=$(sed -n 's/^Exec=\(.*\) %F$/\1/p' "$entry" | head -1)
[ -x "$command" ] || fail "the entry's command is not the installed program: $command"
(cd / && exec env -u LUMIGRA_RESOURCES "$command" "$picture" >"$out/app.log" 2>&1) &
app_pid=$!
xdotool search --sync --onlyvisible --name "Red Square.png" >/dev/null 2>&1 || fail "no window for the picture"
deadline=$((SECONDS + $(scaled 20)))
until grep -q "tool loaded:" "$out/app.log" || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.1; done
grep -q "tool loaded:" "$out/app.log" || fail "the installed program never loaded its tool (resources?)"
red=$(shot_until picture 512 384 -gt 150)
[ "$red" -gt 150 ] || fail "the window does not show the picture (red $red)"

xdotool mousemove 300 380 mousedown 1
for x in 340 380 420 460 500 540 580 620 660 700; do xdotool mousemove "$x" 380; sleep 0.03; done
xdotool mouseup 1
[ "$(shot_until stroke 500 380 -lt 100)" -lt 100 ] || fail "no stroke on the picture"
leave_and_close
app_ended_within 10 || fail "the app did not end after its window closed"

made=$(find "$LUMIGRA_HOME/data/Drawings" -name "Red Square.lmz" | head -1)
[ -f "$made" ] || fail "no drawing made in the library: $(find "$LUMIGRA_HOME/data/Drawings")"
[ ! -e "$(dirname "$made")/Red Square.png" ] || fail "the picture's copy stayed in the library beside its drawing"
[ "$(md5sum <"$picture")" = "$sum" ] || fail "the user's picture changed"
[ "$(ls "$out/Pictures")" = "Red Square.png" ] || fail "files appeared beside the user's picture: $(ls "$out/Pictures")"
current_layer_png "$made" "$out/saved-layer.png" || fail "cannot read the saved drawing"
convert "$out/saved-layer.png" -format "%[fx:p{10,10}.r > 0.7 && p{10,10}.g < 0.2 ? 1 : 0]" info: | grep -q 1 ||
  fail "the saved layer does not hold the picture"
# The entry's "Open Last Drawing" action, as a menu or dock starts it, brings that
# drawing back.
action=$(sed -n '/^\[Desktop Action last-drawing\]/,/^\[/s/^Exec=//p' "$entry")
[ "$action" = "$command --last" ] || fail "the last-drawing action runs: $action"
(cd / && exec env -u LUMIGRA_RESOURCES $action >"$out/app-last.log" 2>&1) &
app_pid=$!
deadline=$((SECONDS + $(scaled 30)))
until xdotool search --onlyvisible --name "Red Square.lmz" >/dev/null 2>&1 || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.2; done
xdotool search --onlyvisible --name "Red Square.lmz" >/dev/null 2>&1 || fail "the last-drawing action did not reopen the drawing"
# The start screen slides away over the drawing: its red, with the stroke across it.
[ "$(shot_until last-drawing 512 200 -gt 150)" -gt 150 ] || fail "the reopened drawing does not show"
[ "$(shot_until last-drawing 500 380 -lt 100)" -lt 100 ] || fail "the reopened drawing lost its stroke"
leave_and_close
app_ended_within 10 || fail "the app did not end after its window closed"
echo "OK: installed, recognised, and the entry's command made a drawing of a picture (screenshots in $out)"
