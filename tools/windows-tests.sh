# Sourced by lrf.sh: the whole program for Windows, cross-built with mingw-w64 against Qt for Windows
# (tools/windows-qt.sh), its tests under Wine, the folder a user gets and its installer.
#   windows_build      Qt and Firebird's client when this machine has none yet, then both programs and
#                      the tests (build-windows/)
#   windows_deploy     build-windows/lrf-tce/: the programs with Qt's and the compiler's DLLs beside them
#   windows_installer  build-windows/lrf-tce-<version>-setup.exe (NSIS)
#   windows_tests      all of the above, then the tests under Wine: ctest, lrf-export, the installer and
#                      what it installed, against the Firebird server on 127.0.0.1
#   windows_pictures   docs/windows-*.png under Wine and Xvfb
# Wine's prefix stays in build-windows/. Every Wine command runs under a time limit, and the prefix's
# server is stopped after each: a Wine left running has been seen to spin and grow without end.
source "$ROOT/tools/windows-qt.sh"
source "$ROOT/tools/windows-fbclient.sh"
WINDOWS_PACKAGES=(wine64 wine nsis xvfb xauth imagemagick x11-utils xdotool gcc-mingw-w64-i686
                  "${WINDOWS_QT_PACKAGES[@]}" "${WINDOWS_FBCLIENT_PACKAGES[@]}")
WINDOWS_BUILD=$ROOT/build-windows
WINDOWS_DEPLOY=$WINDOWS_BUILD/lrf-tce

# Qt's plugins, which the programs load by name at run time (relative to Qt's prefix); every other DLL
# the folder needs is read from the import tables (windows_imports).
WINDOWS_QT_PLUGINS=(plugins/platforms/qwindows.dll plugins/styles/qwindowsvistastyle.dll)
# Firebird's client, installed under the name an empty DLL key loads, and its licences.
WINDOWS_CLIENT_NAME=gds32.dll

windows_build() {
  windows_qt
  windows_fbclient
  local fresh=()
  # A build folder configured without this Qt keeps the old link flags in its cache.
  if [ -f "$WINDOWS_BUILD/CMakeCache.txt" ] &&
     ! grep -qxF "LRF_WINDOWS_QT:UNINITIALIZED=$WINDOWS_QT" "$WINDOWS_BUILD/CMakeCache.txt"; then
    fresh=(--fresh)
  fi
  cmake "${fresh[@]}" -S "$ROOT" -B "$WINDOWS_BUILD" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLRF_WINDOWS_QT="$WINDOWS_QT" -DLRF_WITH_QT=ON \
        -DLRF_WITH_FIREBIRD_CLIENT=OFF -DLRF_WARNINGS_AS_ERRORS=ON -DLRF_WINDOWS_FBCLIENT="$WINDOWS_FBCLIENT" \
        -DLRF_GTEST_SOURCE_DIR=/usr/src/googletest >/dev/null
  cmake --build "$WINDOWS_BUILD" -j"$(nproc)"
}

windows_version() {
  sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$WINDOWS_BUILD/CMakeCache.txt"
}

# The folders a DLL the programs import may come from: Qt's and the compiler's runtime's.
windows_dll_folders() {
  echo "$WINDOWS_QT/bin"
  local file
  for file in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
    dirname "$(realpath "$(x86_64-w64-mingw32-g++-posix -print-file-name="$file")")"
  done | sort -u
}

