# Sourced by lrf.sh: Qt for Windows, cross-built from Debian's own qt6-base source with mingw-w64 and
# the host's Qt tools, once per machine. The installed Qt is kept under $LRF_CACHE, in a folder named
# by the source's version and a hash of the toolchain and configure line, and reused while both stay
# the same. Only a build that installed completely is reused: its stamp is written last.
WINDOWS_QT_PACKAGES=(g++-mingw-w64-x86-64-posix ninja-build dpkg-dev qt6-base-dev qt6-translations-l10n)
LRF_CACHE=${LRF_CACHE:-/var/cache/lrf-tce}

# The toolchain Qt itself is built with: the C++ runtime stays in its own DLLs (libstdc++-6.dll and
# the others) so that Qt's DLLs and the programs share one.
windows_qt_toolchain() {
  cat <<'EOF'
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF
}

# What the programs use and nothing more. Why the unusual ones:
#   QT_HOST_PATH_CMAKE_DIR  Debian keeps the host Qt's CMake files where Qt would not look.
#   INPUT_opengl=no         FEATURE_opengl=OFF leaves dynamic OpenGL on; this takes it off.
#   tabletevent OFF         Debian's source drops the wintab headers, and mingw has none.
#   androiddeployqt OFF     a Debian patch turns it on whenever Qt is cross-compiled.
#   direct2d                left at its default: without it PrintSupport fails to link.
#   testlib ON              the window tests use QtTest and run under Wine too.
WINDOWS_QT_CONFIGURE=(
  -DCMAKE_BUILD_TYPE=Release
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_pkg_config=OFF -DINPUT_opengl=no -DFEATURE_vulkan=OFF
  -DFEATURE_dbus=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF
  -DFEATURE_testlib=ON -DFEATURE_xml=OFF -DFEATURE_concurrent=OFF
  -DFEATURE_androiddeployqt=OFF -DFEATURE_tabletevent=OFF
  -DFEATURE_zstd=OFF -DFEATURE_icu=OFF -DFEATURE_glib=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF
  -DFEATURE_system_jpeg=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF
  -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_libb2=OFF
)

# Debian's source archive beside the binary one, when the machine has none yet.
windows_qt_enable_sources() {
  apt-cache showsrc qt6-base 2>/dev/null | grep -q '^Package: qt6-base$' && return 0
  [ "$(id -u)" -eq 0 ] || { echo "Debian's source archive is needed for Qt's source: run as root." >&2; return 1; }
  local list=/etc/apt/sources.list.d/lrf-tce-sources.sources f
  echo "Adding Debian's source archive ($list)"
  : >"$list"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ "$f" = "$list" ] && continue
    sed -n 's/^Types:.*\bdeb\b.*/Types: deb-src/; p' "$f" >>"$list"
    echo >>"$list"
  done
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list >/etc/apt/sources.list.d/lrf-tce-sources.list
  fi
  apt-get update -qq
}

# Sets WINDOWS_QT to the installed Qt, building it first when this machine has none of this key.
windows_qt() {
  local version key name
  version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
  key=$( (echo "$version"; windows_qt_toolchain; printf '%s\n' "${WINDOWS_QT_CONFIGURE[@]}") |
           sha256sum | cut -c1-12)
  name=qt-${version%%+*}-$key
  WINDOWS_QT=$LRF_CACHE/$name
  mkdir -p "$LRF_CACHE"
  (
    set -euo pipefail
    # One build at a time on a machine; a second run waits, then finds the stamp.
    exec 9>"$LRF_CACHE/$name.lock"
    flock 9
    if [ -f "$WINDOWS_QT/.lrf-installed" ]; then
      echo "Qt for Windows: reusing $WINDOWS_QT"
      exit 0
    fi
    local start=$SECONDS work=$LRF_CACHE/work/$name
    echo "Qt for Windows: building qt6-base $version into $WINDOWS_QT (log: $work/build.log)"
    rm -rf "$WINDOWS_QT"
    mkdir -p "$work"
    if [ ! -f "$work/source/.lrf-unpacked" ]; then
      windows_qt_enable_sources
      rm -rf "$work/source" "$work/get"
      mkdir -p "$work/get"
      (cd "$work/get" && apt-get source -qq "qt6-base=$version" >"$work/source.log" 2>&1) ||
        { tail -n 20 "$work/source.log" >&2; exit 1; }
      mv "$work/get"/qt6-base-*/ "$work/source"
      rm -rf "$work/get"
      touch "$work/source/.lrf-unpacked"
    fi
    windows_qt_toolchain >"$work/toolchain.cmake"
    # A failed build leaves its build folder behind: the next run carries on from where it stopped.
    if ! { cmake -G Ninja -S "$work/source" -B "$work/build" -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" \
             -DCMAKE_INSTALL_PREFIX="$WINDOWS_QT" "${WINDOWS_QT_CONFIGURE[@]}" &&
           nice -n 10 cmake --build "$work/build" --parallel 2 &&
           cmake --install "$work/build"; } >"$work/build.log" 2>&1; then
      tail -n 40 "$work/build.log" >&2
      echo "Qt for Windows: the build failed; its log is $work/build.log" >&2
      exit 1
    fi
    cp "$work/toolchain.cmake" "$WINDOWS_QT/lrf-toolchain.cmake"
    touch "$WINDOWS_QT/.lrf-installed"
    rm -rf "$work"
    echo "Qt for Windows: built and installed in $((SECONDS - start)) s"
  )
}
