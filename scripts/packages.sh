# Installs the Debian packages that building, running and testing need; quietly skips those
# already present. Sourced by the other scripts.
varoz_install_packages() {
    local wanted=(
        cmake ninja-build g++ pkg-config clang libclang-rt-14-dev clang-format
        qt6-base-dev libsdl2-mixer-dev libsodium-dev
        libgtest-dev libgmock-dev libbenchmark-dev
        xvfb xauth openbox xdotool x11-utils faketime imagemagick fonts-dejavu-core libsm-dev
        "$@"
    )
    local missing=()
    for package in "${wanted[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >/dev/null
}
