# Shared by the scripts: the Debian packages Kelvane needs and the build.

KELVANE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Packages for building and running the program (GNU cpp is the preprocessor a user's problems go through).
KELVANE_BUILD_PACKAGES=(cmake ninja-build g++ qt6-base-dev qt6-svg-dev libgl1-mesa-dev libqscintilla2-qt6-dev
                        libqcustomplot-dev libqcustomplot2.1-qt6 zlib1g-dev cpp)
# For building and checking the Debian package.
KELVANE_PACKAGE_PACKAGES=(dpkg-dev file lintian appstream desktop-file-utils libglib2.0-bin)
# For the tests: Xvfb, a window manager and xdotool for the end-to-end tests, xwd for their screenshots and
# qt6ct for a desktop's dark colour scheme, a screen reader's side of AT-SPI (the accessibility bus and
# registry, libatspi for Python) with a session bus of the test's own, clang-format for the house rules, a
# single-node Slurm for the cluster tests, and the package tools for the package test.
KELVANE_TEST_PACKAGES=(xvfb xauth openbox xdotool x11-utils x11-apps qt6ct at-spi2-core gir1.2-atspi-2.0 python3-gi
                       dbus-daemon clang-format slurm-wlm slurm-client munge "${KELVANE_PACKAGE_PACKAGES[@]}")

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

# Configures and builds into $1 (default build/): kelvane_build DIR [CMAKE_ARGS...] [-- TARGETS...]. Without
# targets it builds everything.
kelvane_build() {
    local dir="${1:-$KELVANE_ROOT/build}"
    shift || true
    local cmake_args=() targets=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do
        cmake_args+=("$1")
        shift
    done
    [ $# -gt 0 ] && shift && targets=(--target "$@")
    local launcher=()
    # A compiler cache, where the machine has one, shares work between builds of several clones.
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    cmake -S "$KELVANE_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="${KELVANE_BUILD_TYPE:-RelWithDebInfo}" \
        "${launcher[@]}" ${cmake_args[@]+"${cmake_args[@]}"} >/dev/null
    cmake --build "$dir" --parallel "$(nproc)" ${targets[@]+"${targets[@]}"}
}
