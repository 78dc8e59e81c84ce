# Sourced by lrf.sh: Firebird's client library for 64-bit Windows (fbclient.dll, client only, no engine),
# cross-built with mingw-w64 from Debian's own firebird3.0 and libtommath sources, once per machine. Kept
# under $LRF_CACHE beside Qt for Windows, in a folder named by the sources' versions and a hash of the
# build line, and reused while both stay the same; only a build that finished is reused: its stamp is
# written last.
#
# Upstream's own builds do not fit: Debian's repacked source has no configure script and no generated
# parser or interface headers, autotools wants a native boot build first, and the Firebird 3 CMake build
# unpacks prebuilt Windows archives. So the client's sources (the ones upstream's MSVC projects name for
# common, remote and yvalve) are compiled here one by one, with the few generated inputs made by
# upstream's own tools (cloop, btyacc) and Debian's gpre.
WINDOWS_FBCLIENT_PACKAGES=(g++-mingw-w64-x86-64-posix dpkg-dev libicu-dev libz-mingw-w64-dev firebird3.0-utils
                           firebird3.0-server-core)
LRF_CACHE=${LRF_CACHE:-/var/cache/lrf-tce}
# Pinned: the client shipped is built from exactly these.
WINDOWS_FBCLIENT_SOURCE=firebird3.0=3.0.11.33637.ds4-2+deb12u1
WINDOWS_FBCLIENT_TOMMATH=libtommath=1.2.0-6+deb12u1

WINDOWS_FBCLIENT_CXX=x86_64-w64-mingw32-g++-posix
WINDOWS_FBCLIENT_CC=x86_64-w64-mingw32-gcc-posix
WINDOWS_FBCLIENT_FLAGS=(-O2 -fno-strict-aliasing -mthreads -DWIN32 -DNDEBUG -D_LIB -DSUPERSERVER -DMINGW
                        -DWIN32_LEAN_AND_MEAN -D_WIN32_WINNT=0x0600 -w)
# The C++ runtime is linked in: the DLL needs no mingw DLL beside it.
WINDOWS_FBCLIENT_LINK=(-shared -Wl,--enable-stdcall-fixup,--no-insert-timestamp -static -static-libgcc
                       -static-libstdc++ -lws2_32 -lmpr -lpsapi -ladvapi32 -luser32 -lshell32 -lole32)

