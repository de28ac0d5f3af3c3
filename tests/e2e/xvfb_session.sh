# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the real-window tests: a private X server and the game started in a fresh folder
# seeded with the default theme. Source it; it cleans up after itself on exit.
#   start_xvfb            sets DISPLAY to a display of our own, KUBRANO_E2E_SCREEN pixels large
#                         (default 1024x768), managed by Openbox when KUBRANO_E2E_WM=openbox,
#                         and a cache folder of our own
#   start_window_manager  starts Openbox on it
#   frame_of WINDOW       the window's frame, decorations included: X Y WIDTH HEIGHT
#   seed_game_dir ASSETS  makes $game_dir with the default theme in it
#   start_game PROGRAM    starts the game in $game_dir, pid in $game_pid
#   window_id PATTERN     waits for a window of that title and prints its id
#   main_window_id        the same for the main window

game_dir=""
game_pid=""
xvfb_pid=""
wm_pid=""
session_dir=$(mktemp -d)

# Client positions in the main window at scale 1, where the tests click.
gameline_button=(158 440)
settings_button=(264 440)
winlist_button=(370 440)
start_button=(577 382)
more_settings_button=(571 413)
nickname_box=(329 260)
swiftfall_box=(168 287)
drop_key_field=(409 119)
free_area=(580 30)

# A process that has not ended: one that ended but is not waited for yet counts as ended.
still_running() {
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null) && [[ $state != Z* ]]
}

cleanup_session() {
  if [[ -n "$game_pid" ]]; then
    kill "$game_pid" 2>/dev/null || true
    # Told to stop, the game saves on its way out: its folder goes once it has ended.
    for _ in $(seq 50); do still_running "$game_pid" || break; sleep 0.1; done
    kill -KILL "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
  fi
  [[ -n "$wm_pid" ]] && kill "$wm_pid" 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$session_dir"
}
trap cleanup_session EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

start_xvfb() {
  # -displayfd picks a free display, so several tests can run at once. -noreset: by default the
  # server resets whenever its last client leaves (a poll with xdotool or obxprop), and a program
  # that connects during the reset is refused, which a busy machine made happen now and then.
  Xvfb -displayfd 3 -screen 0 "${KUBRANO_E2E_SCREEN:-1024x768}x24" -nolisten tcp -noreset \
    3>"$session_dir/display" \
    >"$session_dir/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [[ -s "$session_dir/display" ]] && break
    sleep 0.1
  done
  [[ -s "$session_dir/display" ]] || fail "Xvfb did not start: $(cat "$session_dir/xvfb.log")"
  export DISPLAY=":$(cat "$session_dir/display")"
  export QT_QPA_PLATFORM=xcb
  # The game's sounds and music play into nothing, whatever the caller's sound is.
  export SDL_AUDIODRIVER=dummy
  export XDG_RUNTIME_DIR="$session_dir/runtime"
  mkdir -m 700 -p "$XDG_RUNTIME_DIR"
  # The rendered music stays with the session, not in the user's cache.
  export XDG_CACHE_HOME="$session_dir/cache"
  if [[ "${KUBRANO_E2E_WM:-}" == openbox ]]; then start_window_manager; fi
}

# Openbox, with its own settings folder so that nothing of the machine's comes in: it decorates
# every title bar with its buttons and honours few of a window's wishes, which is what the
# windows must stand up to.
start_window_manager() {
  XDG_CONFIG_HOME="$session_dir/config" openbox --sm-disable >"$session_dir/openbox.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 300); do
    # grep reads to the end, not -q: obxprop would die of the closed pipe after an early match,
    # and under pipefail that failed the check each time the line came in the first 4 KiB.
    obxprop --root 2>/dev/null | grep '^_NET_SUPPORTING_WM_CHECK' >/dev/null && return 0
    still_running "$wm_pid" || fail "Openbox ended at start: $(cat "$session_dir/openbox.log")"
    sleep 0.1
  done
  fail "Openbox did not start within 30 s: $(cat "$session_dir/openbox.log")"
}

# The window's frame on the screen as the window manager draws it; the window alone without one.
frame_of() {
  local left=0 right=0 top=0 bottom=0 extents
  extents=$(obxprop --id "$1" 2>/dev/null | sed -n 's/^_NET_FRAME_EXTENTS(CARDINAL) = //p')
  [[ -n "$extents" ]] && IFS=', ' read -r left right top bottom <<<"$extents"
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "$((X - left)) $((Y - top)) $((WIDTH + left + right)) $((HEIGHT + top + bottom))"
}

seed_game_dir() {
  game_dir="$session_dir/game"
  mkdir -p "$game_dir"
  cp -R "$1/default.zth" "$1/default" "$game_dir/"
}

