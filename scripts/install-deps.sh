#!/usr/bin/env bash
# Installs the Debian packages Dalmet needs, only those that are missing.
# Everything is named here: packages come with --no-install-recommends, so a
# package that another one only recommends (libqt6opengl6-dev for Qt Charts)
# is missing on a fresh machine unless it is in this list.
# scripts/fresh-check.sh proves the list on a minimal bookworm.
set -euo pipefail
packages=(
  # configure and build: compilers, CMake, the compiler cache, the linker
  build-essential cmake pkg-config ccache mold
  # find_package(Qt6 Core Gui Widgets SerialPort Network Charts Test); the
  # Network module's headers and CMake files come with qt6-base-dev, its
  # library (libqt6network6) with them; Charts' CMake files need Qt6OpenGL,
  # which qt6-base-dev only recommends
  qt6-base-dev qt6-serialport-dev qt6-charts-dev libqt6opengl6-dev libgl-dev
  # find_package(GTest), gmock, Google Benchmark (bench/)
  libgtest-dev libgmock-dev libbenchmark-dev
  # the seven-segment face the display loads
  fonts-dseg
  # the sanitizer tests and the libFuzzer targets
  clang libclang-rt-dev
  # the device server the network transports are tested through
  ser2net
  # tests and screenshots under a real X server
  xvfb xauth imagemagick
  # the manual's test (pdftotext), the man pages' tests (groff)
  poppler-utils groff-base
  # the icon, rendered at build time
  librsvg2-bin
  # scripts/package.sh: dpkg-buildpackage and debhelper (dh, its CMake build
  # system and dh-strip-nondeterminism), lintian, the desktop and AppStream
  # checks, hardening-check (devscripts) and diffoscope, which shows where two
  # builds differ
  dpkg-dev debhelper lintian desktop-file-utils appstream devscripts diffoscope-minimal
  # scripts/fresh-check.sh: the chroot and the checkout cloned into it
  mmdebstrap git
  # scripts/wincheck.sh: MinGW-w64's Windows headers and C++ library headers
  g++-mingw-w64-x86-64-posix
)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing missing packages: ${missing[*]}"
sudo=""
if [ "$(id -u)" != 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
