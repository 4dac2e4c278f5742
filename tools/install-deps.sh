#!/usr/bin/env bash
# Installs the Debian packages Pelinor needs to build and test.
# As root it runs apt-get; otherwise it prints the exact command and fails.
set -euo pipefail
pkgs=(cmake make g++ pkg-config zlib1g-dev libpng-dev libjpeg-dev libssl-dev libgtest-dev googletest libgmock-dev
      libbenchmark-dev cc65 python3 clang libclang-rt-dev
      libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev nlohmann-json3-dev
      fonts-dejavu-core fontconfig libfontconfig-dev xvfb xauth "$@")
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" >/dev/null
else
  echo "These packages are missing. Install them with:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
