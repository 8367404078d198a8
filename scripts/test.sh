#!/bin/sh
# Builds Kestrix and runs the whole test suite: with g++, with g++ under the
# address and undefined-behaviour sanitizers, and with clang.
set -eu
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

run() {
  dir=$1; shift
  echo "== $dir: $*"
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

# The layout that .clang-format pins.
find plugin dialog rsd platform host check samples fuzz bench tools tests -name '*.cpp' -o -name '*.h' |
  xargs clang-format --dry-run --Werror

run build
run build-asan -DKESTRIX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
run build-clang -DCMAKE_CXX_COMPILER=clang++

# The same sources as 32-bit Windows modules, tested under Wine.
scripts/windows-test.sh

# A short run of each fuzz target under the sanitizers; nothing may be found.
scripts/fuzz.sh
