#!/usr/bin/env bash
# Installs a build into a scratch prefix and runs the installed program from there: it must
# find its own files in <prefix>/share/kaln3d, not in the build tree.
#   scripts/install-test.sh BUILD_FOLDER
set -euo pipefail
build=${1:?usage: install-test.sh BUILD_FOLDER}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
program="$prefix/bin/kaln3d"
data="$prefix/share/kaln3d"
for f in "$program" "$data/Languages/English.lng" "$data/Languages/Spanish.lng" \
         "$data/examples/cube.k3d" "$data/help/en/index.html" "$data/help/es/index.html" \
         "$data/help/en/kaln3d.qhc" "$data/help/en/kaln3d.qch" "$data/help/es/kaln3d.qhc" \
         "$data/web/kaln3d.html" "$data/web/kaln3d.js" \
         "$prefix/share/applications/kaln3d.desktop" \
         "$prefix/share/mime/packages/kaln3d.xml" \
         "$prefix/share/icons/hicolor/scalable/apps/kaln3d.svg" \
         "$prefix/share/icons/hicolor/48x48/apps/kaln3d.png"; do
  [ -e "$f" ] || { echo "install-test: $f was not installed" >&2; exit 1; }
done

# Run from elsewhere, so that nothing is found through the current folder.
cd /
help=$("$program" --help)
grep -q -- "kaln3d --help" <<<"$help" || { echo "install-test: --help does not list itself" >&2; exit 1; }
grep -qx "language files: $data/Languages" <<<"$help" \
  || { echo "install-test: the installed program does not find its language files:" >&2
       echo "$help" >&2; exit 1; }
grep -qx "help pages: $data/help" <<<"$help" \
  || { echo "install-test: the installed program does not find its help pages:" >&2
       echo "$help" >&2; exit 1; }
dump=$("$program" --dump "$data/examples/cube.k3d")
grep -q '"elements": \[' <<<"$dump" || { echo "install-test: --dump of an installed example failed" >&2; exit 1; }
page=$(mktemp --suffix=.html)
"$program" --export-html "$data/examples/cube.k3d" "$page"
grep -q "<title>cube - KALN 3D</title>" "$page" \
  || { rm -f "$page"; echo "install-test: --export-html of an installed example failed" >&2; exit 1; }
rm -f "$page"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/kaln3d.desktop"
fi
# The MIME type reads as the freedesktop database reads it: *.k3d and the file's signature.
if command -v update-mime-database >/dev/null; then
  update-mime-database "$prefix/share/mime" 2>/dev/null
  grep -q "application/x-kaln3d:\*\.k3d" "$prefix/share/mime/globs2" \
    || { echo "install-test: *.k3d is not application/x-kaln3d" >&2; exit 1; }
  grep -q "application/x-kaln3d" "$prefix/share/mime/magic" \
    || { echo "install-test: the signature of application/x-kaln3d is missing" >&2; exit 1; }
fi
echo "install-test: the installed program finds its files in $data"
