# Shared by the real-window tests: a private X server and the game started in a fresh folder
# seeded with the default theme. Source it; it cleans up after itself on exit.
#   start_xvfb            sets DISPLAY to a display of our own
#   seed_game_dir ASSETS  makes $game_dir with the default theme in it
#   start_game PROGRAM    starts the game in $game_dir, pid in $game_pid
#   window_id PATTERN     waits for a window of that title and prints its id
#   main_window_id        the same for the main window

game_dir=""
game_pid=""
xvfb_pid=""
session_dir=$(mktemp -d)

cleanup_session() {
  [[ -n "$game_pid" ]] && kill "$game_pid" 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$session_dir"
}
trap cleanup_session EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

start_xvfb() {
  # -displayfd picks a free display, so several tests can run at once.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$session_dir/display" \
    >"$session_dir/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [[ -s "$session_dir/display" ]] && break
    sleep 0.1
  done
  [[ -s "$session_dir/display" ]] || fail "Xvfb did not start: $(cat "$session_dir/xvfb.log")"
  export DISPLAY=":$(cat "$session_dir/display")"
  export QT_QPA_PLATFORM=xcb
  export XDG_RUNTIME_DIR="$session_dir/runtime"
  mkdir -m 700 -p "$XDG_RUNTIME_DIR"
}

seed_game_dir() {
  game_dir="$session_dir/game"
  mkdir -p "$game_dir"
  cp -R "$1/default.zth" "$1/default" "$game_dir/"
}

start_game() {
  (cd "$game_dir" && exec "$@") >"$session_dir/game.log" 2>&1 &
  game_pid=$!
}

# Waits for a visible window whose title matches the pattern and prints its id.
window_id() {
  local id=""
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
    [[ -n "$id" ]] && break
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended at start: $(cat "$session_dir/game.log")"
    sleep 0.1
  done
  [[ -n "$id" ]] || fail "no window '$1' after 10 s"
  echo "$id"
}

main_window_id() {
  window_id '^Kubrano v0\.3 beta$'
}

# Waits up to 10 s for the game to end by itself; fails otherwise.
wait_for_exit() {
  for _ in $(seq 100); do
    kill -0 "$game_pid" 2>/dev/null || { wait "$game_pid" || true; game_pid=""; return 0; }
    sleep 0.1
  done
  fail "the game did not end within 10 s"
}
