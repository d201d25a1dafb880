#!/usr/bin/env bash
# The Debian package, end to end: scripts/package builds it from this clone, the desktop's and Debian's
# validators pass it, apt installs it into this machine, the installed program opens a sample problem under
# Xvfb, and apt purges it again. The machine is left as it was found, also when a step fails.
# Needs root (it installs into the machine): scripts/test runs it as root, as CI does, and skips it otherwise.
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: the package test installs the package into this machine and needs root"
    exit 0
fi
source "$(dirname "$0")/../e2e/e2e_lib.sh"
root="$(cd "$(dirname "$0")/../.." && pwd)"
apt_lock=/tmp/kelvane-apt.lock
before=""
added_by_install=""
# The program's recovery files go to this run's folder, not root's home.
export XDG_STATE_HOME="$E2E_TMP/state"

installed_packages() {
    dpkg-query -W -f '${db:Status-Abbrev} ${Package}\n' | awk '$1 ~ /^.i/ { print $2 }' | sort
}

# Purges what this test installed: the package and whatever apt brought in with it, also after a failed or
# interrupted install.
package_cleanup() {
    local status=$? added=()
    # What the install added, taken as soon as it ended: a package someone else installs meanwhile stays.
    if [ -n "$before" ] && [ -z "$added_by_install" ]; then
        added_by_install=$(comm -13 <(printf '%s\n' "$before") <(installed_packages))
    fi
    [ -n "$added_by_install" ] && mapfile -t added <<<"$added_by_install"
    cd /
    e2e_cleanup
    if [ -n "$before" ]; then
        DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq kelvane "${added[@]}" >/dev/null ||
            echo "FAIL: could not purge kelvane ${added[*]}" >&2
    fi
    if dpkg-query -W -f '${Status}' kelvane 2>/dev/null | grep -q 'install ok installed'; then
        echo "FAIL: kelvane is still installed" >&2
    fi
    exit "$status"
}
trap package_cleanup EXIT
trap 'exit 130' INT TERM

# Build from the clone, in a folder of this run only.
"$root/scripts/package" "$E2E_TMP/build" > "$E2E_TMP/package.log" 2>&1 ||
    { tail -n 30 "$E2E_TMP/package.log" >&2; fail "scripts/package failed"; }
deb=$(tail -n 1 "$E2E_TMP/package.log")
[ -f "$deb" ] || fail "scripts/package named no package: $deb"
case "$(basename "$deb")" in kelvane_*_*.deb) ;; *) fail "unexpected package name $(basename "$deb")" ;; esac

# What it declares and holds.
[ "$(dpkg-deb -f "$deb" Package)" = kelvane ] || fail "the package is not named kelvane"
[ "$(dpkg-deb -f "$deb" Recommends)" = cpp ] || fail "the package does not recommend cpp"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libqt6svg6 libc6; do
    grep -q "\b$library\b" <<<"$depends" || fail "Depends lacks $library: $depends"
done
dpkg-deb -x "$deb" "$E2E_TMP/root"
for file in usr/lib/kelvane/kelvane usr/lib/kelvane/keyword.clp usr/lib/kelvane/problems/single_point_mooring.cab \
            usr/share/man/man1/kelvane.1.gz usr/share/mime/packages/kelvane.xml usr/share/doc/kelvane/copyright \
            usr/share/icons/hicolor/scalable/apps/kelvane.svg usr/share/icons/hicolor/48x48/apps/kelvane.png \
            usr/share/icons/hicolor/256x256/apps/kelvane.png; do
    [ -f "$E2E_TMP/root/$file" ] || fail "the package lacks /$file"
done
[ "$(readlink "$E2E_TMP/root/usr/bin/kelvane")" = ../lib/kelvane/kelvane ] || fail "/usr/bin/kelvane does not lead to the program"
file -b "$E2E_TMP/root/usr/share/icons/hicolor/48x48/apps/kelvane.png" | grep -q 'PNG image data, 48 x 48' ||
    fail "the 48x48 icon is not a 48x48 PNG"

# The validators.
desktop-file-validate "$E2E_TMP/root/usr/share/applications/kelvane.desktop" || fail "desktop-file-validate failed"
appstreamcli validate --no-net "$E2E_TMP"/root/usr/share/metainfo/*.metainfo.xml || fail "appstreamcli validate failed"
lintian_status=0
lintian --fail-on error --display-info "$deb" > "$E2E_TMP/lintian.log" 2>&1 || lintian_status=$?
grep -v 'root privileges' "$E2E_TMP/lintian.log" || true
[ "$lintian_status" -eq 0 ] || fail "lintian reports errors"

# Install, run and remove under the lock every apt user here takes; a kelvane already installed is not ours.
exec {lock}>"$apt_lock"
flock "$lock"
if dpkg-query -W -f '${Status}' kelvane 2>/dev/null | grep -q 'install ok installed'; then
    fail "a kelvane package is already installed on this machine: remove it (apt-get purge kelvane) first"
fi
before=$(installed_packages)
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" > "$E2E_TMP/apt.log" 2>&1 ||
    { cat "$E2E_TMP/apt.log" >&2; fail "apt-get install failed"; }
added_by_install=$(comm -13 <(printf '%s\n' "$before") <(installed_packages))
dpkg-query -W -f '${Status}' kelvane 2>/dev/null | grep -q 'install ok installed' || fail "apt did not install kelvane"

# The desktop opens a problem file in Kelvane, and the manual tells how to set up the engine.
sample=/usr/lib/kelvane/problems/single_point_mooring.cab
type=$(gio info -a standard::content-type "$sample")
grep -q 'application/x-kelvane-problem' <<<"$type" || fail "the desktop does not see $sample as a Kelvane problem: $type"
handlers=$(gio mime application/x-kelvane-problem)
grep -q 'kelvane.desktop' <<<"$handlers" || fail "no application opens Kelvane problems: $handlers"
manual=$(MANPAGER=cat MANWIDTH=100 man kelvane 2>/dev/null)
grep -q 'Setup > Files' <<<"$manual" || fail "man kelvane does not tell how to set up the engine"

# The installed program, started as a user would from another folder, with no settings yet.
start_display
cd "$E2E_TMP"
KELVANE_BIN=/usr/bin/kelvane start_kelvane "$sample"
wait_window "^Kelvane: ${sample//./\\.}\$" >/dev/null
close_about_box
# A first start says once which programs are not found, and the start-up check that it has no animation viewer.
notice=$(wait_window '^Kelvane$')
focus_window "$notice"
key Return
wait_no_window '^Kelvane$'
error=$(wait_window '^Error$')
focus_window "$error"
key Return
wait_no_window '^Error$'
main=$(wait_window '^Kelvane: ')
exit_cleanly "$main"
echo "PASS"
