#!/usr/bin/env bash
# Start-to-first-frame, exit time and peak memory of brellix's start and hub screens, an older
# binary against a newer one in the same run, each against the least an SDL program does (one
# window, one frame: bench/one_frame).
#
#   bench/quick_start.sh OLD_BRELLIX NEW_BRELLIX [RUNS]
#
# OLD_BRELLIX is usually main built before a change, in a build folder of its own:
#   git worktree add /tmp/brellix-old main && cmake -S /tmp/brellix-old -B /tmp/brellix-old/build \
#     -DCMAKE_BUILD_TYPE=Release && cmake --build /tmp/brellix-old/build --target brellix
# Without a DISPLAY it starts its own Xvfb (a free display number, ended by its id at the end).
# Every program gets its own empty home and XDG folders; each brellix binary keeps its own cache
# folder across runs (the warm-up run fills it), and "sin caché" runs the new binary with a cache
# folder it cannot write, so that each of its runs builds the fonts' atlas. Mesa's shader cache,
# which also lives in the cache folder, is given a writable folder of its own in every case: without
# it each run of any OpenGL program compiles its shaders again. "con OpenGL" asks for SDL's OpenGL
# renderer by name, which a machine with a GPU uses (without one, brellix draws in software).
set -euo pipefail
[ $# -ge 2 ] || { sed -n '2,14p' "$0"; exit 2; }
old=$(realpath "$1")
new=$(realpath "$2")
runs=${3:-10}
here=$(cd "$(dirname "$0")" && pwd)
build=${BRELLIX_BUILD:-$here/../build/release}
tool=$build/bench/start_and_exit
reference=$build/bench/one_frame
[ -x "$tool" ] && [ -x "$reference" ] || { echo "build the benchmarks first (make build)"; exit 2; }

work=$(mktemp -d /tmp/brellix-quick-start.XXXXXX)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }
  done
  Xvfb "$display" -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 1 100); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.05; done
  export DISPLAY=$display
fi

# A program with a home of its own: env HOME=... XDG_...=... PROGRAM
homed() {
  local home=$work/$1
  shift
  mkdir -p "$home"
  echo "env HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data" \
       "XDG_STATE_HOME=$home/state XDG_CACHE_HOME=${CACHE:-$home/cache}" \
       "MESA_SHADER_CACHE_DIR=$home/mesa $*"
}
end="Fin de la aplicación"
# The hub listens on no phone page and an unusual link port, so it meets nothing else here.
hub="--screen Central --pods-port 0 --port 47311"
"$tool" --runs "$runs" \
  --program "SDL, un fotograma|fotograma presentado|$(homed ref "$reference")" \
  --program "antes, inicio|$end|$(homed old "$old" --frames 2)" \
  --program "después, inicio|$end|$(homed new "$new" --frames 2)" \
  --program "después, inicio sin caché|$end|$(CACHE=/proc/brellix-no-cache homed nocache "$new" --frames 2)" \
  --program "después, inicio con OpenGL|$end|$(homed newgl env SDL_RENDER_DRIVER=opengl "$new" --frames 2)" \
  --program "antes, central|$end|$(homed old "$old" --frames 2 $hub)" \
  --program "después, central|$end|$(homed new "$new" --frames 2 $hub)"
