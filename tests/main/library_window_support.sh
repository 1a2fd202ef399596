# Screenshot probes the library's window tests share, sourced after window_support.sh:
# the library's and the files screen's grounds, and waiting until a screenshot shows one.
shot() { import -window root "$out/$1.png"; }
ground_at() { convert "$1" -crop "1x1+$2+$3" +repage -format "%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]" info:; }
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
library_shown() { [ "$(ground_at "$out/$1.png" 150 620)" = "242,242,247" ]; }
# The files screen's light ground right of the tiles (the folders carousel there is dark).
files_shown() { [ "$(brightness_at "$out/$1.png" 1012 420)" -gt 230 ]; }
# make_studio_folders: the library's three "Studio" folders, empty, and OUT/pictures;
# sets $library, $sketches, $portraits and $studies. The library lists folders newest
# first by a key stamped to the second (folders of one second follow their paths'
# hashes, which differ from machine to machine), so each is made in a second of its
# own: Studies, Portraits and Sketches, top down; $sketches_row_y is the sidebar row of
# Sketches.
sketches_row_y=344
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
