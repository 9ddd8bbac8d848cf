#!/usr/bin/env bash
# Installs what is missing, builds the Linux and the 32-bit Windows builds and runs every
# test: natively, under wine, and once more under the sanitizers with the fuzz targets.
# The last line sums up: "all: N passed, M failed"; the exit status is non-zero when M > 0.
# Tests that cannot run on this machine (no display tools, no wine) are counted as skipped,
# neither passed nor failed.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh

jobs=$(nproc)
summary=()
run_ctest() { # label build-dir ctest-args...
  local label=$1 dir=$2; shift 2
  local log="$dir/ctest.log"
  local rc=0
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" "$@" 2>&1 | tee "$log" || rc=$?
  [ "${PIPESTATUS[0]}" -eq 0 ] || rc=1
  local line
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1 || true)
  local total failed
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
  failed=$(sed -E 's/.*tests passed, ([0-9]+) tests failed.*/\1/' <<<"$line")
  [ -n "$total" ] || { total=0; failed=1; rc=1; }
  # ctest counts a skipped test among the passed ones; here it is neither.
  local skipped
  skipped=$(grep -cE '^[[:space:]]*[0-9]+ - .* \(Skipped\)$' "$log" || true)
  summary+=("$label $((total - failed - skipped)) $failed $skipped")
  return $rc
}

status=0

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$jobs"

cmake -S . -B build-win32 -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake
cmake --build build-win32 -j "$jobs"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVANTREL_SANITIZE=ON -DVANTREL_FUZZ=ON
cmake --build build-asan -j "$jobs"

echo "== Linux build"
run_ctest linux build -LE fuzz || status=1

echo "== Windows build under wine"
# Installed is not enough: a kernel without 32-bit support refuses wine's loader itself.
if ! command -v wine >/dev/null; then
  wine_unusable="wine is not installed"
elif ! wine_said=$(wine --version 2>&1 </dev/null); then
  wine_unusable="wine cannot run 32-bit programs on this machine ($(tail -n 1 <<<"$wine_said"))"
else
  wine_unusable=""
fi
if [ -z "$wine_unusable" ]; then
  # shellcheck source=scripts/wine-env.sh
  source scripts/wine-env.sh
  run_ctest win32 build-win32 -LE fuzz || status=1
else
  echo "skipped: $wine_unusable"
  summary+=("win32 0 0 $(ctest --test-dir build-win32 -N -LE fuzz | sed -nE 's/^Total Tests: ([0-9]+)/\1/p')")
fi

echo "== Sanitizers and fuzzing"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_ctest sanitizers build-asan -LE e2e || status=1

passed=0; failed=0; skipped=0
for s in "${summary[@]}"; do
  read -r label p f k <<<"$s"
  if [ "${k:-0}" -gt 0 ]; then echo "$label: $p passed, $f failed, $k skipped"; else echo "$label: $p passed, $f failed"; fi
  passed=$((passed + p)); failed=$((failed + f)); skipped=$((skipped + k))
done
[ "$skipped" -eq 0 ] || echo "skipped: $skipped (see the ctest logs for why)"
echo "all: $passed passed, $failed failed"
exit $status
