#!/usr/bin/env bash
# A folder cover's buttons in the real window under Xvfb: a plain launch lands on a
# folder's files, whose "‹ Library" goes to the carousel; on the centred cover the help
# button shows the folders' cards, a click on the title renames the folder (checked on
# disk), and the gear opens the folder's settings, whose Back goes back to the carousel.
# None of them opens the folder. The screenshots are kept in OUT for a person to look at.
set -u
app=$1
source "$(dirname "$0")/library_window_support.sh"
library_window_setup "$2"

# The carousel (its dark ground, tinted by the centred folder's background) is the
# library support's carousel_shown. The help cards (centred on the window) are light
# where the carousel is dark, and the folder settings screen comes with a light
# navigation bar over it.
cards_shown() { [ "$(brightness_at "$out/$1.png" 512 330)" -gt 180 ]; }
settings_shown() { [ "$(brightness_at "$out/$1.png" 900 22)" -gt 200 ]; }

launch_library "$app" 01-launch
sleep 1
back_to_carousel 02-carousel

# The centred cover of a window 1024 wide beside the sidebar: 355 x 267 points at
# 485, 252; its buttons sit in a row at the front's top right (the cloud is hidden while
# the library is not synced), the title at its bottom left.
gear_x=817 help_x=787 buttons_y=321 title_x=600 title_y=470

tap_and_settle "$help_x" "$buttons_y" 03-help || fail "the help button did nothing"
cards_shown 03-help || fail "the help button showed no cards (see $out/03-help.png)"
settle_after 04-help-closed xdotool key Escape || fail "Escape left the help cards"
screen_still 04-help-closed
carousel_shown 04-help-closed || fail "the help cards did not go (see $out/04-help-closed.png)"

before=$(ls "$library")
tap_and_settle "$title_x" "$title_y" 05-rename || fail "a click on the title did nothing"
xdotool key ctrl+a type "Sketchbook"
shot 06-renaming
xdotool key Return
deadline=$((SECONDS + $(scaled 20)))
until [ -d "$library/Studio|Sketchbook" ] || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.3; done
[ -d "$library/Studio|Sketchbook" ] || fail "the title's rename made no Sketchbook folder: $(ls "$library")"
[ "$(ls "$library" | wc -l)" = "$(echo "$before" | wc -l)" ] || fail "the rename changed the number of folders: $(ls "$library")"
screen_still 07-renamed
carousel_shown 07-renamed || fail "the rename left the carousel (see $out/07-renamed.png)"

tap_and_settle "$gear_x" "$buttons_y" 08-settings || fail "the gear did nothing"
settings_shown 08-settings || fail "the gear did not open the folder's settings (see $out/08-settings.png)"
tap_and_settle 348 22 09-back || fail "Back left the folder's settings"
until_shown 09-back 10 carousel_shown 09-back || fail "Back did not take the settings off"
screen_still 09-back

leave_and_close
app_ended_within 10 || fail "the app did not end after Ctrl+W"
echo "OK: help, rename by the title and settings from the centred cover (screenshots in $out)"
