#!/bin/sh
# Installs what building and testing Kestrix needs on Debian.
set -eu
packages="g++ clang clang-format cmake ninja-build pkg-config libgtest-dev libbenchmark-dev libpng-dev libncurses-dev tmux libclang-rt-14-dev libimagequant-dev libjpeg62-turbo-dev libtinyobjloader-dev libtinygltf-dev nlohmann-json3-dev"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
$sudo apt-get update
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
