#!/usr/bin/env bash
# Builds the VS Code extension in a folder of its own and, with --vsix, packages it:
#
#   editors/vscode/build.sh --install
#   editors/vscode/build.sh --work DIR [--server FILE]... [--vsix FILE]
#
# --install puts the npm packages of package-lock.json into editors/vscode/node_modules (npm ci;
# nothing is done while the lock file stays the same): the only step that needs the network,
# run by scripts/install-deps.sh. The build itself uses those packages and nothing else: DIR
# gets a copy of the extension's files, the type check, the bundled client out/extension.js and
# the notices of the packages in it. Each --server FILE goes into the .vsix's server/ folder
# under its own name (vantrel-lsp, vantrel-lsp.exe). With SOURCE_DATE_EPOCH set, every file of
# the .vsix carries that date.
#
# Exit status: 0 built; 75 when the packages cannot be had here (no node or npm, a node older
# than 20, the npm registry out of reach, or --install not run), so that callers can tell it
# from a fault; 1 for any other failure.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
work="" vsix="" install=0 servers=()
while [ $# -gt 0 ]; do
  case $1 in
    --install) install=1; shift ;;
    --work) work=$2; shift 2 ;;
    --server) servers+=("$2"); shift 2 ;;
    --vsix) vsix=$2; shift 2 ;;
    *) echo "usage: editors/vscode/build.sh --install | --work DIR [--server FILE]... [--vsix FILE]" >&2; exit 1 ;;
  esac
done
unavailable() { echo "build.sh: $*" >&2; exit 75; }

command -v node >/dev/null || unavailable "node is not installed (scripts/install-deps.sh installs it)"
command -v npm >/dev/null || unavailable "npm is not installed (scripts/install-deps.sh installs it)"
major=$(node -p 'process.versions.node.split(".")[0]')
[ "$major" -ge 20 ] || unavailable "node $(node --version) is too old: the packaging tool needs node 20 or later"

# The packages of the lock file, as they are there; no install script of theirs runs (the
# bundler and the packager need none).
stamp="$here/node_modules/.vantrel-lock"
if [ "$install" -eq 1 ]; then
  cmp -s "$here/package-lock.json" "$stamp" && exit 0
  rm -rf "$here/node_modules"
  if ! log=$(cd "$here" && npm ci --ignore-scripts --no-audit --no-fund --prefer-offline 2>&1); then
    echo "$log" >&2
    rm -rf "$here/node_modules"
    if grep -qE 'code (ENOTFOUND|EAI_AGAIN|ECONNREFUSED|ECONNRESET|ETIMEDOUT|ENETUNREACH|EHOSTUNREACH|E5[0-9][0-9])|network request' <<<"$log"; then
      unavailable "npm ci cannot reach the npm registry"
    fi
    echo "build.sh: npm ci failed" >&2
    exit 1
  fi
  cp "$here/package-lock.json" "$stamp"
  exit 0
fi
[ -n "$work" ] || { echo "build.sh: --work DIR is missing" >&2; exit 1; }
cmp -s "$here/package-lock.json" "$stamp" ||
  unavailable "the npm packages of package-lock.json are not installed in $here/node_modules (scripts/install-deps.sh installs them)"

mkdir -p "$work"
work="$(cd "$work" && pwd)"
rm -rf "$work/src" "$work/syntaxes" "$work/scripts" "$work/out" "$work/server"
cp -R "$here/src" "$here/syntaxes" "$here/scripts" "$work/"
cp "$here/package.json" "$here/package-lock.json" "$here/tsconfig.json" "$here/.vscodeignore" \
  "$here/README.md" "$here/language-configuration.json" "$work/"
cp "$root/LICENSE" "$work/LICENSE"

rm -rf "$work/node_modules"
ln -s "$here/node_modules" "$work/node_modules"

(cd "$work" && npm run --silent check && npm run --silent bundle -- --log-level=warning)
(cd "$work" && node scripts/notices.js out/meta.json ThirdPartyNotices.txt)

[ -n "$vsix" ] || exit 0
mkdir -p "$work/server"
for server in "${servers[@]}"; do
  cp "$server" "$work/server/"
done
find "$work/server" -type f -exec chmod 0755 {} +
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
  stampdate=$(date -u -d "@$SOURCE_DATE_EPOCH" +%Y%m%d%H%M.%S)
  find "$work" -path "$work/node_modules" -prune -o -exec touch -h -t "$stampdate" {} +
fi
mkdir -p "$(dirname "$vsix")"
vsix="$(cd "$(dirname "$vsix")" && pwd)/$(basename "$vsix")"
rm -f "$vsix"
(cd "$work" && npx --no-install vsce package --no-dependencies --out "$vsix" >/dev/null)
