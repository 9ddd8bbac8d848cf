#!/usr/bin/env bash
# The VS Code extension, tested under plain node: builds it as the package does (the type
# check, the bundle, the .vsix with the language servers that are built), checks the .vsix,
# then runs the node tests beside this script on its grammar, its decisions, its problem
# matcher and the bundled server. The npm packages come from scripts/install-deps.sh: nothing
# here needs the network.
#   tests/editors/vscode_test.sh SOURCE-DIR WORK-DIR VANTRELC VERSION [SERVER-FILE]...
# A SERVER-FILE that does not exist (a server not built) is left out of the .vsix.
# Exit codes: 0 passed, 1 failed, 77 skipped (the npm packages cannot be had here).
set -euo pipefail
source_dir=$1 work=$2 vantrelc=$3 version=$4
shift 4
servers=() names=()
for server in "$@"; do
  if [ -n "$server" ] && [ -f "$server" ]; then
    servers+=(--server "$server") names+=("$(basename "$server")")
  else
    echo "note: ${server:-the Linux language server} is not built; the .vsix is made without it"
  fi
done

extension="$work/extension"
rc=0
bash "$source_dir/editors/vscode/build.sh" --work "$extension" "${servers[@]}" --vsix "$work/vantrel.vsix" || rc=$?
if [ "$rc" -eq 75 ]; then
  echo "SKIP: the extension's npm packages cannot be had here (see the line above)"
  exit 77
fi
[ "$rc" -eq 0 ] || exit 1
python3 "$source_dir/tests/editors/vsix_check.py" "$work/vantrel.vsix" "$version" "${names[@]}"

# The client's modules that need no editor, for the tests to load.
rm -rf "$work/lib"
"$extension/node_modules/.bin/esbuild" "$extension/src/claim.ts" "$extension/src/disk.ts" "$extension/src/serverPath.ts" \
  --outdir="$work/lib" --format=cjs --platform=node --log-level=warning

export NODE_PATH="$extension/node_modules"
export VANTREL_SOURCE="$source_dir" VANTREL_EXTENSION="$extension" VANTREL_LIB="$work/lib" VANTRELC="$vantrelc"
cd "$source_dir/tests/editors"
exec node --test grammar.test.js claim.test.js client.test.js server.test.js
