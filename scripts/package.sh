#!/usr/bin/env bash
# Makes the release packages: installs what is missing (as test.sh does), builds the Linux and
# the 32-bit Windows builds (reusing build trees that exist), and writes to dist/
#   vantrel-VERSION-win32.zip            the Windows programs, README.txt, LICENSE.txt,
#                                        CHANGELOG.txt and examples/, in vantrel-VERSION/
#   vantrel-VERSION-linux-x86_64.tar.gz  vantrel-VERSION/bin/, share/man/, share/doc/, ...
#   vantrel_VERSION_amd64.deb            Debian package "vantrel", checked with lintian
#   vantrel-VERSION.vsix                 the VS Code extension, with the language servers
#                                        vantrel-lsp and vantrel-lsp.exe of the builds that
#                                        have them (left out, saying why, when its npm
#                                        packages cannot be had)
# VERSION is what vantrelc --version prints (the project line of CMakeLists.txt).
#
#   scripts/package.sh [--out DIR]
# Environment: VANTREL_BUILD and VANTREL_WIN32_BUILD name other build trees;
# VANTREL_MAINTAINER the .deb's maintainer ("Name <address>").
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/dist"
while [ $# -gt 0 ]; do
  case $1 in
    --out) out=$2; shift 2 ;;
    *) echo "usage: scripts/package.sh [--out DIR]" >&2; exit 2 ;;
  esac
done
build="${VANTREL_BUILD:-$root/build}"
win32="${VANTREL_WIN32_BUILD:-$root/build-win32}"
maintainer="${VANTREL_MAINTAINER:-The Vantrel authors <vantrel@example.org>}"
jobs=$(nproc)

bash "$root/scripts/install-deps.sh"

# A tree that exists is built as it is configured; a missing one is configured first.
build_tree() { # dir cmake-args...
  local dir=$1; shift
  [ -f "$dir/CMakeCache.txt" ] || cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
  cmake --build "$dir" -j "$jobs" --target vantrel vantrelc tarnwell-launcher
}
build_tree "$build"
build_tree "$win32" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-i686.cmake"

