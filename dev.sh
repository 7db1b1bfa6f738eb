#!/usr/bin/env bash
# Sets up a Debian 12 machine for Tavrin factory, builds it, then runs it.
#   ./dev.sh run     install what is missing, build, start the editor
#   ./dev.sh test    install what is missing, build, run every test
#   ./dev.sh bench   install what is missing, build, run the benchmarks
set -euo pipefail
cd "$(dirname "$0")"

packages=(
  build-essential cmake
  qt6-base-dev qt6-svg-dev qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
  libgtest-dev libbenchmark-dev libz80ex-dev
  libpng-dev libsndfile1-dev sox ffmpeg pasmo z80asm
  libfreetype-dev zlib1g-dev console-setup-linux xfonts-utils
  fonts-dejavu-core fonts-liberation
  desktop-file-utils appstream man-db dpkg-dev mandoc lintian
  xvfb xdotool
)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build() {
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j"$(nproc)"
}

case "${1:-}" in
  run)
    install_missing
    build
    exec build/bin/tavrin-factory
    ;;
  test)
    install_missing
    build
    QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j"$(nproc)"
    ;;
  bench)
    install_missing
    build
    for b in build/bin/bench_*; do QT_QPA_PLATFORM=offscreen "$b"; done
    ;;
  *)
    echo "usage: $0 run|test|bench" >&2
    exit 2
    ;;
esac
