#!/usr/bin/env bash
# The real program under Xvfb with a community store it cannot open (garbage bytes in its
# file): `lumigra lumigra://community` starts, its gallery says the community is
# unavailable and why, the program keeps running, and the file is byte for byte as before.
# Screenshots are kept in OUT.
# Usage: community_unavailable_window.sh LUMIGRA OUT
set -uo pipefail
app=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../main/window_support.sh"
window_setup "$2"

store="$LUMIGRA_HOME/data/community/public.sqlite"
mkdir -p "$(dirname "$store")"
head -c 8192 /dev/urandom > "$store"
cp "$store" "$out/store-before"

"$app" lumigra://community >"$out/app.log" 2>&1 &
app_pid=$!
deadline=$((SECONDS + $(scaled 120)))
until grep -q "An error occured while fetching Images: The community is unavailable" "$out/app.log" \
      || ! kill -0 "$app_pid" 2>/dev/null || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.2; done
kill -0 "$app_pid" 2>/dev/null || fail "the program ended: $(tail -5 "$out/app.log")"
grep -q "The community is unavailable: .*public.sqlite" "$out/app.log" || fail "the failure was not reported: $(tail -5 "$out/app.log")"

window=$(xdotool search --sync --onlyvisible --pid "$app_pid" 2>/dev/null | head -1)
[ -n "$window" ] || fail "no window"
xdotool windowmove --sync "$window" 0 0
screen_still community-unavailable 30
kill -0 "$app_pid" 2>/dev/null || fail "the program ended after showing the gallery: $(tail -5 "$out/app.log")"
cmp -s "$store" "$out/store-before" || fail "the damaged store was changed"
echo "ok: the gallery says why the community is unavailable; the store is as it was"
