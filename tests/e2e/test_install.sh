#!/usr/bin/env bash
# cmake --install puts the program and its library together: started through <prefix>/bin from another
# folder, with "LibDir" unset, it still finds its templates. The desktop entry, the problem-file type, the icons
# and the manual page are in place.
source "$(dirname "$0")/e2e_lib.sh"
build_dir="$(cd "$(dirname "$KELVANE_BIN")/.." && pwd)"
[ -f "$build_dir/CMakeCache.txt" ] || fail "no build tree at $build_dir"
prefix="$E2E_TMP/prefix dir"
cmake --install "$build_dir" --prefix "$prefix" > "$E2E_TMP/install.log" || { cat "$E2E_TMP/install.log" >&2; fail "install failed"; }

program_dir="$prefix/lib/kelvane"
for file in kelvane sections.ctm buoy.ctm anchor.ctm material.ctm connect.ctm lsegment.ctm lconnect.ctm lbranch.ctm \
            lterm.ctm material.db connect.db buoy.db anchor.db keyword.clp; do
    [ -f "$program_dir/$file" ] || fail "$file is not installed beside the program"
done
ls "$program_dir"/problems/*.cab >/dev/null 2>&1 || fail "no sample problems installed"
[ -x "$prefix/bin/kelvane" ] || fail "no kelvane in $prefix/bin"
desktop="$prefix/share/applications/kelvane.desktop"
[ -f "$desktop" ] || fail "no desktop entry"
grep -qx 'Exec=kelvane %f' "$desktop" || fail "desktop entry does not start kelvane"
grep -qx 'Icon=kelvane' "$desktop" || fail "desktop entry names no icon"
for file in icons/hicolor/scalable/apps/kelvane.svg icons/hicolor/16x16/apps/kelvane.png icons/hicolor/256x256/apps/kelvane.png \
            mime/packages/kelvane.xml man/man1/kelvane.1.gz; do
    [ -f "$prefix/share/$file" ] || fail "no $file under share/"
done
grep -qx 'MimeType=application/x-kelvane-problem;' "$desktop" || fail "desktop entry does not open problem files"
grep -q '<glob pattern="\*.cab"/>' "$prefix/share/mime/packages/kelvane.xml" || fail "problem files are not *.cab"
if command -v desktop-file-validate >/dev/null 2>&1; then desktop-file-validate "$desktop" || fail "invalid desktop entry"; fi

start_display
default_settings
cd "$E2E_TMP"
KELVANE_BIN="$prefix/bin/kelvane" start_kelvane
close_about_box

main=$(wait_window '^Kelvane: ')
focus_window "$main"
key alt+i
key b
key ctrl+s
saved="$E2E_TMP/installed.cab"
answer_save_as "$saved"
wait_window "^Kelvane: $saved\$" >/dev/null
cmp "$saved" <(cat "$program_dir/buoy.ctm"; printf '\r\n') || fail "the saved problem is not the buoy template"

exit_cleanly "$main"
echo "PASS"
