# Shared by scripts/run, scripts/test and scripts/bench: the Debian packages Kelvane needs and the build.

KELVANE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Packages for building and running the program, for its tests (Xvfb, a window manager, xdotool, GNU cpp), and
# for building and checking the Debian package.
KELVANE_PACKAGES=(cmake ninja-build g++ qt6-base-dev qt6-svg-dev libgl1-mesa-dev libqscintilla2-qt6-dev
                  libqcustomplot-dev libqcustomplot2.1-qt6 zlib1g-dev
                  xvfb xauth openbox xdotool cpp x11-utils clang-format
                  dpkg-dev file lintian appstream desktop-file-utils libglib2.0-bin
                  slurm-wlm slurm-client munge)

# Installs what is missing: with apt-get when run as root, otherwise prints the exact command.
kelvane_ensure_packages() {
    local missing=()
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing: ${missing[*]}"
        # One apt at a time among the builds that share this machine.
        flock /tmp/kelvane-apt.lock sh -c 'apt-get update -qq &&
            DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$@" >/dev/null' apt "${missing[@]}"
    else
        echo "Kelvane needs these packages. Install them with:" >&2
        echo "  sudo apt-get install -y ${missing[*]}" >&2
        return 1
    fi
}

# Configures and builds into $1 (default build/); further arguments go to CMake.
kelvane_build() {
    local dir="${1:-$KELVANE_ROOT/build}"
    shift || true
    local launcher=()
    # A compiler cache, where the machine has one, shares work between builds of several clones.
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    cmake -S "$KELVANE_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="${KELVANE_BUILD_TYPE:-RelWithDebInfo}" \
        "${launcher[@]}" "$@" >/dev/null
    cmake --build "$dir" --parallel "$(nproc)"
}
