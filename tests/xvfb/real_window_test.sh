#!/usr/bin/env bash
# The real program in a real window on a virtual X display (Xvfb), driven by
# xdotool like a user: loads a bouquet file into each tree through Qt's file
# requester, Shift-drags a bouquet with the mouse from the left tree onto a
# bouquet of the right tree, renames a service in edit mode with the keyboard,
# saves the right tree, and compares the saved file with what the scenario
# driver (headless backend) saves after the same actions.
#
# Usage: real_window_test.sh PROGRAM SCENARIO_DRIVER SOURCE_DIR
# Exit code 77 (a skipped test for ctest) only when no virtual display starts.
set -u
program=$1
driver=$2
source_dir=$3
. "$(dirname "$0")/xvfb_session.sh"

# What the headless program saves after the same actions.
run_expected <<'SCENARIO'
tab MainPanel 2
file left.txt
click LoadLeftButton
file export.txt
click LoadRightButton
shift on
drag LeftTree 5
drop RightTree 5
shift off
click EditModeCheck
click RightTree 4
type "RTL Television"
click EditModeCheck
file saved.txt
click SaveRightButton
SCENARIO

start_program
window=$(wait_window "Orbvane in XML" 600) || fail "the main window did not appear"
window_place "$window"
sleep 1.5

left_x=$((7 + 15 + 60))
right_x=$((7 + 470 + 60))

click_at 297 17                       # the "Drag/Drop bouquets" tab
answer_requester $((7 + 310 + 35)) $((30 + 25 + 10)) "Where is the Orbvane bouquet file ?" "$work/left.txt"
answer_requester $((7 + 395 + 35)) $((30 + 25 + 10)) "Where is the DreamBoxEdit bouquets file ?" "$work/export.txt"
sleep 0.5

# Shift-drag of the left tree's bouquet "Italy" (item 5) onto the right
# tree's bouquet "France" (item 5): the bouquet and its two services go in
# before "France".
shift_drag "$left_x" "$(item_y 5)" "$right_x" "$(item_y 5)"

# Edit mode: rename the service "RTL" (right item 4) by typing.
click_at $((7 + 335 + 7)) $((30 + 185 + 10))   # Edit mode
click_at $((right_x + 20)) "$(item_y 4)"
sleep 0.3
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 "RTL Television"
xdotool key Return
sleep 0.3
click_at $((7 + 335 + 7)) $((30 + 185 + 10))   # Edit mode off

answer_requester $((7 + 395 + 35)) $((30 + 55 + 10)) "Save Right bouquet" "$work/saved.txt"
compare_saved saved.txt
grep -q "RTL Television" "$work/saved.txt" || fail "the rename is missing"
grep -q "Italy" "$work/saved.txt" || fail "the dropped bouquet is missing"
echo "PASSED: load, Shift-drag, rename and save in the real window"
exit 0
