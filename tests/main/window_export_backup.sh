#!/usr/bin/env bash
# A PSD export of a 20-layer 2048 x 2048 drawing in the real window under Xvfb: the share
# sheet's PSD row brings the "Processing..." alert whose bar moves while the layers are
# written; Escape there cancels the export and leaves no file; a second export goes on to
# the folder picker, where the file is saved and read back by psd-tools;
# leaving the drawing with "backup" on puts its picture into the Lumigra folder of the
# user's pictures. Each step leaves a screenshot.
set -u
app=$1 docs=$2
source "$(dirname "$0")/window_support.sh"
window_setup "$3"
# A private home: the pictures folder is its Pictures (no user-dirs file says otherwise).
export HOME="$out/user" XDG_CONFIG_HOME="$out/user/.config"
mkdir -p "$HOME"
config="$LUMIGRA_HOME/config/com.nimbrel.lumigra.plist"
mkdir -p "$(dirname "$config")"
/usr/bin/python3 - "$config" <<'PY' || fail "cannot switch the backup on"
import plistlib, sys
plistlib.dump({"com.nimbrel.lumigra:backup": True}, open(sys.argv[1], "wb"))
PY
shot() { sleep "${2:-0.8}"; screenshot "$out/$1.png"; }

drawing="$out/Export.lmz"
"$docs" create "$drawing" 2048x2048 20 >"$out/docs.log" || fail "cannot make the 20-layer fixture drawing"
layers=$(sed -n "s/^layers: \([0-9]*\),.*/\1/p" "$out/docs.log")
[ -n "$layers" ] || fail "lumigra-docs did not say how many layers it made"
launch_drawing "$app"
dismiss_first_bubble
shot drawing

# F10 brings the menu bar; its Share (the fifth button) the share sheet, whose fourth row
# is PSD (rows 45 points apart: Open in..., transparent, Lumigra file, PSD, PNG).
export_psd() {
  settle_after "menubar$1" xdotool key F10
  tap_and_settle 594 24 "share-sheet$1"
  xdotool mousemove 760 220 sleep 0.2 click 1
}
# A first export is stopped part-way with Escape (the alert's Cancel): no folder picker
# follows, and no file is left.
export_psd -cancelled
deadline=$((SECONDS + $(scaled 60)))
until grep -q "psd export: 2/" "$out/app.log" || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.05; done
grep -q "psd export: 2/" "$out/app.log" || fail "the first export never started"
xdotool key Escape
deadline=$((SECONDS + $(scaled 30)))
until grep -q "psd export cancelled" "$out/app.log" || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.1; done
grep -q "psd export cancelled" "$out/app.log" || fail "Escape did not cancel the export"
screen_still cancelled
differs_from_drawing=$(screen_difference "$out/drawing.png" "$out/cancelled.png")
awk -v d="$differs_from_drawing" 'BEGIN { exit !(d < 0.02) }' || fail "the canvas did not come back alone after the cancel (difference $differs_from_drawing)"
[ -z "$(find "$HOME" "$TMPDIR" -name '*.psd*' 2>/dev/null)" ] || fail "a cancelled export left $(find "$HOME" "$TMPDIR" -name '*.psd*')"
# What the app logs from here on belongs to the second export.
start=$(($(wc -l <"$out/app.log") + 1))
new_log() { tail -n +"$start" "$out/app.log"; }

export_psd ""
# While the layers are written the alert shows: caught with its bar part-way.
deadline=$((SECONDS + $(scaled 60)))
seen=0
until [ "$SECONDS" -ge "$deadline" ]; do
  screenshot "$out/progress.png"
  steps=$(new_log | grep -c "psd export: ")
  if [ "$steps" -ge 2 ] && ! new_log | grep -q "psd export: \([0-9]*\)/\1$"; then seen=1; cp "$out/progress.png" "$out/progress-part-way.png"; break; fi
  new_log | grep -q "psd export: \([0-9]*\)/\1$" && break
  sleep 0.1
done
[ "$seen" = 1 ] || fail "the export was never caught part-way (log: $(new_log | grep -c 'psd export: ') steps)"
# The alert is a light box in the middle of the dimmed window.
[ "$(brightness "$out/progress-part-way.png" 200x60+412+354)" -gt 200 ] || fail "no alert in the middle of the window while exporting"
# Then the folder picker: "Save Here" keeps the file in the home folder.
deadline=$((SECONDS + $(scaled 90)))
until new_log | grep -q "psd export: \([0-9]*\)/\1$" || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.2; done
new_log | grep -q "psd export: \([0-9]*\)/\1$" || fail "the PSD export never finished"
shot folder-picker 1.5
xdotool mousemove 961 742 click 1
for _ in $(seq 300); do [ -s "$HOME/Export.psd" ] && break; sleep 0.1; done
shot exported
[ -s "$HOME/Export.psd" ] || fail "the PSD was not saved (home holds: $(ls "$HOME"))"
read -r count width height < <(/usr/bin/python3 -c '
import sys
from psd_tools import PSDImage
psd = PSDImage.open(sys.argv[1])
print(len(psd), psd.width, psd.height)' "$HOME/Export.psd") || fail "psd-tools cannot read the export"
[ "$width x $height" = "2048 x 2048" ] || fail "the PSD is $width x $height"
[ "$count" -eq "$layers" ] || fail "the PSD has $count layers, the drawing $layers"

# Leaving the drawing (Ctrl+W, back to its folder) saves it and, backup on, its picture.
xdotool key ctrl+w
picture="$HOME/Pictures/Lumigra/Export.png"
for _ in $(seq $(($(scaled 30) * 10))); do [ -s "$picture" ] && break; sleep 0.1; done
shot left
[ -s "$picture" ] || fail "no backup picture in $HOME/Pictures/Lumigra: $(ls -R "$HOME/Pictures" 2>&1)"
[ "$(identify -format '%m %w %h' "$picture")" = "PNG 2048 2048" ] || fail "the backup is not the drawing's 2048 x 2048 PNG"
leave_and_close
app_ended_within 10 || fail "the app did not end after its window closed"
echo "PASS: PSD export with its progress, and the backup on leaving (screenshots in $out)"
