#!/usr/bin/env bash
# Every menu shortcut of the main window and of the Tabular Results window, pressed with the keyboard focus
# in the text, runs its command: the editor keeps none of them for itself.
source "$(dirname "$0")/e2e_lib.sh"
start_display
default_settings

problem="$E2E_TMP/line.cab"
printf 'SECTION line\r\nlength = 100\r\n' > "$problem"

# Clicks into a window's text so that it has the keyboard focus.
focus_text() {
    local window="$1"
    focus_window "$window"
    xdotool mousemove --window "$window" 100 200 click 1
    sleep 0.3
}

# shortcut_opens <window> <key> <title of the window the command shows> <key that closes it>
shortcut_opens() {
    local window="$1" shortcut="$2" title="$3" close="$4" shown
    focus_text "$window"
    key "$shortcut"
    shown=$(wait_window "$title" 10)
    focus_window "$shown"
    key "$close"
    wait_no_window "$title"
}

start_kelvane "$problem"
close_about_box
main=$(wait_window '^Kelvane: ')

# Commands that show a window or a message (nothing is selected and there is no result yet).
while IFS='|' read -r shortcut title close; do
    shortcut_opens "$main" "$shortcut" "$title" "$close"
done <<'TABLE'
ctrl+o|^Open$|Escape
ctrl+a|^Save As$|Escape
ctrl+d|^Load Results$|Escape
ctrl+p|^Print$|Escape
ctrl+l|^Solution Control$|Escape
ctrl+b|^Tabulate Results$|Escape
ctrl+t|^Results Controls$|Escape
ctrl+n|^Kelvane$|Return
ctrl+m|^Kelvane$|Return
F1|^Kelvane$|Return
TABLE

# Commands that change the text: Find Next (F3) after a Find, Undo (Ctrl+U) of typed text, Save (Ctrl+S).
# Nothing typed has three letters in a row, which would open the completion list.
focus_window "$main"
key alt+e f
find=$(wait_window '^Find$')
focus_window "$find"
type_text "length"
key Escape
wait_no_window '^Find$'
focus_text "$main"
key ctrl+Home
key F3
type_text "Q1"
key End
type_text " 9"
key ctrl+u
key ctrl+s
expected=$'SECTION line\r\nQ1 = 100\r\n\r\n'
for _ in $(seq 1 50); do [ "$(cat "$problem"; echo .)" = "$expected." ] && break; sleep 0.1; done
[ "$(cat "$problem"; echo .)" = "$expected." ] || { od -c "$problem" >&2; fail "Find Next, Undo and Save"; }

# Solve (Ctrl+R): the engine runs and leaves a result for the table.
focus_text "$main"
key ctrl+r
wait_engine_done

# The Tabular Results window's shortcuts, with the focus in the table.
focus_window "$main"
key ctrl+b
tabulate=$(wait_window '^Tabulate Results$')
focus_window "$tabulate"
key Home Down Down Down Down   # "T - tension"
key alt+a
key alt+t
table=$(wait_window '^Tabular Results$')
while IFS='|' read -r shortcut title close; do
    shortcut_opens "$table" "$shortcut" "$title" "$close"
done <<'TABLE'
ctrl+s|^Save As$|Escape
ctrl+a|^Save As$|Escape
ctrl+p|^Print$|Escape
TABLE
# Copy the first line (Ctrl+C) and paste it at the end (Ctrl+V), then cut it (Ctrl+X) and paste it again.
focus_text "$table"
key ctrl+Home shift+Down
key ctrl+c
key ctrl+End
key ctrl+v
key ctrl+Home shift+Down
key ctrl+x
key ctrl+End
key ctrl+v
key ctrl+a
saved="$E2E_TMP/table out.txt"
answer_save_as "$saved"
for _ in $(seq 1 50); do [ -s "$saved" ] && break; sleep 0.1; done
expected=$'1  0.500000\r\n2  1.000000\r\n3  1.500000\r\n4  2.000000\r\n5  2.500000\r\nnode  T\r\nnode  T\r\n\r\n'
[ "$(cat "$saved"; echo .)" = "$expected." ] || { od -c "$saved" >&2; fail "Ctrl+X, Ctrl+C, Ctrl+V in the table"; }

kill "$KELVANE_PID"
echo "PASS"
