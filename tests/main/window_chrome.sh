#!/usr/bin/env bash
# The canvas's chrome in the real window under Xvfb: the dock, undo and the bottom
# buttons show; F10 brings the menu bar, whose Share opens the share sheet, where PNG
# exports the drawing into the folder picked in the window (read back with ImageMagick);
# the zen button hides the chrome, the tool bar sliding away for the floating tool-case
# button, and shows it again. Each step leaves a screenshot.
set -u
app=$1 docs=$2
source "$(dirname "$0")/window_support.sh"
window_setup "$3"
# Exports are offered a folder below the home folder: a private one.
export HOME="$out/user"
mkdir -p "$HOME"

# How far a region (WxH+X+Y) of two screenshots differs: 0 the same, 1 all different.
region_difference() {
  convert "$1" -crop "$3" +repage "$out/a.png"
  convert "$2" -crop "$3" +repage "$out/b.png"
  compare -metric RMSE "$out/a.png" "$out/b.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/'
}
differs() { awk -v d="$(region_difference "$@")" 'BEGIN { exit !(d > 0.02) }'; }
shot() { sleep "${2:-0.8}"; screenshot "$out/$1.png"; }
# Mean saturation (0-255) of a region: the tool bar is grey, the drawing behind it vivid.
saturation() { convert "$1" -crop "$2" +repage -colorspace HSL -channel G -separate -format "%[fx:int(255*mean)]" info:; }
# Regions of the 1024 x 768 window: the dock's column, the undo button, the bottom
# buttons, the menu bar's place at the top, the tool bar's column down the left edge
# (below its first tool) and the floating tool-case button's corner.
dock=46x240+966+12 undo=46x46+71+334 bottom=46x46+126+710 bar=600x48+212+0
tools=54x560+3+90 case=46x46+15+707

open_drawing "$app" "$docs" Chrome.lmz 640x480
dismiss_first_bubble
shot chrome
# The chrome shows: each region holds a button's outline over the paper's pattern.
for region in "$dock" "$undo" "$bottom"; do
  edges=$(convert "$out/chrome.png" -crop "$region" +repage -colorspace gray -edge 1 -format "%[fx:mean > 0.01 ? 1 : 0]" info:)
  [ "$edges" = 1 ] || fail "no button in $region"
done

# The menu bar slides in at the top with F10.
settle_after menubar xdotool key F10
differs "$out/chrome.png" "$out/menubar.png" "$bar" || fail "F10 showed no menu bar"

# Share (the bar's fifth button) opens the share sheet: its rows, then the folder picker.
tap_and_settle 594 24 share-sheet
# The sheet hangs under the menu button at the window's right, its rows 45 points apart.
differs "$out/menubar.png" "$out/share-sheet.png" 320x350+696+118 || fail "Share showed no share sheet"
# The fifth row is PNG (Open in... comes first); the picker opens in the home folder, and "Save Here" keeps it.
tap_and_settle 760 265 folder-picker || fail "the PNG row opened no folder picker"
xdotool mousemove 961 742 click 1
for _ in $(seq 200); do [ -s "$HOME/Chrome.png" ] && break; sleep 0.1; done
shot exported
[ -s "$HOME/Chrome.png" ] || fail "the share sheet's PNG was not saved (home holds: $(ls "$HOME"))"
format=$(identify -format "%m %w %h" "$HOME/Chrome.png") || fail "ImageMagick cannot read the exported PNG"
[ "$format" = "PNG 640 480" ] || fail "the export is $format, not the 640 x 480 PNG of the drawing"

# Zen mode: the dock's zen button (above the layers button) hides undo and the bottom buttons, a second tap shows
# them. The share sheet has gone and the canvas is still before the first tap.
screen_still exported
tap_and_settle 989 197 zen || fail "the zen button changed nothing"
differs "$out/exported.png" "$out/zen.png" "$undo" || fail "zen mode left the undo button"
differs "$out/exported.png" "$out/zen.png" "$bottom" || fail "zen mode left the bottom buttons"
# The tool bar has slid away: its column shows the drawing, no longer the bar's grey;
# the floating tool-case button stands in the bottom leading corner instead.
differs "$out/exported.png" "$out/zen.png" "$tools" || fail "zen mode left the tool bar"
[ "$(saturation "$out/exported.png" "$tools")" -lt 100 ] || fail "no grey tool bar down the left edge before zen mode"
[ "$(saturation "$out/zen.png" "$tools")" -gt 150 ] || fail "the tool bar's grey column is still there in zen mode"
differs "$out/exported.png" "$out/zen.png" "$case" || fail "zen mode showed no tool-case button"
tap_and_settle 989 197 zen-off || fail "the zen button changed nothing the second time"
differs "$out/zen.png" "$out/zen-off.png" "$undo" || fail "leaving zen mode did not bring undo back"
differs "$out/exported.png" "$out/zen-off.png" "$undo" && fail "undo came back changed"
differs "$out/exported.png" "$out/zen-off.png" "$tools" && fail "the tool bar did not come back as it was"

leave_and_close
app_ended_within 10 || fail "the app did not end after its window closed"
echo "PASS: chrome, menu bar, share sheet PNG and zen mode (screenshots in $out)"
