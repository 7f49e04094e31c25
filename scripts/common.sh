# Shared by run.sh and test.sh: install what is missing, configure and build.

ZEM_PACKAGES=(
    build-essential cmake ninja-build ccache pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-base-private-dev qt6-serialport-dev qt6-multimedia-dev
    libqt6widgets6 libqt6test6 fonts-nanum qt6-translations-l10n
    libqt6sql6-sqlite libqt6sql6-psql libpq-dev
    libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev
    libicu-dev libxlsxwriter-dev libxcb1-dev
    unzip
    xvfb xdotool openbox imagemagick x11-utils xtrace faketime
    postgresql-15
)

zem_install_missing() {
    local missing=()
    local pkg
    for pkg in "${ZEM_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Installing: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
}

# zem_build DIR BUILD_TYPE [cmake args...]; ZEM_BUILD_TARGETS limits what is built.
zem_build() {
    local dir="$1" type="$2"
    shift 2
    if [ ! -f "$dir/build.ninja" ]; then
        cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@"
    fi
    local targets=()
    local target
    for target in ${ZEM_BUILD_TARGETS:-}; do
        targets+=(--target "$target")
    done
    # A job count the user set is cmake's own to apply.
    local jobs=(--parallel "$(nproc)")
    if [ -n "${CMAKE_BUILD_PARALLEL_LEVEL:-}" ]; then
        jobs=()
    fi
    cmake --build "$dir" "${jobs[@]}" "${targets[@]}"
}
