#!/bin/sh
# Installs what building and testing Kestrix needs on Debian 12: the tool
# chain, the libraries, the 32-bit Windows cross compiler and Wine (whose
# 32-bit half needs the i386 architecture). Installs only what is missing,
# upgrades no installed package that it can leave alone, and does nothing when
# all is there. Prints one line per step; apt's output goes to a log file,
# whose name it prints.
#
#   scripts/setup.sh            install what is missing
#   scripts/setup.sh --check    name what is missing, install nothing; exit 1
#                               when something is
#   scripts/setup.sh --picture  also the tools of windows-test.sh --picture
#   scripts/setup.sh --no-windows  without the Windows cross compiler and
#                               Wine: enough to build and run kestrix
set -eu

check=0
picture=0
windows=1
for argument in "$@"; do
  case $argument in
    --check) check=1 ;;
    --picture) picture=1 ;;
    --no-windows) windows=0 ;;
    -h | --help) sed -n '2,14s/^# \{0,1\}//p' "$0"; exit 0 ;;
    *) echo "setup.sh: unknown option '$argument' (see scripts/setup.sh --help)" >&2; exit 2 ;;
  esac
done

packages="g++ clang clang-format cmake ninja-build pkg-config googletest libgtest-dev libbenchmark-dev libpng-dev
  libncurses-dev tmux libclang-rt-14-dev libimagequant-dev libjpeg62-turbo-dev libtinyobjloader-dev libtinygltf-dev
  nlohmann-json3-dev pcsxr"
[ $windows -eq 1 ] && packages="$packages g++-mingw-w64-i686 wine wine32:i386"
[ $picture -eq 1 ] && packages="$packages xvfb imagemagick x11-utils"

missing=""
for package in $packages; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" || missing="$missing $package"
done
missing=${missing# }
if [ -z "$missing" ]; then
  echo "setup: everything Kestrix needs is installed"
  exit 0
fi
count=$(echo "$missing" | wc -w)
if [ $check -eq 1 ]; then
  echo "setup: $count package(s) missing: $missing (scripts/setup.sh installs them)" >&2
  exit 1
fi

if [ "$(id -u)" -eq 0 ]; then
  sudo=""
elif command -v sudo >/dev/null; then
  sudo="sudo"
else
  echo "setup.sh: installing needs root or sudo; missing: $missing" >&2
  exit 1
fi
log=$(mktemp "${TMPDIR:-/tmp}/kestrix-setup-XXXXXX.log")
echo "setup: $count package(s) to install: $missing"
echo "setup: apt's output goes to $log"

# apt's step, its output in the log; on failure the log's end is shown.
step() {
  what=$1
  shift
  echo "setup: $what"
  if ! "$@" >>"$log" 2>&1; then
    tail -n 20 "$log" >&2
    echo "setup.sh: $what failed; apt's output is in $log" >&2
    exit 1
  fi
}

case " $missing " in
  *:i386\ *)
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
      step "adding the i386 architecture (for 32-bit Wine)" $sudo dpkg --add-architecture i386
    fi
    ;;
esac
step "updating the package lists" $sudo apt-get update -q

apt_install() {
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -q --no-install-recommends --no-upgrade "$@" $missing
}
# How big it is, from apt's own sums, before anything is installed.
plan=$(LC_ALL=C apt_install --assume-no 2>&1 || true)
echo "$plan" >>"$log"
summary=$(echo "$plan" | sed -n 's/^\([0-9]* upgraded, [0-9]* newly installed\).*/\1/p')
download=$(echo "$plan" | sed -n 's/^Need to get \(.*\) of archives\.$/\1/p')
disk=$(echo "$plan" | sed -n 's/^After this operation, \(.*\) of additional disk space will be used\.$/\1/p')
echo "setup: with what they need, ${summary:-an unknown number of packages}; ${download:-?} to download, ${disk:-?} on disk"

step "installing (a few minutes)" apt_install -y
echo "setup: done"
