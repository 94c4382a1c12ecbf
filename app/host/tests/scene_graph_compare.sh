#!/usr/bin/env bash
# The same screens drawn by both scene graphs: each screen below is shown by
# the real client once with --renderer gl and once with --renderer software,
# captured from the X server, and the two pictures compared pixel by pixel.
# The signed-in views are drawn by ui_snapshot on their sample workspaces
# the same way, once per scene graph. Pictures and difference images stay in
# ARTIFACT_DIR.
# usage: scene_graph_compare.sh TAVRO_BINARY ARTIFACT_DIR [UI_SNAPSHOT SOURCE_DIR]
set -uo pipefail
tavro=$1
artifacts=$2/scene-graphs
snapshot=${3:-}
sources=${4:-}
mkdir -p "$artifacts"

# One line per screen: a name, then the client's arguments that bring it up.
# No service answers at 127.0.0.1:1, so no stored session gets in the way.
screens=(
  "signin|--server http://127.0.0.1:1"
  "verify-error|--server http://127.0.0.1:1 tavro://verify-email?error=expired"
)

# One line per view: a name, then ui_snapshot's scene and arguments.
views=(
  "shell|app/ui/shell/tests/ShellScene.qml"
  "member-menu|app/ui/members/tests/MembersScene.qml --call menu"
  "voice-stage|app/ui/stage/tests/StageScene.qml --call three"
)

# Both pictures are softened by a two-pixel blur first: the two scene graphs
# may round a fractional position to neighbouring pixels, antialias edges a
# little differently and draw glyphs their own way (a screen full of
# messages differs in thousands of pixels unblurred). Then pixels may differ
# by this much per channel...
fuzz=10%
blur=0x2
# ...and this many by more (the blinking text cursor). A missing name of ten
# letters in the member list already makes some 780.
allowed_pixels=500

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pid=
trap '[[ -n $pid ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null' EXIT

windows_named() { xwininfo -root -tree 2>/dev/null | grep -E '^ +0x[0-9a-f]+ "Tavro": \("tavro"' || true; }

capture() { # renderer, out.png, args...
  local renderer=$1 out=$2 id colours=0
  shift 2
  # shellcheck disable=SC2068 # the arguments are words
  "$tavro" --renderer "$renderer" $@ 2>"${out%.png}.log" &
  pid=$!
  for _ in $(seq 100); do id=$(windows_named | head -1 | awk '{print $1}'); [[ -n $id ]] && break; sleep 0.1; done
  if [[ -z $id ]]; then fail "$renderer: no window"; kill "$pid"; wait "$pid"; pid=; return 1; fi
  for _ in $(seq 50); do
    import -window "$id" "$out" 2>/dev/null
    colours=$(convert "$out" -format '%k' info: 2>/dev/null || echo 0)
    ((colours > 8)) && break
    sleep 0.1
  done
  sleep 1.5 # fonts, painted images and the first answers settle
  import -window "$id" "$out" 2>/dev/null
  kill "$pid"; wait "$pid" 2>/dev/null; pid=
  grep -q "^Tavro: renderer $renderer " "${out%.png}.log" || fail "$renderer: not drawn with it: $(cat "${out%.png}.log")"
}

compare_pictures() { # name, gl.png, software.png
  local name=$1 gl=$2 software=$3 differing
  compare "$gl" "$software" "$artifacts/$name-diff.png" 2>/dev/null
  convert "$gl" -blur "$blur" "$artifacts/$name-gl-soft.png"
  convert "$software" -blur "$blur" "$artifacts/$name-software-soft.png"
  differing=$(compare -metric AE -fuzz "$fuzz" "$artifacts/$name-gl-soft.png" \
                "$artifacts/$name-software-soft.png" null: 2>&1)
  echo "$name: $differing pixels differ by more than $fuzz"
  [[ $differing =~ ^[0-9]+$ ]] && ((differing <= allowed_pixels)) ||
    fail "$name looks different under the two scene graphs ($differing pixels), see $artifacts/$name-diff.png"
}

for entry in "${screens[@]}"; do
  IFS='|' read -r name args <<<"$entry"
  gl=$artifacts/$name-gl.png software=$artifacts/$name-software.png
  capture gl "$gl" $args || continue
  capture software "$software" $args || continue
  compare_pictures "$name" "$gl" "$software"
done

if [[ -n $snapshot ]]; then
  for entry in "${views[@]}"; do
    IFS='|' read -r name args <<<"$entry"
    read -r scene calls <<<"$args"
    gl=$artifacts/$name-gl.png software=$artifacts/$name-software.png
    # shellcheck disable=SC2086 # the arguments are words
    env -u QT_QUICK_BACKEND "$snapshot" "$sources/$scene" "$gl" 1280 800 $calls &&
      env QT_QUICK_BACKEND=software "$snapshot" "$sources/$scene" "$software" 1280 800 $calls ||
      { fail "$name: ui_snapshot failed"; continue; }
    compare_pictures "$name" "$gl" "$software"
  done
fi

if ((failures)); then echo "$failures failed"; exit 1; fi
echo "scene graph comparison passed"
