# Shared by the cross builds (Windows, web): Qt's qtbase built from Debian's own source package
# into a cache outside the checkout. Source it after setup.sh.
#
#   kalimbara_qt_build NAME CONFIGURE_ARGS...
#
# builds qtbase with `cmake CONFIGURE_ARGS` and installs it into a folder of the cache named after
# the Qt version, NAME and a hash of the arguments and of this file, then sets KALIMBARA_QT_PREFIX
# to it. A folder is trusted only when it holds the stamp written after a whole install; any other
# folder of that name is a build that was cut short and is made again from scratch. Runs at the
# same time wait for each other (flock), so a second one finds the first one's install.
set -euo pipefail

KALIMBARA_QT_VERSION=6.4.2
KALIMBARA_QT_DEBIAN_VERSION=6.4.2+dfsg-10
KALIMBARA_CACHE=${KALIMBARA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kalimbara}

# apt-get source through a sources list of our own, so the system's apt lists stay as they are.
kalimbara_qt_source() {
    local dir="$KALIMBARA_CACHE/source/qt6-base-$KALIMBARA_QT_DEBIAN_VERSION"
    KALIMBARA_QT_SOURCE="$dir/qtbase"
    mkdir -p "$KALIMBARA_CACHE/source"
    local lock
    exec {lock}>"$dir.lock"
    flock "$lock"
    [ -f "$dir/.complete" ] && { exec {lock}>&-; return 0; }
    rm -rf "$dir"
    mkdir -p "$dir/apt/lists/partial" "$dir/apt/cache/archives/partial"
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main" \
        >"$dir/apt/sources.list"
    local apt=(apt-get -qq
        -o Dir::Etc::SourceList="$dir/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
        -o Dir::State::Lists="$dir/apt/lists" -o Dir::Cache="$dir/apt/cache"
        -o APT::Sandbox::User=root)
    "${apt[@]}" update
    (cd "$dir" && "${apt[@]}" source --download-only "qt6-base=$KALIMBARA_QT_DEBIAN_VERSION")
    mkdir -p "$KALIMBARA_QT_SOURCE"
    tar -xf "$dir"/qt6-base_*.orig.tar.xz -C "$KALIMBARA_QT_SOURCE" --strip-components=1
    rm -rf "$dir/apt" "$dir"/*.tar.xz
    touch "$dir/.complete"
    exec {lock}>&-
}

kalimbara_qt_build() {
    local name=$1
    shift
    local key
    key=$(printf '%s\n' "$KALIMBARA_QT_DEBIAN_VERSION" "$@" | sha256sum | cut -c1-12)
    KALIMBARA_QT_PREFIX="$KALIMBARA_CACHE/qt-$KALIMBARA_QT_VERSION-$name-$key"
    mkdir -p "$KALIMBARA_CACHE"
    local lock started=$SECONDS
    exec {lock}>"$KALIMBARA_QT_PREFIX.lock"
    flock "$lock"
    if [ -f "$KALIMBARA_QT_PREFIX/.complete" ]; then
        exec {lock}>&-
        echo "Qt $KALIMBARA_QT_VERSION for $name: cached in $KALIMBARA_QT_PREFIX"
        return 0
    fi
    echo "Qt $KALIMBARA_QT_VERSION for $name: building into $KALIMBARA_QT_PREFIX (a first run takes a while)"
    kalimbara_qt_source
    local build="$KALIMBARA_QT_PREFIX.build"
    # Debian's Qt (qt6-base-dev) gives the tools that run during the build: moc, rcc, uic.
    local host_cmake
    host_cmake=$(dirname "$(dirname "$(echo /usr/lib/*/cmake/Qt6HostInfo/Qt6HostInfoConfig.cmake)")")
    rm -rf "$KALIMBARA_QT_PREFIX" "$build"
    cmake -S "$KALIMBARA_QT_SOURCE" -B "$build" -G Ninja \
        -DCMAKE_INSTALL_PREFIX="$KALIMBARA_QT_PREFIX" -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake" \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
        "$@" >"$build.configure.log" 2>&1 \
        || { tail -n 60 "$build.configure.log"; echo "Qt configure for $name failed: $build.configure.log"; exec {lock}>&-; return 1; }
    cmake --build "$build" --parallel "$(nproc)" >"$build.log" 2>&1 \
        || { grep -m 20 -B 2 -A 8 -E 'error|FAILED' "$build.log" | head -n 80; echo "Qt build for $name failed: $build.log"; exec {lock}>&-; return 1; }
    cmake --install "$build" >/dev/null
    rm -rf "$build" "$build.configure.log" "$build.log"
    touch "$KALIMBARA_QT_PREFIX/.complete"
    exec {lock}>&-
    echo "Qt $KALIMBARA_QT_VERSION for $name: built in $((SECONDS - started)) s"
}