# Writes $game_dir/kubrano.ini for a player who has a nickname (so "Start game" is enabled), the
# default theme, the keys of a first start, and the two switches given as on or off. Once a
# settings file exists every value must be in it: a missing key name leaves its action unbound.
#   write_settings NICKNAME SOUND QFALL [MORE_MAIN_LINES...]
write_settings() {
  local nickname=$1 sound=$2 qfall=$3
  shift 3
  {
    printf '[Main]\nNickname=%s\ntheme=default.zth\n' "$nickname"
    if (($#)); then printf '%s\n' "$@"; fi
    printf '[Sound]\nonoff=%s\n' "$sound"
    printf '[Keys]\n1=Up\n2=Down\n3=Space\n4=Left\n5=Right\n7=P\n8=Control\n'
    printf '[Misc]\nqfall=%s\n' "$qfall"
  } >"$game_dir/kubrano.ini"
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
# A game closed just after its window showed also waits for the worker that loads its sound
# libraries; under the sanitizers, on a busy machine, such an end once took more than ten seconds.
wait_for_exit() {
  for _ in $(seq 300); do
    kill -0 "$game_pid" 2>/dev/null || { wait "$game_pid" || true; game_pid=""; return 0; }
    sleep 0.1
  done
  fail "the game did not end within 30 s: $(cat "$session_dir/game.log")"
}

# Sends the signal to the game and waits for its end, which must come within 30 s and not by the
# signal itself: 128 + the signal's number would mean death by it. (A sanitizer build may report
# leaks of the system's libraries at exit through a small status of its own.)
#   stop_game SIGNAL
stop_game() {
  local status=0
  kill -s "$1" "$game_pid"
  for _ in $(seq 300); do still_running "$game_pid" || break; sleep 0.1; done
  still_running "$game_pid" &&
    fail "$1 did not end the game within 30 s: $(cat "$session_dir/game.log")"
  wait "$game_pid" || status=$?
  game_pid=""
  ((status < 128)) || fail "$1 killed the game (status $status): $(cat "$session_dir/game.log")"
}

# ---- driving and looking, for the longer scenarios ----
#   wait_for_window NAME [SECONDS]   prints the id of the visible window titled NAME
#   wait_until SECONDS WHAT CMD...   runs CMD every 0.2 s until it succeeds; fails after SECONDS
#   click WINDOW X Y                 a real left click at client position (X, Y)
#   press WINDOW KEY...              real key presses into WINDOW, which takes the focus first
#   screenshot WINDOW FILE           the window's client area as a PNG
#   colour_count FILE WxH+X+Y HEX    how many pixels of that colour lie in the rectangle
#   cells FILE X Y                   a field's 22 rows of 12 cells, as tile numbers 1..5 or "."

wait_for_window() {
  local name=$1 seconds=${2:-10} id=""
  for _ in $(seq $((seconds * 10))); do
    id=$(xdotool search --onlyvisible --name "^${name}\$" 2>/dev/null | head -1 || true)
    [[ -n "$id" ]] && { echo "$id"; return 0; }
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended: $(cat "$session_dir/game.log")"
    sleep 0.1
  done
  fail "no window \"$name\" after $seconds s"
}

window_visible() {
  xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1
}

wait_until() {
  local seconds=$1 what=$2
  shift 2
  echo "[${SECONDS} s] until $what" >&2
  for _ in $(seq $((seconds * 5))); do
    "$@" && return 0
    sleep 0.2
  done
  fail "$what: not within $seconds s"
}

# Brings the window to the front. A window manager keeps each window inside a frame of its own,
# which raising the window itself does not lift: it is asked to activate the window instead.
bring_to_front() {
  if [[ -n "$wm_pid" ]]; then
    # Not --sync: it gives up on a reading of the active window that fails while Openbox is
    # busy. The window manager has a moment to act instead.
    xdotool windowactivate "$1" 2>/dev/null || true
    for _ in $(seq 20); do
      [[ "$(xdotool getactivewindow 2>/dev/null)" == "$1" ]] && break
      sleep 0.1
    done
  else
    xdotool windowraise "$1"
  fi
}

click() {
  bring_to_front "$1"
  # No --sync: it waits for a motion that never comes when the pointer is there already. The
  # server takes the motion and the click in order either way.
  xdotool mousemove --window "$1" "$2" "$3" click 1
}

press() {
  local window=$1
  shift
  xdotool windowfocus --sync "$window"
  xdotool key --delay 40 "$@"
}

screenshot() {
  bring_to_front "$1"
  import -window "$1" "$2"
}

colour_count() {
  convert "$1" -crop "$2" +repage -fill black +opaque "#$3" -fill white -opaque "#$3" \
    -format '%[fx:round(mean*w*h)]' info:
}

# The tile colours of the default theme: the centre pixel of each of the five tiles.
tile_colours() {
  local tiles=$1 format=""
  for t in 0 1 2 3 4; do format+="%[hex:p{$((16 * t + 8)),8}] "; done
  convert "$tiles" -format "$format" info:
}

cells() {
  local file=$1 x0=$2 y0=$3 format=""
  for r in $(seq 0 21); do
    for c in $(seq 0 11); do format+="%[hex:p{$((x0 + 16 * c + 8)),$((y0 + 16 * r + 8))}] "; done
    format+=$'\n'
  done
  convert "$file" -format "$format" info: | awk -v tiles="$tile_list" '
    BEGIN { n = split(tiles, t, " "); for (i = 1; i <= n; i++) tile[toupper(t[i])] = i }
    { line = ""; for (i = 1; i <= NF; i++) line = line ((toupper($i) in tile) ? tile[toupper($i)] : "."); print line }'
}