# windows_imports FILE...: copies into the deployed folder every DLL the files import, and the DLLs
# those import, found in windows_dll_folders; Windows' own DLLs (those mingw has an import library
# for, such as KERNEL32.dll or WINSPOOL.DRV) stay out. A DLL found nowhere stops the deployment.
windows_imports() {
  local -a queue=("$@") folders
  local file name lower folder found
  mapfile -t folders < <(windows_dll_folders)
  while [ "${#queue[@]}" -gt 0 ]; do
    file=${queue[0]}
    queue=("${queue[@]:1}")
    while IFS= read -r name; do
      lower=${name,,}
      [ -e "$WINDOWS_DEPLOY/$lower" ] || [ -e "$WINDOWS_DEPLOY/$name" ] && continue
      found=""
      for folder in "${folders[@]}"; do
        [ -f "$folder/$name" ] && { found=$folder/$name; break; }
      done
      if [ -n "$found" ]; then
        cp "$found" "$WINDOWS_DEPLOY/"
        queue+=("$WINDOWS_DEPLOY/$name")
      elif [ -f "/usr/x86_64-w64-mingw32/lib/lib${lower%.*}.a" ] || [[ $lower == api-ms-win-* ]]; then
        continue
      else
        echo "$(basename "$file") needs $name, which neither Qt, the compiler nor Windows provides" >&2
        return 1
      fi
    done < <(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p')
  done
}

windows_deploy() {
  local file
  rm -rf "$WINDOWS_DEPLOY"
  mkdir -p "$WINDOWS_DEPLOY/platforms" "$WINDOWS_DEPLOY/styles" "$WINDOWS_DEPLOY/translations" \
           "$WINDOWS_DEPLOY/docs"
  cp "$WINDOWS_BUILD/bin/lrf-tce.exe" "$WINDOWS_BUILD/bin/lrf-export.exe" "$WINDOWS_BUILD/bin/dbexpida.dll" \
     "$WINDOWS_DEPLOY/"
  for file in "${WINDOWS_QT_PLUGINS[@]}"; do
    cp "$WINDOWS_QT/$file" "$WINDOWS_DEPLOY/${file#plugins/}"
  done
  windows_imports "$WINDOWS_DEPLOY"/*.exe "$WINDOWS_DEPLOY"/*.dll "$WINDOWS_DEPLOY"/platforms/*.dll \
                  "$WINDOWS_DEPLOY"/styles/*.dll
  # The client is loaded by name, not imported; it imports only Windows' own DLLs.
  cp "$WINDOWS_FBCLIENT/fbclient.dll" "$WINDOWS_DEPLOY/$WINDOWS_CLIENT_NAME"
  cp "$WINDOWS_FBCLIENT/IPLicense.txt" "$WINDOWS_DEPLOY/Firebird-IPLicense.txt"
  cp "$WINDOWS_FBCLIENT/IDPLicense.txt" "$WINDOWS_DEPLOY/Firebird-IDPLicense.txt"
  windows_imports "$WINDOWS_DEPLOY/$WINDOWS_CLIENT_NAME"
  find "$WINDOWS_DEPLOY" \( -name '*.exe' -o -name '*.dll' \) -exec x86_64-w64-mingw32-strip --strip-unneeded {} +
  # Qt's own buttons and dialogs in Portuguese; the .qm files are the same on every system.
  cp /usr/share/qt6/translations/qtbase_pt_BR.qm "$WINDOWS_DEPLOY/translations/"
  # Qt looks for its plugins and translations from here, not from the folder it was built in.
  printf '[Paths]\r\nPrefix = .\r\nPlugins = .\r\nTranslations = translations\r\n' >"$WINDOWS_DEPLOY/qt.conf"
  cp "$ROOT/README.md" "$WINDOWS_DEPLOY/"
  cp "$ROOT"/docs/*.md "$WINDOWS_DEPLOY/docs/"
  cp "$ROOT"/docs/*.png "$WINDOWS_DEPLOY/docs/"
  echo "Windows folder: $WINDOWS_DEPLOY ($(du -sm "$WINDOWS_DEPLOY" | cut -f1) MB)"
}

# The installer installs exactly the deployed files and its uninstaller removes exactly those: a folder
# shared with the accounting system keeps its Korv.ini and everything else.
windows_installer() {
  local setup list unlist path
  setup=$WINDOWS_BUILD/lrf-tce-$(windows_version)-setup.exe
  list=$WINDOWS_BUILD/installer-files.nsh
  unlist=$WINDOWS_BUILD/installer-unfiles.nsh
  : >"$list"
  : >"$unlist"
  while IFS= read -r path; do
    path=${path#./}
    if [ -d "$WINDOWS_DEPLOY/$path" ]; then
      echo "CreateDirectory \"\$INSTDIR\\${path//\//\\}\"" >>"$list"
    else
      echo "SetOutPath \"\$INSTDIR$(dirname "$path" | sed 's#^\.$##; s#^.#\\&#; s#/#\\#g')\"" >>"$list"
      echo "File \"$WINDOWS_DEPLOY/$path\"" >>"$list"
      echo "Delete \"\$INSTDIR\\${path//\//\\}\"" >>"$unlist"
    fi
  done < <(cd "$WINDOWS_DEPLOY" && find . -mindepth 1 | sort)
  while IFS= read -r path; do
    echo "RMDir \"\$INSTDIR\\${path//\//\\}\"" >>"$unlist"
  done < <(cd "$WINDOWS_DEPLOY" && find . -mindepth 1 -type d | sed 's#^\./##' | sort -r)
  rm -f "$setup"
  makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$(windows_version)" -DOUTFILE="$setup" -DFILES="$list" \
           -DUNFILES="$unlist" "$ROOT/packaging/windows/lrf-tce.nsi" >"$WINDOWS_BUILD/makensis.log" 2>&1 ||
    { cat "$WINDOWS_BUILD/makensis.log" >&2; return 1; }
  echo "Installer: $setup ($(du -m "$setup" | cut -f1) MB)"
}

# Wine's settings for every run; the prefix is made on first use.
windows_wine_environment() {
  export WINEPREFIX=$WINDOWS_BUILD/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d" LC_ALL=C.UTF-8
  unset WAYLAND_DISPLAY
  # The build's programs find Qt's DLLs and the compiler's where they were installed; the folder a user
  # gets has them beside the programs.
  local folder dirs=""
  while IFS= read -r folder; do
    dirs+="${dirs:+;}Z:$folder"
  done < <(windows_dll_folders)
  export WINEPATH=$dirs
  if [ ! -d "$WINEPREFIX/dosdevices" ]; then
    echo "Creating Wine's prefix in $WINEPREFIX"
    local status=0 waited=0
    (unset DISPLAY; timeout 300 wine wineboot --init) >"$WINDOWS_BUILD/wineboot.log" 2>&1 || status=$?
    timeout 60 wineserver -w || waited=$?
    [ "$status" -ne 0 ] || status=$waited
    if [ "$status" -ne 0 ] || [ ! -d "$WINEPREFIX/dosdevices" ]; then
      # Said whole, and the half-made prefix removed, so that the next run makes it anew.
      echo "Wine could not make its prefix in $WINEPREFIX (exit code $status); wineboot said:" >&2
      cat "$WINDOWS_BUILD/wineboot.log" >&2
      rm -rf "$WINEPREFIX"
      return 1
    fi
  fi
}

# windows_wine SECONDS PROGRAM [ARGUMENTS...]: the program under Wine, then Wine's server stopped.
windows_wine() {
  local limit=$1 status=0
  shift
  timeout "$limit" wine "$@" || status=$?
  timeout 30 wineserver -k 2>/dev/null || true
  return "$status"
}

# The folder as a user installs it, at drive C: under a name with accents, and an accounting
# installation at C:\KORV_8\ whose Korv.ini (Windows-1252, beside the programs) names a client that
# this machine does not have.
windows_installation() {
  local drive=$WINEPREFIX/drive_c
  WINDOWS_INSTALLED="$drive/Instalação São João"
  rm -rf "$WINDOWS_INSTALLED" "$drive/KORV_8"
  cp -r "$WINDOWS_DEPLOY" "$WINDOWS_INSTALLED"
  mkdir -p "$drive/KORV_8/ARQ2024"
  printf 'KORV\r\n' >"$drive/KORV_8/ARQ2024/KORV2024.FDB"
  printf '[KORV]\r\nano=2024\r\nCaminho_Base_Dados=C:\\KORV_8\\\r\nDLL=fbclient.dll\r\nEntidade=Prefeitura de S\xe3o Jo\xe3o\r\n' \
    >"$WINDOWS_INSTALLED/Korv.ini"
}

# expect_run NAME CODE WORDS ARGUMENTS...: lrf-export.exe from the installation folder; its exit code
# and words its output must hold (WORDS: lines, empty for none).
windows_expect_run() {
  local name=$1 code=$2 words=$3 status=0 out word
  shift 3
  out=$(cd "$WINDOWS_INSTALLED" && windows_wine 120 ./lrf-export.exe "$@" 2>&1) || status=$?
  if [ "$status" -ne "$code" ]; then
    printf 'lrf-export %s: exit code %s, expected %s\n%s\n' "$name" "$status" "$code" "$out" >&2
    return 1
  fi
  while IFS= read -r word; do
    [ -z "$word" ] && continue
    if [[ $out != *"$word"* ]]; then
      printf 'lrf-export %s: no "%s" in\n%s\n' "$name" "$word" "$out" >&2
      return 1
    fi
  done <<<"$words"
  echo "  lrf-export $name: ok"
}

windows_cli_tests() {
  local version
  version=$(windows_version)
  windows_expect_run --version 0 "lrf-export $version" --version
  windows_expect_run --help 0 $'--bimestre N\n--conferir\nbimestre de refer' --help
  windows_expect_run "without --bimestre" 64 'lrf-export: ' --saida=C:\\saida
  windows_expect_run "--bimestre=7" 64 '--bimestre' --bimestre=7
  windows_expect_run "unknown file" 64 'XYZ' --bimestre=1 --arquivos=XYZ
  windows_expect_run "missing client" 3 \
    $'Base de Dados do sistema não encontrada\no cliente do Firebird fbclient.dll, que a chave DLL de C:\\Instalação São João\\Korv.ini nomeia, não foi encontrado\nCannot load the client library "fbclient.dll"' \
    --bimestre=1
}

# Installed silently, the installed lrf-export run, uninstalled silently: nothing may be left.
windows_installer_test() {
  local setup target=$WINEPREFIX/drive_c/lrf-instalado
  setup=$WINDOWS_BUILD/lrf-tce-$(windows_version)-setup.exe
  rm -rf "$target"
  windows_wine 120 "$setup" /S '/D=C:\lrf-instalado'
  [ -f "$target/lrf-export.exe" ] || { echo "The installer put no lrf-export.exe in $target" >&2; return 1; }
  local out
  out=$(windows_wine 60 "$target/lrf-export.exe" --version)
  [[ $out == "lrf-export $(windows_version)"* ]] || { echo "Installed lrf-export: $out" >&2; return 1; }
  [ -f "$target/$WINDOWS_CLIENT_NAME" ] || { echo "The installer put no Firebird client in $target" >&2; return 1; }
  echo "  installer: installed, with Firebird's client as $WINDOWS_CLIENT_NAME; lrf-export --version runs"
  windows_window_starts "$target"
  windows_server_export_test "$target"
  rm -f "$target/Korv.ini"
  # The uninstaller copies itself away and returns at once; the server's end is its end.
  timeout 120 wine "$target/Desinstalar.exe" /S
  timeout 120 wineserver -w
  local menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/LRF TCE-MT"
  if [ -e "$target" ] || [ -e "$menu" ]; then
    echo "The uninstaller left:" >&2
    find "$target" "$menu" >&2 2>/dev/null || true
    return 1
  fi
  echo "  installer: uninstalled, nothing left"
}

# windows_window_starts FOLDER: the installed window, from its folder with nothing else on Wine's path,
# gets past Windows' loader and shows a window of its own under Xvfb (its start-up box or the main
# window, whatever Korv.ini gives).
windows_window_starts() {
  local folder=$1 fd_file xvfb status=0
  fd_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$fd_file" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do [ -s "$fd_file" ] && break; sleep 0.1; done
  (export DISPLAY=":$(head -n1 "$fd_file")"
   unset WINEPATH
   (cd "$folder" && timeout 120 wine ./lrf-tce.exe >"$WINDOWS_BUILD/window-start.log" 2>&1 &)
   # The first window of a new prefix waits for Wine to set itself up.
   windows_picture /dev/null '"(LRF TCE/MT|Erro na Base de Dados)' 600
  ) || status=$?
  timeout 30 wineserver -k 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -f "$fd_file"
  if [ "$status" -ne 0 ]; then
    cat "$WINDOWS_BUILD/window-start.log" >&2
    return 1
  fi
  echo "  installer: lrf-tce.exe starts from the installed folder and shows its window"
}

# windows_server_export_test FOLDER: the installed lrf-export.exe, beside a Korv.ini in Windows-1252 with
# an empty DLL key (the client installed with it), exports the sample on the server as the Linux build
# does: the same files byte for byte, the same conferência and exit code, and its PDF; all entities,
# then one. Then a kept run of bimester 1 in the Windows user's data folder, which the conferência of
# bimester 2 re-checks as on Linux. Last, all entities under regional settings whose decimal symbol is
# ".": on Windows the user's choice, on Linux the numeric locale; the same notice and the same files.
windows_server_export_test() {
  local target=$1 sample=/tmp/lrf-windows-sample ref=$WINDOWS_BUILD/linux-reference
  local drive=$WINEPREFIX/drive_c name arguments linux_code windows_code file symbol linux_locale
  rm -rf "$ref" "$drive"/saida-* "$drive"/conferencia-*.pdf "$drive"/users/*/AppData/Local/lrf-tce
  # Brazil's decimal comma, as the Linux build's files have it.
  windows_wine 60 reg add 'HKCU\Control Panel\International' /v sDecimal /t REG_SZ /d , /f >/dev/null
  mkdir -p "$ref/data"
  printf '[KORV]\r\nano=2024\r\nServidor=%s\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=%s/\r\n' \
    "$LRF_TEST_SERVER_HOST" "$sample" >"$ref/Korv.ini"
  { printf '[KORV]\r\n; Instala\xe7\xe3o com servidor\r\n'
    printf 'ano=2024\r\nServidor=%s\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=%s/\r\nDLL=\r\n' \
      "$LRF_TEST_SERVER_HOST" "$sample"; } >"$target/Korv.ini"
  # The conferência from its verdict on: the header names this machine's paths and the hour.
  verdict() { tr -d '\r' <"$1" | sed -n '/^Conferido em:/,$p' | tail -n +2; }
  # The notice that opens a run whose files do not carry the decimal comma, on its standard error (kept
  # apart: Wine and Linux interleave the two streams differently in one file).
  notice() { tr -d '\r' <"$1" | grep -F 'o separador decimal das configurações regionais' || true; }
  for name in todas uma historico ponto; do
    symbol=,
    linux_locale=(env)
    case $name in
      todas) arguments=(--bimestre=2 --sem-historico) ;;
      uma) arguments=(--bimestre=2 --entidades=2 --sem-historico) ;;
      historico)
        # Bimester 1 kept, on both sides; bimester 2's conferência re-checks it.
        XDG_DATA_HOME=$ref/data "$BUILD/bin/lrf-export" --ini "$ref/Korv.ini" --bimestre=1 \
          --saida "$ref/bimestre1" >"$ref/bimestre1.log" 2>&1 ||
          { cat "$ref/bimestre1.log" >&2; return 1; }
        (cd "$target" && windows_wine 300 ./lrf-export.exe --bimestre=1 '--saida=C:\saida-bimestre1') \
          >"$ref/bimestre1-windows.log" 2>&1 || { cat "$ref/bimestre1-windows.log" >&2; return 1; }
        if ! find "$drive"/users/*/AppData/Local/lrf-tce -name REC_ORCD.TXT 2>/dev/null | grep -q .; then
          echo "The kept run of bimester 1 is not in the Windows user's data folder" >&2
          return 1
        fi
        arguments=(--bimestre=2) ;;
      ponto)
        arguments=(--bimestre=2 --sem-historico)
        symbol=.
        linux_locale=(env -u LC_ALL LC_NUMERIC=en_US.UTF-8) ;;
    esac
    linux_code=0
    XDG_DATA_HOME=$ref/data "${linux_locale[@]}" "$BUILD/bin/lrf-export" --ini "$ref/Korv.ini" "${arguments[@]}" \
      --saida "$ref/$name" --conferencia >"$ref/$name.log" 2>"$ref/$name.err" || linux_code=$?
    windows_code=0
    [ "$symbol" = , ] ||
      windows_wine 60 reg add 'HKCU\Control Panel\International' /v sDecimal /t REG_SZ /d "$symbol" /f >/dev/null
    (cd "$target" && windows_wine 300 ./lrf-export.exe "${arguments[@]}" "--saida=C:\\saida-$name" \
       --conferencia "--relatorio=C:\\conferencia-$name.pdf") >"$ref/$name-windows.log" 2>"$ref/$name-windows.err" ||
      windows_code=$?
    [ "$symbol" = , ] ||
      windows_wine 60 reg add 'HKCU\Control Panel\International' /v sDecimal /t REG_SZ /d , /f >/dev/null
    if [ "$symbol" != , ] && [ -z "$(notice "$ref/$name.err")" ]; then
      echo "The Linux build gave no notice of the decimal symbol \"$symbol\" ($name)" >&2
      return 1
    fi
    if ! diff <(notice "$ref/$name.err") <(notice "$ref/$name-windows.err") >&2; then
      echo "Installed lrf-export ($name): the notice of the decimal symbol differs from the Linux build's (above)" >&2
      return 1
    fi
    if [ "$windows_code" -ne "$linux_code" ]; then
      echo "Installed lrf-export ($name): exit code $windows_code, on Linux $linux_code" >&2
      cat "$ref/$name-windows.log" "$ref/$name-windows.err" >&2
      return 1
    fi
    [ "$(find "$ref/$name" -name '*.TXT' | wc -l)" -eq 10 ] ||
      { echo "The Linux build wrote no ten files ($name)" >&2; return 1; }
    for file in "$ref/$name"/*.TXT; do
      cmp "$file" "$drive/saida-$name/$(basename "$file")" ||
        { echo "Installed lrf-export ($name): $(basename "$file") differs from the Linux build's" >&2; return 1; }
    done
    if ! diff <(verdict "$ref/$name.log") <(verdict "$ref/$name-windows.log") >&2; then
      echo "Installed lrf-export ($name): the conferência differs from the Linux build's (above)" >&2
      return 1
    fi
    [ "$(head -c 4 "$drive/conferencia-$name.pdf" 2>/dev/null)" = "%PDF" ] ||
      { echo "Installed lrf-export ($name): no PDF of the conferência" >&2; return 1; }
    echo "  installed lrf-export through the server ($name, decimal symbol \"$symbol\"): the ten files byte" \
         "for byte as on Linux, the same conferência (exit code $windows_code), its PDF"
  done
}

# In a subshell of its own: Wine's variables stay out of the caller.
windows_tests() (
  set -euo pipefail
  local start=$SECONDS
  windows_build
  windows_deploy
  windows_installer
  windows_wine_environment
  echo "Windows checks under Wine:"
  # K: stands for a server installation's folder mapped on this machine: ctest maps it in this prefix
  # to a scratch folder of the build. C: is the prefix's own. The tests may write on both.
  # Regional settings whose decimal symbol is not Brazil's comma.
  (unset DISPLAY; windows_wine 60 reg add 'HKCU\Control Panel\International' /v sDecimal /t REG_SZ /d . /f) \
    >/dev/null
  # The sample installation on the Linux server the test command started, which the shipped client
  # reaches from Windows: made by the Linux build's korv-sample where the server's user may open it.
  [ -n "${LRF_TEST_SERVER_HOST:-}" ] ||
    { echo "LRF_TEST_SERVER_HOST is not set: the Windows checks need the Firebird server" >&2; exit 1; }
  local sample=/tmp/lrf-windows-sample
  rm -rf "$sample"
  "$BUILD/bin/korv-sample" --dir "$sample" --ano 2024 >/dev/null
  chown -R firebird:firebird "$sample"
  local status=0
  (unset DISPLAY; cd "$WINDOWS_BUILD" &&
   LRF_TEST_DRIVES=CK LRF_TEST_SERVER_SAMPLE=$sample/ timeout 1200 ctest --output-on-failure) || status=$?
  timeout 30 wineserver -k 2>/dev/null || true
  [ "$status" -eq 0 ] || exit "$status"
  # The prefix's locale (en-US) has a point of its own: a comma there must come from the user's choice.
  (unset DISPLAY
   windows_wine 60 reg add 'HKCU\Control Panel\International' /v sDecimal /t REG_SZ /d , /f >/dev/null
   cd "$WINDOWS_BUILD" && windows_wine 120 bin/test_export.exe --gtest_brief=1 \
     --gtest_filter='DecimalFromRegionalSettings*') >"$WINDOWS_BUILD/regional-comma.log" 2>&1 ||
    { cat "$WINDOWS_BUILD/regional-comma.log" >&2; exit 1; }
  echo "  regional settings: the decimal symbol \".\" (with the notice) and \",\" over an en-US locale"
  echo "  Firebird's client for Windows: a 32-bit client named for what it is, a local path told to use a server," \
       "the sample read through the server at $LRF_TEST_SERVER_HOST (ctest: database)"
  windows_installation
  (unset DISPLAY WINEPATH; windows_cli_tests)
  (unset DISPLAY WINEPATH; windows_installer_test)
  echo "Windows build and checks under Wine: $((SECONDS - start)) s"
)

# windows_picture FILE TITLE-PATTERN [TRIES]: waits for a window whose title matches (TRIES times 0.2 s,
# 30 s unless told) and saves its picture.
windows_picture() {
  local file=$1 title=$2 tries=${3:-150} window=""
  for _ in $(seq "$tries"); do
    window=$(xwininfo -root -tree 2>/dev/null | awk -v title="$title" '$0 ~ title {print $1; exit}')
    [ -n "$window" ] && break
    sleep 0.2
  done
  if [ -z "$window" ]; then
    echo "No window \"$title\" appeared" >&2
    return 1
  fi
  sleep 2
  [ "$file" = /dev/null ] && return 0
  import -window "$window" "$file"
  echo "Saved $file"
}

# windows_click WINDOW X Y: a click at a place of the window (its own coordinates).
windows_click() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
  sleep 0.5
}

# The installed window with the sample on the server, driven as an accountant does: bimester 2, every
# entity and every file ticked, "Exportar"; the conferência's report window that the run opens (the
# sample has pendências), its PDF saved by "Salvar PDF...", and then the main window with the run's log.
# The places clicked are those the window's fixed layout gives its controls.
windows_window_pictures() {
  local setup folder sample=/tmp/lrf-windows-pictures drive=$WINEPREFIX/drive_c window pdf
  setup=$WINDOWS_BUILD/lrf-tce-$(windows_version)-setup.exe
  folder="$drive/Program Files/LRF TCE-MT"
  [ -n "${LRF_TEST_SERVER_HOST:-}" ] ||
    { echo "LRF_TEST_SERVER_HOST is not set: the window's pictures need the Firebird server" >&2; return 1; }
  rm -rf "$sample" "$drive/LRF Zelvar" "$drive"/conferencia-janela.pdf* "$drive"/users/*/AppData/Local/lrf-tce
  "$BUILD/bin/korv-sample" --dir "$sample/KORV_8" --ano 2024 >/dev/null
  chown -R firebird:firebird "$sample"
  (unset WINEPATH; windows_wine 120 "$setup" /S)
  [ -f "$folder/lrf-tce.exe" ] || { echo "The installer put no lrf-tce.exe in $folder" >&2; return 1; }
  { printf '[KORV]\r\n; Instala\xe7\xe3o com servidor\r\n'
    printf 'ano=2024\r\nServidor=%s\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=%s/KORV_8/\r\nDLL=\r\n' \
      "$LRF_TEST_SERVER_HOST" "$sample"; } >"$folder/Korv.ini"
  windows_wine 60 reg add 'HKCU\Control Panel\International' /v sDecimal /t REG_SZ /d , /f >/dev/null
  (unset WINEPATH; cd "$folder" && timeout 600 wine ./lrf-tce.exe >/dev/null 2>&1 &)
  # The version title is set once the entity list is filled.
  windows_picture /dev/null '"LRF TCE/MT - Vers' 600
  window=$(xdotool search --name '^LRF TCE/MT - Vers' | head -n 1)
  xdotool windowfocus --sync "$window"
  windows_click "$window" 70 34 # the bimester's list opens; "2" picks "2º Bim"
  xdotool key 2 Return
  windows_click "$window" 70 123 # "Todos"
  local line
  for line in 23 36 49 62 75; do windows_click "$window" 153 "$line"; done
  xdotool key alt+e
  windows_picture "$ROOT/docs/windows-conferencia.png" '"Conferência dos arquivos"' 600
  # "Salvar PDF...", then Windows' own file dialog, given a file in C:\ (the user's documents are this
  # machine's home folder in Wine's prefix).
  windows_click "$(xdotool search --name '^Conferência dos arquivos$' | head -n 1)" 690 617
  windows_picture /dev/null '"Salvar a conferência em PDF"'
  # The dialog is the wider of the two windows of that title; its file name box has the focus.
  local dialog
  dialog=$(for candidate in $(xdotool search --name '^Salvar a conferência em PDF$'); do
             echo "$(xdotool getwindowgeometry --shell "$candidate" | sed -n 's/^WIDTH=//p') $candidate"
           done | sort -n | tail -n 1 | cut -d ' ' -f 2)
  xdotool windowfocus --sync "$dialog"
  xdotool key End shift+Home BackSpace
  xdotool type 'C:\conferencia-janela.pdf'
  xdotool key Return
  pdf=$drive/conferencia-janela.pdf
  for _ in $(seq 50); do [ -s "$pdf" ] && break; sleep 0.2; done
  [ "$(head -c 4 "$pdf" 2>/dev/null)" = "%PDF" ] ||
    { echo "\"Salvar PDF...\" wrote no PDF in C:\\conferencia-janela.pdf" >&2; return 1; }
  echo "\"Salvar PDF...\" wrote C:\\conferencia-janela.pdf"
  xdotool search --name '^Conferência dos arquivos$' windowfocus --sync key Escape
  for _ in $(seq 50); do xdotool search --name '^Conferência dos arquivos$' >/dev/null || break; sleep 0.2; done
  windows_picture "$ROOT/docs/windows-main-window.png" '"LRF TCE/MT - Vers'
  rm -f "$folder/Korv.ini"
  timeout 30 wineserver -k || true
  timeout 120 wine "$folder/Desinstalar.exe" /S
  timeout 120 wineserver -w
}

