#!/usr/bin/env bash
# The launch's cloud choice in the real window under Xvfb: a first launch keeps the
# library on this machine (its first folder); with a synced folder set up and syncing
# on, the next launch moves that folder into the synced folder and the library shows it;
# with the synced folder gone, the launch says so in an alert. Screenshots in OUT.
set -u
app=$1
source "$(dirname "$0")/window_support.sh"
window_setup "$2"

config="$LUMIGRA_HOME/config/com.nimbrel.lumigra.plist"
library="$LUMIGRA_HOME/data/Drawings"
synced="$LUMIGRA_HOME/Sync"
# launch NAME [GREY]: starts the app and waits for the library's sidebar in GREY (its
# light grey; darker under an alert's dimming).
launch() {
  local deadline=$((SECONDS + $(scaled 40))) grey=${2:-242,242,247}
  "$app" >"$out/$1.log" 2>&1 &
  app_pid=$!
  until [ "$(ground_at "$out/$1.png" 295 560 2>/dev/null)" = "$grey" ] || [ "$SECONDS" -ge "$deadline" ]; do
    import -window root "$out/$1.png" 2>/dev/null
    sleep 0.3
  done
  [ "$(ground_at "$out/$1.png" 295 560)" = "$grey" ] || fail "$1: the library never showed as expected"
  screen_still "$1"
}
quit() {
  xdotool key ctrl+w
  for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || { app_pid=; return 0; }; sleep 0.1; done
  fail "the app did not end"
}
# set_defaults KEY=VALUE...: writes string or boolean user defaults into the settings file.
set_defaults() {
  python3 - "$config" "$@" <<'PY'
import os, plistlib, sys
path = sys.argv[1]
values = plistlib.load(open(path, "rb")) if os.path.exists(path) else {}
for pair in sys.argv[2:]:
    key, value = pair.split("=", 1)
    values["com.nimbrel.lumigra:" + key] = {"true": True, "false": False}.get(value, value)
plistlib.dump(values, open(path, "wb"))
PY
}

launch first
first=$(find "$library" -mindepth 1 -maxdepth 1 -type d -name "*|Lumigra" | head -1)
[ -n "$first" ] || fail "the first launch made no folder on this machine"
quit

mkdir -p "$synced"
set_defaults "cloud-folder=$synced" "icloud-sync=true"
launch synced
moved="$synced/$(basename "$first")"
[ -d "$moved" ] || fail "syncing on did not move $(basename "$first") into the synced folder: $(ls "$synced")"
[ ! -e "$first" ] || fail "the folder is still on this machine"
quit

# The synced folder gone: the library falls back to this machine under the alert, whose
# dimming darkens the sidebar.
mv "$synced" "$synced-away"
launch missing-alert 194,194,198
kill "$app_pid" 2>/dev/null
app_pid=
echo "PASS"
