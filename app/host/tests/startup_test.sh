#!/usr/bin/env bash
# Start-up of the desktop client in the headless session: the main window's
# title, size, minimum size and placement; a screenshot of the first screen;
# two independent instances; the failure reports; the renderer's line and
# setting; and a start without a display.
# usage: startup_test.sh TAVRO_BINARY ARTIFACT_DIR
set -uo pipefail
tavro=$1
artifacts=$2
mkdir -p "$artifacts"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done' EXIT

windows_named() { xwininfo -root -tree 2>/dev/null | grep -E '^ +0x[0-9a-f]+ "Tavro": \("tavro"' || true; }
wait_for_windows() { # count
  for _ in $(seq 100); do [[ $(windows_named | wc -l) -ge $1 ]] && return 0; sleep 0.1; done
  return 1
}
read -r screen_w screen_h < <(xwininfo -root | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w, h}')

# --- the main window ---
"$tavro" 2>"$artifacts/startup-stderr.txt" &
pids+=($!)
if ! wait_for_windows 1; then
  fail "no main window within 10 s"; cat "$artifacts/startup-stderr.txt"
else
  id=$(windows_named | head -1 | awk '{print $1}')
  info=$(xwininfo -id "$id")
  width=$(awk '/Width:/{print $2}' <<<"$info")
  height=$(awk '/Height:/{print $2}' <<<"$info")
  x=$(awk '/Absolute upper-left X:/{print $4}' <<<"$info")
  y=$(awk '/Absolute upper-left Y:/{print $4}' <<<"$info")
  [[ $width == 1280 && $height == 800 ]] || fail "size ${width}x${height}, expected 1280x800"
  [[ $x == $(((screen_w - 1280) / 2)) && $y == $(((screen_h - 800) / 2)) ]] ||
    fail "position $x,$y is not centred on ${screen_w}x${screen_h}"
  grep -q 'Map State: IsViewable' <<<"$info" || fail "window not visible"
  hints=$(xprop -id "$id" WM_NORMAL_HINTS)
  grep -q 'program specified minimum size: 900 by 600' <<<"$hints" || fail "minimum size hint: $hints"
  [[ $(xprop -id "$id" WM_NAME) == *'"Tavro"'* ]] || fail "title is not Tavro"

  # The first screen, once drawn, is not blank: the loading text and spinner
  # add colours to the window background.
  shot="$artifacts/first-screen.png"
  colours=0
  for _ in $(seq 50); do
    import -window "$id" "$shot" 2>/dev/null
    colours=$(convert "$shot" -format '%k' info: 2>/dev/null || echo 0)
    ((colours > 8)) && break
    sleep 0.1
  done
  ((colours > 8)) || fail "first screen looks blank ($colours colours), see $shot"

  # A second start is an independent instance with its own window.
  "$tavro" 2>/dev/null &
  pids+=($!)
  wait_for_windows 2 || fail "a second instance did not open its own window"
  kill "${pids[@]}"; wait "${pids[@]}" 2>/dev/null; pids=()
fi

# --- a host service that cannot start ---
sleep 0.2
err=$(TAVRO_TEST_FAIL_SERVICE=autostart "$tavro" 2>&1 >/dev/null)
status=$?
((status != 0)) || fail "failed service: exit status 0"
[[ $err == "error while running Tavro: autostart:"* ]] || fail "failed service report: $err"
[[ -z $(windows_named) ]] || fail "a window appeared although start-up failed"

# --- a failing start-up hook (after the line naming the renderer) ---
err=$(TAVRO_TEST_FAIL_SETUP_HOOK=1 "$tavro" 2>&1 >/dev/null)
status=$?
((status != 0)) || fail "failed hook: exit status 0"
[[ $(tail -n 1 <<<"$err") == "Failed to setup app: error encountered during setup hook: "* ]] ||
  fail "failed hook report: $err"

# --- the renderer: chosen once before the window, said once ---
[[ $(grep -c '^Tavro: renderer ' "$artifacts/startup-stderr.txt") == 1 ]] ||
  fail "the renderer is not named once: $(cat "$artifacts/startup-stderr.txt")"
err=$(TAVRO_RENDERER=software TAVRO_TEST_FAIL_SETUP_HOOK=1 "$tavro" --renderer gl 2>&1 >/dev/null)
[[ $err == "Tavro: renderer gl (--renderer; chosen in "* ]] || fail "--renderer gl: $err"
err=$(TAVRO_RENDERER=bogus "$tavro" 2>&1 >/dev/null)
status=$?
[[ $status == 2 && $err == "Not a renderer (gl, software or auto): bogus" ]] ||
  fail "TAVRO_RENDERER=bogus: status $status, $err"

# --- no display: one line of ours and status 1, not Qt's abort ---
no_display=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
err=$("${no_display[@]}" "$tavro" 2>&1 >/dev/null)
status=$?
[[ $status == 1 && $err == "Tavro needs a display to show its window, and none is set"*"xvfb-run -a tavro" ]] ||
  fail "without a display: status $status, $err"
err=$("${no_display[@]}" DISPLAY=:97 "$tavro" 2>&1 >/dev/null)
status=$?
[[ $status == 1 && $err == 'Tavro cannot open the display ":97". '*"xvfb-run -a tavro" ]] ||
  fail "unreachable display: status $status, $err"
for option in --help --version; do
  out=$("${no_display[@]}" "$tavro" "$option" 2>&1)
  status=$?
  [[ $status == 0 && $out == *Tavro* ]] || fail "$option without a display: status $status, $out"
done

if ((failures)); then echo "$failures failed"; exit 1; fi
echo "startup checks passed"
