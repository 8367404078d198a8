#!/bin/sh
# Installs what building and testing Kestrix needs on Debian 12: the tool
# chain, the libraries, the 32-bit Windows cross compiler and Wine (whose
# 32-bit half needs the i386 architecture), and, built once from Debian's
# source packages, the Windows build's static libraries
# (scripts/windows-libraries.sh; the package lists' deb-src lines for the
# same suites are added for them). Installs only what is missing, upgrades
# no installed package that it can leave alone, and does nothing when all is
# there. Prints one line per step; apt's output goes to a log file, whose
# name it prints.
#
#   scripts/setup.sh            install what is missing
#   scripts/setup.sh --check    name what is missing, install nothing; exit 1
#                               when something is
#   scripts/setup.sh --picture  also the tools of windows-test.sh --picture
#   scripts/setup.sh --no-windows  without the Windows cross compiler, Wine,
#                               its libraries and the emulator the tests
#                               compare with: enough to build and run kestrix
set -eu

check=0
picture=0
windows=1
for argument in "$@"; do
  case $argument in
    --check) check=1 ;;
    --picture) picture=1 ;;
    --no-windows) windows=0 ;;
    -h | --help) sed -n '2,18s/^# \{0,1\}//p' "$0"; exit 0 ;;
    *) echo "setup.sh: unknown option '$argument' (see scripts/setup.sh --help)" >&2; exit 2 ;;
  esac
done

packages="g++ clang clang-format cmake ninja-build pkg-config googletest libgtest-dev libbenchmark-dev libpng-dev
  libncurses-dev tmux libclang-rt-14-dev libimagequant-dev libjpeg62-turbo-dev libtinyobjloader-dev libtinygltf-dev
  nlohmann-json3-dev libstb-dev libmeshoptimizer-dev libtomlplusplus-dev"
# dpkg-dev unpacks the source packages of the Windows libraries.
[ $windows -eq 1 ] && packages="$packages g++-mingw-w64-i686 libz-mingw-w64-dev dpkg-dev wine wine32:i386"
# The emulator whose software GPU the console preview is compared with.
[ $windows -eq 1 ] && packages="$packages pcsxr"
[ $picture -eq 1 ] && packages="$packages xvfb imagemagick x11-utils"

missing=""
for package in $packages; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" || missing="$missing $package"
done
missing=${missing# }

# The Windows libraries' sources: apt-get source needs deb-src lines. Ours
# are the machine's own Debian lines with deb-src for deb.
source_list=/etc/apt/sources.list.d/kestrix-deb-src
has_sources() {
  grep -Eqs '^[[:space:]]*(deb-src[[:space:]]|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
    /etc/apt/sources.list.d/*.sources
}
need_sources=0
need_libraries=0
if [ $windows -eq 1 ]; then
  has_sources || need_sources=1
  scripts_folder=$(dirname "$0")
  "$scripts_folder/windows-libraries.sh" --check 2>/dev/null || need_libraries=1
fi

if [ -z "$missing" ] && [ $need_sources -eq 0 ] && [ $need_libraries -eq 0 ]; then
  echo "setup: everything Kestrix needs is installed"
  exit 0
fi
count=$(echo "$missing" | wc -w)
if [ $check -eq 1 ]; then
  [ -n "$missing" ] && echo "setup: $count package(s) missing: $missing (scripts/setup.sh installs them)" >&2
  [ $need_sources -eq 1 ] && echo "setup: the package lists have no deb-src lines (scripts/setup.sh adds them)" >&2
  [ $need_libraries -eq 1 ] &&
    echo "setup: the static libraries for Windows are missing or not current (scripts/setup.sh builds them)" >&2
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
[ -n "$missing" ] && echo "setup: $count package(s) to install: $missing"

# apt's step, its output in the log (made at the first); on failure the
# log's end is shown.
log=
step() {
  what=$1
  shift
  if [ -z "$log" ]; then
    log=$(mktemp "${TMPDIR:-/tmp}/kestrix-setup-XXXXXX.log")
    echo "setup: apt's output goes to $log"
  fi
  echo "setup: $what"
  if ! "$@" >>"$log" 2>&1; then
    tail -n 20 "$log" >&2
    echo "setup.sh: $what failed; apt's output is in $log" >&2
    exit 1
  fi
}

# The deb-src lines: a copy of Debian's own entries, one-line or deb822.
add_sources() {
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $sudo tee "$source_list.sources"
  else
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list | $sudo tee "$source_list.list"
  fi
}
updated=0
if [ $need_sources -eq 1 ]; then
  step "adding deb-src lines for the suites of the package lists ($source_list.*)" add_sources
  has_sources || {
    echo "setup.sh: no Debian deb lines to make deb-src lines of; add them by hand" >&2
    exit 1
  }
  step "updating the package lists" $sudo apt-get update -q
  updated=1
fi

if [ -n "$missing" ]; then
  case " $missing " in
    *:i386\ *)
      if ! dpkg --print-foreign-architectures | grep -qx i386; then
        step "adding the i386 architecture (for 32-bit Wine)" $sudo dpkg --add-architecture i386
        updated=0
      fi
      ;;
  esac
  [ $updated -eq 1 ] || step "updating the package lists" $sudo apt-get update -q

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
fi

# Once the cross compiler and the Linux build's libraries are there.
if [ $windows -eq 1 ] && ! "$scripts_folder/windows-libraries.sh" --check 2>/dev/null; then
  echo "setup: building the static libraries for Windows (scripts/windows-libraries.sh)"
  "$scripts_folder/windows-libraries.sh"
fi
echo "setup: done"
