#!/bin/sh
# Builds the libFuzzer targets (clang, address and undefined-behaviour
# sanitizers) in build-fuzz/ and runs each for the given number of seconds,
# one after the other, or all at once with --parallel. Prints a line as each
# target starts and one with what it found: the inputs executed, the coverage
# reached and the crashes; exits 1 when any target found one. Inputs that
# found new coverage are kept in build-fuzz/fuzz-corpus/ for the next run;
# crashing inputs go to build-fuzz/fuzz-artifacts/<target>/.
# KESTRIX_FUZZ_BUILD names another build folder, for a long run beside a
# short one.
#
#   scripts/fuzz.sh                      every target for 20 seconds
#   scripts/fuzz.sh --parallel 600       every target for ten minutes, at once
#   scripts/fuzz.sh 60 tim_probe         one target for a minute
set -eu
cd "$(dirname "$0")/.."

parallel=0
if [ "${1:-}" = "--parallel" ]; then
  parallel=1
  shift
fi
seconds=${1:-20}
[ $# -gt 0 ] && shift
targets=${*:-"tim_probe tim_file ms3d_reader obj_reader gltf_reader whole_export tmd_reader link_set tmd_model image_readers tim_conversion gpu_commands project_file build_state split_repeats"}
case $seconds in
  '' | *[!0-9]*) echo "fuzz.sh: the time must be a number of seconds, not '$seconds'" >&2; exit 2 ;;
esac
for target in $targets; do
  case $target in
    tim_probe | tim_file | ms3d_reader | obj_reader | gltf_reader | whole_export | tmd_reader | link_set | tmd_model | image_readers | tim_conversion | gpu_commands | project_file | build_state | split_repeats) ;;
    *) echo "fuzz.sh: no target '$target' (tim_probe, tim_file, ms3d_reader, obj_reader, gltf_reader, whole_export, tmd_reader, link_set, tmd_model, image_readers, tim_conversion, gpu_commands, project_file, build_state, split_repeats)" >&2; exit 2 ;;
  esac
done

build=${KESTRIX_FUZZ_BUILD:-build-fuzz}
jobs=${KESTRIX_JOBS:-$(nproc 2>/dev/null || echo 2)}
mkdir -p "$build"
buildlog=$build/fuzz-build.log
echo "fuzz: building the targets with clang and the sanitizers in $build (log: $buildlog)"
if ! { cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
         -DKESTRIX_WERROR=ON -DKESTRIX_SANITIZE=ON -DKESTRIX_FUZZ=ON -DKESTRIX_TESTS=OFF &&
       cmake --build "$build" -j "$jobs" --target kestrix_fuzz_seeds $(printf ' fuzz_%s' $targets); } >"$buildlog" 2>&1; then
  cat "$buildlog" >&2
  echo "fuzz.sh: the fuzz build failed (it needs clang and libFuzzer: clang, libclang-rt-14-dev)" >&2
  exit 2
fi
rm -rf "$build/fuzz-seeds"
"$build/bin/kestrix_fuzz_seeds" "$build/fuzz-seeds"

run_target() {
  target=$1
  corpus=$build/fuzz-corpus/$target
  artifacts=$build/fuzz-artifacts/$target
  mkdir -p "$corpus" "$artifacts" "$build/fuzz-logs"
  # Inputs stay below 16 KiB, so an allocation of a megabyte is memory for
  # more than the input holds: a fault. A GPU command of three words can
  # draw half a million pixels: its inputs stay below 512 bytes, so that
  # each run ends well within the time limit under the sanitizers.
  max_len=16384
  [ "$target" = gpu_commands ] && max_len=512
  set -- -max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 \
    -max_len="$max_len" -malloc_limit_mb=1 \
    -artifact_prefix="$artifacts/" "$corpus" "$build/fuzz-seeds/$target"
  [ -d fuzz/regressions/"$target" ] && set -- "$@" fuzz/regressions/"$target"
  case $target in
    ms3d_reader | whole_export) set -- -dict=fuzz/ms3d.dict "$@" ;;
    obj_reader | gltf_reader) set -- -dict=fuzz/"${target%_reader}".dict "$@" ;;
    project_file) set -- -dict=fuzz/project.dict "$@" ;;
  esac
  # A crash ends the target's run early; the summary reports it.
  "$build/bin/fuzz_$target" "$@" >"$build/fuzz-logs/$target.log" 2>&1 || true
}

# One line per target: the inputs executed, the coverage reached (edges and
# features) and what was found.
found=0
report_target() {
  target=$1
  log=$build/fuzz-logs/$target.log
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  coverage=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
  features=$(grep -o 'ft: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
  crashes=$(find "$build/fuzz-artifacts/$target" -type f -newermt "@$started" | wc -l)
  if grep -q -e '^==[0-9]*==ERROR' -e 'runtime error:' -e '^fault: ' "$log" && [ "$crashes" -eq 0 ]; then
    crashes=1
  fi
  if [ "$crashes" -eq 0 ]; then
    verdict="nothing found"
  else
    found=1
    verdict="$crashes crashing input(s): see $log and $build/fuzz-artifacts/$target/"
  fi
  echo "fuzz: $target: ${executions:-?} inputs, coverage ${coverage:-?} edges, ${features:-?} features; $verdict"
}

started=$(date +%s)
for target in $targets; do
  rm -f "$build/fuzz-logs/$target.log"
  echo "fuzz: $target for $seconds s"
  if [ $parallel -eq 1 ]; then
    run_target "$target" &
  else
    run_target "$target"
    report_target "$target"
  fi
done
wait
if [ $parallel -eq 1 ]; then
  for target in $targets; do report_target "$target"; done
fi
exit $found
