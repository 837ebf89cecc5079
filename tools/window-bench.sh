#!/usr/bin/env bash
# Launch-to-ready of Tarquel against a bare Win32 window and the floor (the same
# window loading common controls 6 as Tarquel must) under the same Wine,
# click-to-results, the release executable's size and the working set.
# BASELINE=<commit> also alternates that commit's program, built beside this one.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/wine-env.sh
build_tarquel
cmake --build --preset win64 --target bare_window common_controls_window window_bench >/dev/null
baseline=()
if [ -n "${BASELINE:-}" ]; then
  sha=$(git rev-parse --short "$BASELINE")
  source_dir=build/baseline/$sha
  if [ ! -f "$source_dir/CMakeLists.txt" ]; then
    mkdir -p "$source_dir"
    git archive "$sha" | tar -x -C "$source_dir"
  fi
  (cd "$source_dir" && cmake --preset win64 >/dev/null && cmake --build --preset win64 --target Tarquel >/dev/null)
  baseline=("$PWD/$source_dir/build/win64/ui/Tarquel.exe")
fi
tools/wine-run build/win64/bench/window_bench.exe "$PWD/build/win64/ui/Tarquel.exe" \
  "$PWD/build/win64/bench/bare_window.exe" "$PWD/build/win64/bench/common_controls_window.exe" \
  "$PWD/build/win32/ui/Tarquel.exe" "${RUNS:-15}" "${baseline[@]}"
