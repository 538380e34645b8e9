#!/usr/bin/env bash
# Builds the Debian package of the build in build/ and checks it as a
# distribution would: lintian (no error, no warning), desktop-file-validate on
# the menu entry and appstreamcli on the AppStream metadata, all read from the
# package itself. Builds build/ first when it is not configured; a built tree
# is packaged as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build -j"$(nproc 2>/dev/null || echo 2)"

rm -f build/dalmet_*.deb
(cd build && cpack -G DEB >/dev/null)
debs=(build/dalmet_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "package.sh: cpack wrote no single dalmet_*.deb" >&2; exit 1; }
deb=${debs[0]}

# Errors and warnings fail; info and pedantic tags are shown for a look.
lintian --fail-on error,warning --display-info --pedantic "$deb"

# The extended description is packaging/description.txt as written.
if ! diff <(dpkg-deb -f "$deb" Description | tail -n +2 | sed -e 's/^ //' -e 's/^\.$//') packaging/description.txt; then
  echo "package.sh: the package's description is not packaging/description.txt" >&2
  exit 1
fi

contents=$(mktemp -d)
trap 'rm -rf "$contents"' EXIT
dpkg-deb -x "$deb" "$contents"
desktop-file-validate "$contents"/usr/share/applications/*.desktop
appstreamcli validate --no-net --pedantic "$contents"/usr/share/metainfo/*.metainfo.xml >/dev/null

echo "package.sh: $deb: lintian, desktop-file-validate and appstreamcli found nothing"
