#!/usr/bin/env bash
# The program answers --version and --help and exits 0 before it looks for a display (none
# is set here); a mistyped option is refused with status 2 and the usage, and no window
# or drawing is made for any of them.
set -u
app=$1
fail() { echo "FAIL: $*"; exit 1; }
home=$(mktemp -d) && trap 'rm -rf "$home"' EXIT
export LUMIGRA_HOME="$home"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

out=$("$app" --version) || fail "--version exited with $?"
[[ "$out" =~ ^Lumigra\ [0-9]+\.[0-9]+ ]] || fail "--version printed: $out"
out=$("$app" --help) || fail "--help exited with $?"
[[ "$out" == *"Usage: lumigra [--new | --last | DRAWING]"* && "$out" == *"--version"* ]] || fail "--help printed: $out"
"$app" --verison >/dev/null 2>"$home/err"; status=$?
[ "$status" = 2 ] || fail "a mistyped option exited with $status"
grep -q "unknown option --verison" "$home/err" || fail "a mistyped option said: $(cat "$home/err")"
[ -z "$(ls -A "$home")" ] || [ "$(ls -A "$home")" = err ] || fail "the options left files: $(ls -A "$home")"
echo "OK: --version, --help and a mistyped option"
