# Sourced by ./lrf.sh screenshot once the build is done and the sample installation's Korv.ini lies beside
# the executables (ROOT and BUILD are set): shows each window of the README's pictures on a virtual
# screen and saves it in docs/: the main window, the folder chooser, the package information, and the
# conferência of the sample's second bimester for its first entity: the report window and the first page
# of the PDF that lrf-export --relatorio writes.
shot_fd_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$shot_fd_file" >/dev/null 2>&1 &
shot_xvfb=$!
shot_program=""

shot_end_program() {
  if [ -n "$shot_program" ]; then
    # TERM closes a window as its close button does; KILL only should it still be there after a while.
    kill "$shot_program" 2>/dev/null || true
    for _ in $(seq 20); do kill -0 "$shot_program" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$shot_program" 2>/dev/null && kill -9 "$shot_program" 2>/dev/null || true
    wait "$shot_program" 2>/dev/null || true
  fi
  shot_program=""
}

shot_stop() {
  shot_end_program
  kill "$shot_xvfb" 2>/dev/null || true
  rm -f "$shot_fd_file"
}

# shot_take FILE TITLE-PATTERN PROGRAM [ARGUMENTS...]: starts the program, waits for a window whose title
# matches, and saves that window's picture.
shot_take() {
  local file=$1 title=$2 window=""
  shift 2
  "$@" >/dev/null 2>&1 &
  shot_program=$!
  for _ in $(seq 100); do
    window=$(xwininfo -root -tree 2>/dev/null | awk -v title="$title" '$0 ~ title {print $1; exit}')
    [ -n "$window" ] && break
    kill -0 "$shot_program" 2>/dev/null || break
    sleep 0.2
  done
  if [ -z "$window" ]; then
    echo "No window \"$title\" appeared (see a start-up message?)" >&2
    shot_end_program
    return 1
  fi
  sleep 1
  mkdir -p "$(dirname "$file")"
  import -window "$window" "$file"
  shot_end_program
  echo "Saved $file"
}

for _ in $(seq 50); do [ -s "$shot_fd_file" ] && break; sleep 0.1; done
if [ ! -s "$shot_fd_file" ]; then
  echo "Xvfb did not start" >&2
  shot_stop
  return 1
fi
export DISPLAY=":$(head -n1 "$shot_fd_file")"

# The version title is set once the entity list is filled: then the window is complete.
shot_database=$(find "$ROOT/sample" -name 'KORV*.FDB' | head -n 1)
if ! shot_take "$ROOT/docs/main-window.png" '"LRF TCE/MT - Vers' "$BUILD/bin/lrf-tce" ||
  ! shot_take "$ROOT/docs/folder-chooser.png" '"Selecione a Entidade' \
    "$BUILD/bin/window-pictures" chooser "$ROOT/sample" ||
  ! shot_take "$ROOT/docs/package-information.png" '"Package Information"' \
    "$BUILD/bin/window-pictures" package "$shot_database"; then
  shot_stop
  return 1
fi

# The files exported, checked and the report saved as the accountant would; 4 and 5 are verdicts, not
# failures of the picture.
shot_check=$BUILD/screenshot/conferencia/
rm -rf "$BUILD/screenshot"
mkdir -p "$BUILD/screenshot"
shot_status=0
"$BUILD/bin/lrf-export" --bimestre 2 --entidades 1 --saida "$shot_check" --conferencia \
  --relatorio "$BUILD/screenshot/conferencia.pdf" >/dev/null || shot_status=$?
if [ "$shot_status" -ne 0 ] && [ "$shot_status" -ne 4 ] && [ "$shot_status" -ne 5 ]; then
  echo "lrf-export --conferencia --relatorio ended with code $shot_status" >&2
  shot_stop
  return 1
fi
pdftoppm -r 80 -png -f 1 -l 1 -singlefile "$BUILD/screenshot/conferencia.pdf" "$ROOT/docs/conferencia-pdf"
echo "Saved $ROOT/docs/conferencia-pdf.png"
if ! shot_take "$ROOT/docs/conferencia.png" '"Confer' "$BUILD/bin/window-pictures" conferencia "$shot_check"; then
  shot_stop
  return 1
fi
shot_stop