linux_window="$build/vantrel/vantrel"
[ -x "$linux_window" ] || linux_window="$build/vantrel"
version=$("$build/vantrelc" --version | sed -n 's/^vantrelc //p')
[ -n "$version" ] || { echo "package.sh: vantrelc --version printed no version" >&2; exit 1; }
date=$(sed -nE "s/^## \[$version\] - ([0-9]{4}-[0-9]{2}-[0-9]{2}).*/\1/p" "$root/CHANGELOG.md")
[ -n "$date" ] || { echo "package.sh: CHANGELOG.md has no section \"## [$version] - DATE\"" >&2; exit 1; }
# Every file of the packages carries the release's date, so that a package made twice is the same.
export SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH=$(date -u -d "$date 12:00:00" +%s)
stamp=$(date -u -d "@$SOURCE_DATE_EPOCH" +%Y%m%d%H%M.%S)
name="vantrel-$version"

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$out"
crlf() { sed 's/\r$//; s/$/\r/' "$1" > "$2"; }
manual() { sed "s/@VERSION@/$version/g; s/@DATE@/$date/g" "$1" > "$2"; }
settle() { # dir: plain permissions and the release's date on everything below it
  find "$1" -type d -exec chmod 0755 {} +
  find "$1" -type f -exec chmod 0644 {} +
  if [ $# -gt 1 ]; then chmod 0755 "${@:2}"; fi
  find "$1" -exec touch -h -t "$stamp" {} +
}

# ---- the Windows zip ------------------------------------------------------------------------
zipdir="$stage/zip/$name"
mkdir -p "$zipdir/examples/addon/include"
for program in vantrel vantrelc tarnwell-launcher; do
  i686-w64-mingw32-strip -o "$zipdir/$program.exe" "$win32/$program.exe"
done
python3 "$root/scripts/windows_guide.py" "$root/README.md" "$root/docs/windows/README.txt.in" "$version" \
  "$zipdir/README.txt"
cat "$root/LICENSE" "$root/docs/windows/runtime-notices.txt" > "$stage/license.txt"
crlf "$stage/license.txt" "$zipdir/LICENSE.txt"
crlf "$root/CHANGELOG.md" "$zipdir/CHANGELOG.txt"
crlf "$root/examples/test.cpp" "$zipdir/examples/test.cpp"
crlf "$root/examples/addon/config.cpp" "$zipdir/examples/addon/config.cpp"
crlf "$root/examples/addon/include/weapons.hpp" "$zipdir/examples/addon/include/weapons.hpp"
mkdir -p "$zipdir/editors"
crlf "$root/editors/notepad++/ofp-config.xml" "$zipdir/editors/notepad++-ofp-config.xml"
settle "$stage/zip" "$zipdir"/*.exe
rm -f "$out/$name-win32.zip"
(cd "$stage/zip" && find "$name" | LC_ALL=C sort | zip -q -X -D "$out/$name-win32.zip" -@)

# ---- what both Linux packages hold ----------------------------------------------------------
# usr-like tree: bin/, share/man/man1/, share/applications/, share/icons/
linux_tree() { # dir
  local dir=$1
  mkdir -p "$dir/bin" "$dir/share/man/man1" "$dir/share/applications"
  strip --strip-unneeded -R .comment -o "$dir/bin/vantrel" "$linux_window"
  strip --strip-unneeded -R .comment -o "$dir/bin/vantrelc" "$build/vantrelc"
  strip --strip-unneeded -R .comment -o "$dir/bin/tarnwell-launcher" "$build/tarnwell-launcher"
  for page in vantrelc vantrel tarnwell-launcher; do
    manual "$root/docs/$page.1" "$dir/share/man/man1/$page.1"
  done
  cp "$root/vantrel/fltk/vantrel.desktop" "$dir/share/applications/"
  for size in 32 64; do
    mkdir -p "$dir/share/icons/hicolor/${size}x$size/apps"
    python3 "$root/vantrel/win32/make_icon.py" --png "$size" "$dir/share/icons/hicolor/${size}x$size/apps/vantrel.png"
  done
}

# The files of docs/ that the README shows or links to (its pictures, the developers' guide),
# so that the README beside them reads whole.
readme_docs() { # dir: copies them into dir/docs/
  mkdir -p "$1/docs"
  grep -o '](docs/[^)#]*)' "$root/README.md" | sed 's/^](docs\///; s/)$//' | sort -u |
    while read -r file; do cp "$root/docs/$file" "$1/docs/"; done
}

# ---- the tarball ----------------------------------------------------------------------------
tardir="$stage/tar/$name"
linux_tree "$tardir"
mkdir -p "$tardir/share/doc/vantrel"
cp "$root/README.md" "$root/CHANGELOG.md" "$root/LICENSE" "$tardir/share/doc/vantrel/"
readme_docs "$tardir/share/doc/vantrel"
settle "$stage/tar" "$tardir"/bin/*
tar --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$SOURCE_DATE_EPOCH" \
  -C "$stage/tar" -czf "$out/$name-linux-x86_64.tar.gz" "$name"

# ---- the .deb -------------------------------------------------------------------------------
deb="$stage/deb"
linux_tree "$deb/usr"
gzip -9n "$deb"/usr/share/man/man1/*.1
doc="$deb/usr/share/doc/vantrel"
mkdir -p "$doc"
cp "$root/README.md" "$doc/"
readme_docs "$doc"
python3 "$root/scripts/debian_changelog.py" "$root/CHANGELOG.md" "$maintainer" "$doc/changelog"
gzip -9n "$doc/changelog"
{
  cat <<EOF
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: vantrel

Files: *
Copyright: 2026 the Vantrel authors
License: Expat
EOF
  sed 's/^$/./; s/^/ /' "$root/LICENSE" | sed -n '/Permission is hereby/,$p'
} > "$doc/copyright"
settle "$deb" "$deb"/usr/bin/*

# Depends: the packages that hold the libraries the programs load.
mkdir -p "$stage/shlibs/debian"
printf 'Source: vantrel\n\nPackage: vantrel\nArchitecture: amd64\n' > "$stage/shlibs/debian/control"
depends=$(cd "$stage/shlibs" && dpkg-shlibdeps -O -e"$deb/usr/bin/vantrel" -e"$deb/usr/bin/vantrelc" \
  -e"$deb/usr/bin/tarnwell-launcher" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { echo "package.sh: dpkg-shlibdeps found no dependencies" >&2; exit 1; }

mkdir -p "$deb/DEBIAN"
cat > "$deb/DEBIAN/control" <<EOF
Package: vantrel
Version: $version
Architecture: amd64
Maintainer: $maintainer
Installed-Size: $(du -sk "$deb/usr" | cut -f1)
Depends: $depends
Section: utils
Priority: optional
Description: converter of OFP source configs into binarized configs
 Tools for people who make modifications of the game OFP: vantrel, the
 converter window; vantrelc, the same converter on the command line, which
 also reads what the game reads (includes, macros, forgiving values) and
 turns binarized configs back into source text; and Tarnwell Launcher, which
 starts the game with the modification.
EOF
(cd "$deb" && find usr -type f | LC_ALL=C sort | xargs md5sum > DEBIAN/md5sums)
settle "$deb/DEBIAN"
touch -t "$stamp" "$deb"
debname="vantrel_${version}_amd64.deb"
dpkg-deb --root-owner-group -Zxz --build "$deb" "$out/$debname" >/dev/null

if command -v lintian >/dev/null; then
  # (as root it says that it would rather not run as root: not what it is asked about)
  lintian --fail-on error,warning "$out/$debname" 2> >(grep -v 'running with root privileges' >&2)
fi

# ---- the VS Code extension ------------------------------------------------------------------
vsix="$name.vsix"
servers=()
if [ -f "$build/vantrel-lsp" ]; then
  strip --strip-unneeded -R .comment -o "$stage/vantrel-lsp" "$build/vantrel-lsp"
  servers+=(--server "$stage/vantrel-lsp")
fi
if [ -f "$win32/vantrel-lsp.exe" ]; then
  i686-w64-mingw32-strip -o "$stage/vantrel-lsp.exe" "$win32/vantrel-lsp.exe"
  servers+=(--server "$stage/vantrel-lsp.exe")
fi
rm -f "$out/$vsix"
rc=0
bash "$root/editors/vscode/build.sh" --work "$stage/vscode" "${servers[@]}" --vsix "$out/$vsix" || rc=$?
if [ "$rc" -eq 75 ]; then
  echo "package.sh: $vsix is not made (see the line above)" >&2
  vsix=""
elif [ "$rc" -ne 0 ]; then
  exit "$rc"
fi

echo "Wrote $out/$name-win32.zip, $out/$name-linux-x86_64.tar.gz, $out/$debname${vsix:+ and $out/$vsix}"
