#!/usr/bin/env bash
# Builds the Debian package of Contrail from this tree into build-deb/, installing for
# /usr, and checks it with lintian when lintian is there.
#   tools/make-deb.sh        gives build-deb/contrail_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh show
cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
      -DCONTRAIL_TESTS=OFF -DCONTRAIL_BENCH=OFF >/dev/null
cmake --build build-deb -j"$(nproc)" --target contrail
(cd build-deb && cpack -G DEB >/dev/null)
deb=$(ls build-deb/contrail_*.deb)
if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb"
fi
echo "$deb"