# The start-up failure box of the installed program without a Firebird client, the package information
# window with the driver loaded (the connection then fails for want of a client), and the installed
# window at work with the sample on the server.
windows_pictures() (
  set -euo pipefail
  windows_wine_environment
  windows_installation
  local fd_file xvfb status=0
  fd_file=$(mktemp)
  # Room for the report window beside the main window's place.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fd_file" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do [ -s "$fd_file" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n1 "$fd_file")"
  {
    (unset WINEPATH; cd "$WINDOWS_INSTALLED" && timeout 120 wine ./lrf-tce.exe >/dev/null 2>&1 &)
    # The reason is the box's detailed text: the button after OK shows it.
    windows_picture /dev/null '"Erro na Base de Dados"'
    xdotool search --name '^Erro na Base de Dados$' windowfocus --sync key Tab key space
    windows_picture "$ROOT/docs/windows-startup-failure.png" '"Erro na Base de Dados"'
    timeout 30 wineserver -k || true
    (timeout 120 wine "$WINDOWS_BUILD/bin/window-pictures.exe" package 'C:\KORV_8\ARQ2024\KORV2024.FDB' \
       >/dev/null 2>&1 &)
    windows_picture "$ROOT/docs/windows-package-information.png" '"Package Information"'
    timeout 30 wineserver -k || true
    windows_window_pictures
  } || status=$?
  timeout 30 wineserver -k || true
  kill "$xvfb" 2>/dev/null || true
  rm -f "$fd_file"
  exit "$status"
)
