#!/usr/bin/env bash
# Installs the Debian packages oxv+ needs to build, run and test.
# A machine that already has all of them is left untouched: no apt call at all.
set -euo pipefail

packages=(
  qt6-base-dev qt6-multimedia-dev qt6-image-formats-plugins
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
  pkgconf ffmpeg cmake ninja-build g++ make
  xvfb xauth fonts-dejavu-core fonts-wqy-microhei
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  pulseaudio pulseaudio-utils
  # the package's own checks (make package, make test-package)
  lintian desktop-file-utils appstream
  # Only for bench_vs_melt, which measures production against melt.
  melt
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi

echo "oxv+ set-up: installing ${missing[*]}" >&2
if [[ $(id -u) -eq 0 ]]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "oxv+ set-up: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update
"${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
