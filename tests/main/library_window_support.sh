# Screenshot probes the library's window tests share: the library's and the files
# screen's grounds, and waiting until a screenshot shows one. The window scripts' own
# support (window_support.sh) comes with it, unless the script sourced it already.
declare -F window_setup >/dev/null || source "${BASH_SOURCE[0]%/*}/window_support.sh"
# library_window_setup OUT: the window under Xvfb (window_setup) and the library's three
# empty "Studio" folders (make_studio_folders).
library_window_setup() { window_setup "$1"; make_studio_folders; }
shot() { screenshot "$out/$1.png"; }
brightness_at() { convert "$1" -crop "1x1+$2+$3" +repage -format "%[fx:int(255*intensity)]" info:; }
# until_shown NAME SECONDS TEST...: takes screenshot NAME until the test (a command that
# may read "$out/NAME.png") holds or the seconds pass; answers whether it held.
until_shown() {
  local name=$1 deadline=$((SECONDS + $(scaled $2)))
  shift 2
  while :; do
    shot "$name"
    "$@" && return 0
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.3
  done
}
# launch_library APP NAME: a plain launch of APP (its log in OUT/app.log), waiting until
# screenshot NAME shows the library.
launch_library() {
  "$1" >"$out/app.log" 2>&1 &
  app_pid=$!
  until_shown "$2" 40 library_shown "$2" || fail "a plain launch did not end in the library"
}
# Right of the folder covers, where only the sidebar's ground shows.
library_shown() { [ "$(ground_at "$out/$1.png" 295 620)" = "242,242,247" ]; }
# The carousel's dark ground above the covers, right of where the sidebar stands.
carousel_shown() { [ "$(brightness_at "$out/$1.png" 960 100)" -lt 90 ]; }
# back_to_carousel NAME: the files bar's "‹ Library" (again if a help bubble of the launch
# took the first click) until screenshot NAME shows the carousel, held still.
back_to_carousel() {
  local _try
  for _try in 1 2; do
    xdotool mousemove 340 22 sleep 0.2 click 1
    until_shown "$1" 10 carousel_shown "$1" && break
  done
  carousel_shown "$1" || fail "‹ Library did not show the carousel"
  screen_still "$1"
}
# The files screen's light ground right of the tiles (the folders carousel there is dark).
files_shown() { [ "$(brightness_at "$out/$1.png" 1012 420)" -gt 230 ]; }
# make_studio_folders: the library's three "Studio" folders, empty, and OUT/pictures;
# sets $library, $sketches, $portraits and $studies. The library lists folders newest
# first by a key stamped to the second (folders of one second follow their paths'
# hashes, which differ from machine to machine), so each is made in a second of its
# own: Studies, Portraits and Sketches, top down. $sketches_row_y is the sidebar row of
# Sketches once show_sketches_row has scrolled the sidebar to it, and
# $sketches_narrow_row_y in a narrow window, whose title bar sits above it.
sketches_row_y=471 sketches_narrow_row_y=514
# show_sketches_row [X]: the sidebar (under the pointer at X, 150) scrolled from its top
# by eight wheel steps of 60 points, which brings Sketches' cover, the third folder under
# the highlight and the Settings rows, to $sketches_row_y.
show_sketches_row() {
  local up=() down=() _i
  for _i in $(seq 40); do up+=(click 4); done
  for _i in $(seq 8); do down+=(click 5 sleep 0.05); done
  xdotool mousemove "${1:-150}" 400 "${up[@]}" sleep 0.5 "${down[@]}" sleep 0.8
}
make_studio_folders() {
  library="$LUMIGRA_HOME/data/Drawings"
  sketches="$library/Studio|Sketches" portraits="$library/Studio|Portraits" studies="$library/Studio|Studies"
  mkdir -p "$out/pictures" "$library"
  local folder second
  for folder in "$sketches" "$portraits" "$studies"; do
    second=$(date +%s)
    while [ "$(date +%s)" = "$second" ]; do sleep 0.05; done
    mkdir "$folder"
  done
}
# open_sketches NAME: taps the Sketches row of the sidebar (again if the window missed
# it) until screenshot NAME shows the folder's files. A launch may already show another
# folder's files, so the files count once the Sketches row is marked chosen too.
sketches_chosen() {
  [ "$(convert "$out/$1.png" -crop "1x1+200+$sketches_row_y" +repage -format "%[fx:int(255*(b-r))]" info:)" -gt 80 ]
}
sketches_shown() { files_shown "$1" && sketches_chosen "$1"; }
open_sketches() {
  local _try
  for _try in 1 2 3; do
    show_sketches_row
    xdotool mousemove 100 "$sketches_row_y" sleep 0.2 click 1
    until_shown "$1" 10 sketches_shown "$1" && return 0
  done
  fail "the Sketches row did not open the folder's files"
}
# copy_numbered DRAWING FOLDER COUNT: COUNT copies of DRAWING in FOLDER, "Drawing 1.lmz"
# on, made by one program: on a small machine a process per copy costs more than the copy.
copy_numbered() {
  python3 - "$@" <<'PY'
import shutil, sys
source, folder, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
for i in range(1, count + 1):
    shutil.copyfile(source, f"{folder}/Drawing {i}.lmz")
PY
}
