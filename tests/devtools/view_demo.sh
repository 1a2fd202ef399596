#!/bin/sh
# view_demo.sh DEMO OUTDIR: the view demo's screens rendered offscreen, read back by
# ImageMagick (size and a probed colour each), and the window mode opened under Xvfb.
set -eu
demo=$1
out=$2/view-demo
mkdir -p "$out"

# probe SCREEN X Y EXPECTED: the pixel at (X, Y) of the 2x rendering.
probe() {
    got=$(convert "$out/$1.png" -format "%[fx:round(255*p{$2,$3}.r)],%[fx:round(255*p{$2,$3}.g)],%[fx:round(255*p{$2,$3}.b)]" info:)
    if [ "$got" != "$4" ]; then
        echo "$1: pixel $2,$3 is $got, expected $4" >&2
        exit 1
    fi
}

for screen in controls stack alert options menu split navigation bubble drag small-views; do
    QT_QPA_PLATFORM=offscreen "$demo" --screen "$screen" --png "$out/$screen.png" > /dev/null
    [ "$(identify -format '%wx%h' "$out/$screen.png")" = "1440x1280" ]
    # Something was drawn: many colours, not one fill.
    [ "$(identify -format '%k' "$out/$screen.png")" -gt 20 ]
done

probe split 400 296 0,122,255       # the selected sidebar row
probe split 1400 1200 255,255,255   # the detail column
probe navigation 800 200 255,255,255  # a row of the inset table
probe bubble 600 280 52,120,246     # the bubble below the button it points at
probe drag 1389 600 0,122,255         # the grid under the dragged swatch shows it takes drops
probe drag 1130 460 223,169,115       # the lifted swatch, carried over that grid
probe small-views 700 400 255,242,204  # the filled dashed outline

# An unknown screen is refused.
if QT_QPA_PLATFORM=offscreen "$demo" --screen nowhere --png "$out/none.png" 2> /dev/null; then exit 1; fi

# The window mode opens and closes by itself under a virtual X server.
if command -v xvfb-run > /dev/null; then
    env -u QT_QPA_PLATFORM xvfb-run -a "$demo" --screen split --quit-after 800 > /dev/null 2>&1
fi
