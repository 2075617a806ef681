#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need.
# Safe to run again: it only installs what is missing, and says nothing when all is there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-svg-dev
  qt6-tools-dev qt6-documentation-tools qt6-translations-l10n
  libgl-dev libglu1-mesa-dev libegl-dev libgl1-mesa-dri libegl-mesa0 libglx-mesa0
  xvfb xauth
  openbox x11-utils libx11-dev libxtst-dev
  qt6-translations-l10n
  fonts-liberation fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  libzstd-dev
  clang-format
  libgif-dev
  admesh imagemagick
  emscripten
  chromium
  # the drawing tests read the SVG and PDF pictures with other programs' readers
  librsvg2-bin poppler-utils
)

# The glTF validator the model tests read exports with, from npm with its lock file, into
# tests/validators (nothing global). Node and npm themselves are Debian's unless present.
install_validators() {
  local folder
  folder="$(cd "$(dirname "$0")/.." && pwd)/tests/validators"
  if [ ! -d "$folder/node_modules/gltf-validator" ]; then
    (cd "$folder" && npm ci --no-audit --no-fund --silent)
  fi
}
# The page's npm packages (three.js, the bundler, the browser driver), exactly as
# web/package-lock.json names them, again only when the lock file changed since the last
# install. No browser is downloaded: the page's tests drive Debian's chromium.
install_page_packages() {
  local web
  web="$(cd "$(dirname "$0")/.." && pwd)/web"
  [ -f "$web/package-lock.json" ] || return 0
  if ! cmp -s "$web/package-lock.json" "$web/node_modules/.installed-lock.json" 2>/dev/null; then
    (cd "$web" && npm ci --no-audit --no-fund --silent &&
       cp package-lock.json node_modules/.installed-lock.json)
  fi
}
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg -s "$p" >/dev/null 2>&1 || ! dpkg -s "$p" 2>/dev/null | grep -q '^Status: install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  install_validators
  install_page_packages
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
install_validators
install_page_packages
