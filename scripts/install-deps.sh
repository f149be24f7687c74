#!/usr/bin/env bash
# Installs what Driftleaf needs on Debian 12: to build and run it (the
# default; ./scripts/start.sh), or with --tests also what the tests need
# (./scripts/test.sh). Safe to run repeatedly: packages already present are
# skipped, and npm ci runs only when node_modules does not match the lockfile.
set -euo pipefail
cd "$(dirname "$0")/.."

tests=0
case "${1:-}" in
  "") ;;
  --tests) tests=1 ;;
  *) echo "usage: $0 [--tests]" >&2; exit 2 ;;
esac

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# Building (compiler, GTK, WebKitGTK, poppler, the icon renderer, Node.js for
# the page's files and pdf.js) and running (the web process's sandbox, fonts
# for the scripts of the ten languages).
BUILD_AND_RUN=(
  build-essential cmake pkg-config file
  libgtk-3-dev libwebkit2gtk-4.1-dev libsoup-3.0-dev libglib2.0-dev-bin libpoppler-glib-dev nlohmann-json3-dev
  librsvg2-bin
  bubblewrap xdg-dbus-proxy
  fonts-noto-core fonts-noto-cjk
)
# Testing: unit tests and the sanitized build, the page in headless Chromium,
# the real program under Xvfb and weston, its accessibility tree, fixtures, the package checks, and
# the documents and peer reader the benchmarks use.
TESTS=(
  libgtest-dev clang libclang-rt-14-dev
  chromium
  webkit2gtk-driver xvfb xauth openbox dbus dbus-x11 x11-utils xdotool
  xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils weston
  qpdf zip poppler-utils imagemagick img2pdf fonts-dejavu-core pango1.0-tools
  lintian desktop-file-utils appstream xdg-utils libglib2.0-bin
  at-spi2-core python3-pyatspi
  octave-doc gnuplot-doc evince
)

PACKAGES=("${BUILD_AND_RUN[@]}")
if [ "$tests" -eq 1 ]; then PACKAGES+=("${TESTS[@]}"); fi
# Building takes pdf.js straight from the registry (scripts/fetch-pdfjs.js),
# so it needs Node.js but not npm, which brings hundreds of packages.
if ! command -v node >/dev/null 2>&1; then PACKAGES+=(nodejs); fi
if [ "$tests" -eq 1 ] && ! command -v npm >/dev/null 2>&1; then PACKAGES+=(npm); fi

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

# The test tools need Node.js 20 or later. Debian 12's own is 18 (enough to
# build): then a Node.js 20 build from the npm registry is kept in .tools/
# (see scripts/env.sh).
. scripts/env.sh
if [ "$tests" -eq 1 ] && [ "$(node -p 'process.versions.node.split(".")[0]' 2>/dev/null || echo 0)" -lt 20 ]; then
  echo "Node.js $(node --version 2>/dev/null) is older than 20: installing Node.js 20 into .tools/"
  npm install --prefix .tools --no-save --no-audit --no-fund node@20
  . scripts/env.sh
fi

# Building needs pdf.js only; the tests also need their npm tools. The stamp
# says which set node_modules holds, for which lockfile.
for_build="$(cat package-lock.json; echo build)"
for_tests="$(cat package-lock.json; echo tests)"
have="$(cat node_modules/.lock-stamp 2>/dev/null || true)"
if [ "$have" != "$for_tests" ] && { [ "$tests" -eq 1 ] || [ "$have" != "$for_build" ]; }; then
  if [ "$tests" -eq 1 ]; then
    npm ci --no-audit --no-fund
    printf '%s\n' "$for_tests" > node_modules/.lock-stamp
  else
    node scripts/fetch-pdfjs.js
    printf '%s\n' "$for_build" > node_modules/.lock-stamp
  fi
fi
