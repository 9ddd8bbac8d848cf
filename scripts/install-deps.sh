#!/usr/bin/env bash
# Installs the Debian packages the builds and tests need, when any is missing, and the npm
# packages of the VS Code extension (editors/vscode/node_modules).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  rapidjson-dev libsimdjson-dev
  libfltk1.3-dev
  g++-mingw-w64-i686-posix
  wine wine32:i386
  xvfb xdotool imagemagick x11-utils python3
  zip unzip dpkg-dev lintian desktop-file-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# node and npm for the VS Code extension, unless another package already brings them
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  if printf '%s\n' "${missing[@]}" | grep -q ':i386$'; then
    $SUDO dpkg --add-architecture i386
  fi
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "${missing[@]}"
fi

# The VS Code extension's npm packages, as its lock file pins them. Without them (no registry,
# a node too old) everything else still builds; the extension's test and its package say why
# they are left out.
rc=0
bash "$(dirname "$0")/../editors/vscode/build.sh" --install || rc=$?
[ "$rc" -eq 0 ] || [ "$rc" -eq 75 ] || exit "$rc"