# The client's build in the current folder: the unpacked sources are firebird/ and tommath/, the DLL
# ends in out/.
windows_fbclient_compile() {
  local src=firebird/src gen=generated
  mkdir -p "$gen/include" "$gen/obj" out
  # The headers the sources name in MSVC's case; mingw's are lower-case.
  local name
  for name in Windows:windows Winsock2:winsock2 WinSock2:winsock2 Ws2tcpip:ws2tcpip Wspiapi:wspiapi \
              Security:security; do
    printf '#include <%s.h>\n' "${name#*:}" >"$gen/include/${name%%:*}.h"
  done
  # _M_AMD64 and the like come from mingw's own header; the rest is upstream's MSVC configuration.
  mkdir -p "$gen/include/gen"
  printf '#include <_mingw.h>\n#include "autoconfig_msvc.h"\n#define HAVE_CMATH 1\n' >"$gen/include/gen/autoconfig.h"
  # Two spots where the sources assume MSVC or POSIX: mingw's math already has isinf, and Debian's
  # start-up signal to a parent process exists only on POSIX (the client never listens anyway).
  perl -0pi -e 's/#ifdef WIN_NT\ninline bool isinf/#if defined(WIN_NT) && !defined(__GNUC__)\ninline bool isinf/' \
    "$src/common/classes/FpeControl.h"
  perl -0pi -e 's/(\tchar \*parent_pid;\n\tif \(parent_pid = getenv\("FB_SIGNAL_PROCESS"\)\)\n\t\{\n\t\tkill\(atoi\(parent_pid\), SIGUSR1\);\n\t\})/#ifndef WIN_NT\n$1\n#endif/' \
    "$src/remote/inet.cpp"
  grep -q 'defined(WIN_NT) && !defined(__GNUC__)' "$src/common/classes/FpeControl.h" &&
    grep -B1 'char \*parent_pid' "$src/remote/inet.cpp" | grep -q '#ifndef WIN_NT' ||
    { echo "The Firebird source no longer matches the two adjustments" >&2; return 1; }

  # The interfaces' header, made by upstream's cloop from the interface description.
  g++ -O1 -o "$gen/cloop" firebird/extern/cloop/src/cloop/*.cpp
  "$gen/cloop" "$src/include/firebird/FirebirdInterface.idl" c++ "$gen/include/IdlFbInterfaces.h" \
    IDL_FB_INTERFACES_H Firebird I
  # The parser's token numbers (for the keywords' table), made by upstream's btyacc.
  gcc -O1 -w -o "$gen/btyacc" firebird/extern/btyacc/{closure,error,lalr,lr0,main,mkpar,output,reader,readskel,skeleton,symtab,verbose,warshall,mstring}.c
  mkdir -p "$gen/parse"
  sed -n '/%type .*/p' "$src/dsql/parse.y" >"$gen/parse/types.y"
  sed 's/%type .*//' "$src/dsql/parse.y" >"$gen/parse/y.y"
  (cd "$gen/parse" && ../btyacc -l -d -S "../../$src/dsql/btyacc_fb.ske" y.y >/dev/null)
  mkdir -p "$src/include/gen"
  cp "$gen/parse/y_tab.h" "$src/include/gen/parse.h"
  # Arrays and blobs are embedded SQL: Debian's gpre translates them against a scratch database
  # of the name they give.
  mkdir -p "$gen/gpre"
  (cd "$gen/gpre" && echo "create database 'yachts.lnk';" | isql-fb -q >/dev/null &&
   gpre -m -z -n ../../"$src/yvalve/array.epp" array.cpp >/dev/null &&
   gpre -m -z -n ../../"$src/yvalve/blob.epp" blob.cpp >/dev/null)

  # The sources upstream's MSVC projects compile for the client.
  local sources=() file
  while IFS= read -r file; do
    case $file in
      gen/yvalve/*.cpp) sources+=("$gen/gpre/${file#gen/yvalve/}") ;;
      src/*) sources+=("firebird/$file") ;;
      *) echo "A client source of an unknown place: $file" >&2; return 1 ;;
    esac
  done < <(sed -n 's/.*ClCompile Include="\.\.\\\.\.\\\.\.\\\([^"]*\)".*/\1/p' \
             firebird/builds/win32/msvc14/{common,remote,yvalve}.vcxproj | tr '\\' '/' | sort -u)
  [ "${#sources[@]}" -eq 98 ] || { echo "${#sources[@]} client sources found, not 98" >&2; return 1; }
  # ICU's headers stand for types only: the client loads ICU at run time when it needs it. Only its own
  # folder is taken from the host, through a folder that holds nothing else.
  mkdir -p "$gen/icu"
  ln -sfn /usr/include/unicode "$gen/icu/unicode"
  local include=(-I"$gen/include" -I"$src/include" -I"$src/include/gen" -I"$src" -Itommath -I"$gen/icu")
  export WINDOWS_FBCLIENT_OBJ=$gen/obj
  printf '%s\n' "${sources[@]}" | xargs -P 2 -I{} sh -c '
    source=$1; shift
    object=$WINDOWS_FBCLIENT_OBJ/$(echo "$source" | tr / _).o
    extra=""
    case $source in */CRC32C.cpp) extra=-msse4.2 ;; esac
    exec "$@" $extra -c "$source" -o "$object"' sh {} \
    "$WINDOWS_FBCLIENT_CXX" -std=gnu++11 "${WINDOWS_FBCLIENT_FLAGS[@]}" "${include[@]}"
  [ "$(find "$gen/obj" -name '*.o' | wc -l)" -eq "${#sources[@]}" ] ||
    { echo "Not every client source compiled" >&2; return 1; }
  # libtommath (SRP's big numbers) as a static library.
  mkdir -p "$gen/tommath"
  for file in tommath/*.c; do
    "$WINDOWS_FBCLIENT_CC" -O2 -w -Itommath -c "$file" -o "$gen/tommath/$(basename "$file" .c).o" || return 1
  done
  x86_64-w64-mingw32-ar rcs "$gen/libtommath.a" "$gen"/tommath/*.o
  x86_64-w64-mingw32-windres -I"$src/include" -I"$src/include/gen" -I"$gen/include" "$src/jrd/version.rc" \
    -O coff -o "$gen/version.o"
  "$WINDOWS_FBCLIENT_CXX" -o out/fbclient.dll "$gen"/obj/*.o "$gen/version.o" firebird/builds/win32/defs/firebird.def \
    "$gen/libtommath.a" "${WINDOWS_FBCLIENT_LINK[@]}"
  x86_64-w64-mingw32-strip --strip-unneeded out/fbclient.dll
  # Firebird's licences go with the client.
  cp firebird/builds/install/misc/IPLicense.txt firebird/builds/install/misc/IDPLicense.txt out/
}

# Sets WINDOWS_FBCLIENT to the folder of the built client (fbclient.dll and the licence texts), building
# it first when this machine has none of this key.
windows_fbclient() {
  local key name
  key=$( (echo "$WINDOWS_FBCLIENT_SOURCE $WINDOWS_FBCLIENT_TOMMATH"; $WINDOWS_FBCLIENT_CXX --version | head -n1
          declare -f windows_fbclient_compile; printf '%s\n' "${WINDOWS_FBCLIENT_FLAGS[@]}" "${WINDOWS_FBCLIENT_LINK[@]}") |
           sha256sum | cut -c1-12)
  name=fbclient-$(echo "${WINDOWS_FBCLIENT_SOURCE#*=}" | cut -d. -f1-4)-$key
  WINDOWS_FBCLIENT=$LRF_CACHE/$name
  mkdir -p "$LRF_CACHE"
  (
    set -euo pipefail
    exec 9>"$LRF_CACHE/$name.lock"
    flock 9
    if [ -f "$WINDOWS_FBCLIENT/.lrf-installed" ]; then
      echo "Firebird client for Windows: reusing $WINDOWS_FBCLIENT"
      exit 0
    fi
    local start=$SECONDS work=$LRF_CACHE/work/$name
    echo "Firebird client for Windows: building $WINDOWS_FBCLIENT_SOURCE into $WINDOWS_FBCLIENT (log: $work/build.log)"
    rm -rf "$WINDOWS_FBCLIENT" "$work"
    mkdir -p "$work/get"
    windows_qt_enable_sources
    (cd "$work/get" && apt-get source -qq "$WINDOWS_FBCLIENT_SOURCE" "$WINDOWS_FBCLIENT_TOMMATH" \
       >"$work/source.log" 2>&1) || { tail -n 20 "$work/source.log" >&2; exit 1; }
    mv "$work/get"/firebird3.0-*/ "$work/firebird"
    mv "$work/get"/libtommath-*/ "$work/tommath"
    rm -rf "$work/get"
    if ! (cd "$work" && set -e && nice -n 10 bash -c "$(declare -p WINDOWS_FBCLIENT_CXX WINDOWS_FBCLIENT_CC \
            WINDOWS_FBCLIENT_FLAGS WINDOWS_FBCLIENT_LINK); $(declare -f windows_fbclient_compile); set -e; windows_fbclient_compile") \
         >"$work/build.log" 2>&1; then
      tail -n 40 "$work/build.log" >&2
      echo "Firebird client for Windows: the build failed; its log is $work/build.log" >&2
      exit 1
    fi
    mkdir -p "$WINDOWS_FBCLIENT"
    cp "$work"/out/* "$WINDOWS_FBCLIENT/"
    touch "$WINDOWS_FBCLIENT/.lrf-installed"
    rm -rf "$work"
    echo "Firebird client for Windows: built in $((SECONDS - start)) s"
  )
}
