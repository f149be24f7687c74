#!/usr/bin/env bash
# Installs what Driftleaf needs to build, run and test on Debian 12.
# Safe to run repeatedly: packages already present are skipped by apt,
# and npm ci runs only when node_modules does not match the lockfile.
set -euo pipefail
cd "$(dirname "$0")/.."

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

PACKAGES=(
  build-essential cmake pkg-config
  libgtk-3-dev libwebkit2gtk-4.1-dev libglib2.0-dev-bin bubblewrap xdg-dbus-proxy
  libpoppler-glib-dev nlohmann-json3-dev libgtest-dev clang libclang-rt-14-dev
  webkit2gtk-driver xvfb xauth openbox dbus dbus-x11 x11-utils xdotool
  xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils octave-doc gnuplot-doc evince
  chromium qpdf zip poppler-utils imagemagick img2pdf librsvg2-bin
  fonts-noto-core fonts-noto-cjk fonts-dejavu-core
  lintian desktop-file-utils appstream xdg-utils libglib2.0-bin weston
  pango1.0-tools
)
if ! command -v node >/dev/null 2>&1; then PACKAGES+=(nodejs npm); fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ "${#missing[@]}" -gt 0 ]; then
  echo "installing: ${missing[*]}"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The test tools need Node.js 20 or later. Debian 12's own is 18: then a
# Node.js 20 build from the npm registry is kept in .tools/ (see scripts/env.sh).
. scripts/env.sh
if [ "$(node -p 'process.versions.node.split(".")[0]' 2>/dev/null || echo 0)" -lt 20 ]; then
  echo "Node.js $(node --version 2>/dev/null) is older than 20: installing Node.js 20 into .tools/"
  npm install --prefix .tools --no-save --no-audit --no-fund node@20
  . scripts/env.sh
fi

if [ ! -f node_modules/.package-lock.json ] || ! cmp -s package-lock.json node_modules/.lock-stamp; then
  npm ci --no-audit --no-fund
  cp package-lock.json node_modules/.lock-stamp
fi
