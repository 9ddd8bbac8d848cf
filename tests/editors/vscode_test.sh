#!/usr/bin/env bash
# The VS Code extension, tested under plain node: builds it as the package does (npm ci, the
# type check, the bundle), then runs the node tests beside this script on its grammar, its
# decisions and its problem matcher.
#   tests/editors/vscode_test.sh SOURCE-DIR WORK-DIR VANTRELC
# Exit codes: 0 passed, 1 failed, 77 skipped (npm cannot install the packages here).
set -euo pipefail
source_dir=$1 work=$2 vantrelc=$3
rc=0
bash "$source_dir/editors/vscode/build.sh" --work "$work/extension" || rc=$?
if [ "$rc" -eq 75 ]; then
  echo "SKIP: the extension's npm packages cannot be installed here"
  exit 77
fi
[ "$rc" -eq 0 ] || exit 1

# The client's modules that need no editor, for the tests to load.
extension="$work/extension"
rm -rf "$work/lib"
"$extension/node_modules/.bin/esbuild" "$extension/src/claim.ts" "$extension/src/serverPath.ts" \
  --outdir="$work/lib" --format=cjs --platform=node --log-level=warning

export NODE_PATH="$extension/node_modules"
export VANTREL_SOURCE="$source_dir" VANTREL_EXTENSION="$extension" VANTREL_LIB="$work/lib" VANTRELC="$vantrelc"
cd "$source_dir/tests/editors"
exec node --test grammar.test.js claim.test.js client.test.js
