#!/bin/sh
# Builds Kestrix and runs the whole test suite: with g++ (a Release build,
# what a user ships), with g++ under the address and undefined-behaviour
# sanitizers, with clang, as 32-bit Windows modules under Wine, and a short
# run of each fuzz target. Every build treats warnings as errors. Installs
# nothing: it stops with the missing packages named when scripts/setup.sh has
# not installed them. KESTRIX_JOBS sets the parallel jobs (all cores by
# default).
set -eu
cd "$(dirname "$0")/.."
jobs=${KESTRIX_JOBS:-$(nproc 2>/dev/null || echo 2)}
export KESTRIX_JOBS=$jobs

scripts/setup.sh --check >/dev/null || {
  echo "test.sh: run scripts/setup.sh first" >&2
  exit 2
}

run() {
  dir=$1
  shift
  echo "== $dir: $*"
  # Everything on, whatever an earlier configure of the folder left cached.
  cmake -S . -B "$dir" -G Ninja -DKESTRIX_WERROR=ON -DKESTRIX_TESTS=ON -DKESTRIX_BENCHMARKS=ON -DKESTRIX_TOOLS=ON \
    "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

echo "== the layout that .clang-format pins"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

run build -DCMAKE_BUILD_TYPE=Release
run build-asan -DKESTRIX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
run build-clang -DCMAKE_CXX_COMPILER=clang++

# The same sources as 32-bit Windows modules, tested under Wine, their files
# compared with the Release build's.
KESTRIX_LINUX_BUILD=$PWD/build scripts/windows-test.sh

# A short run of each fuzz target under the sanitizers; nothing may be found.
scripts/fuzz.sh
