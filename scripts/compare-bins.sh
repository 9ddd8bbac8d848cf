#!/bin/sh
# Compiles the test fixtures and generated configs with two vantrelc builds and compares
# every output byte and every message: a change to the compiler's speed must change neither.
# Usage: scripts/compare-bins.sh OLD_VANTRELC NEW_VANTRELC
set -eu
old=$1 new=$2
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/src"
n=0
for f in $(find "$here/tests" "$here/examples" -iname '*.cpp' ! -name '*Test.cpp' ! -path '*/fuzz/*'); do
    n=$((n + 1))
    cp "$f" "$work/src/f$n.cpp"
done
python3 "$here/scripts/gen-config.py" 1 0.3 > "$work/src/g1.cpp"
python3 "$here/scripts/gen-config.py" 2 3 > "$work/src/g2.cpp"
python3 "$here/scripts/gen-config.py" 3 2.5 200000 > "$work/src/g3.cpp"  # past the format's 32767 strings
python3 "$here/scripts/gen-config.py" 4 6 20000 > "$work/src/g4.cpp"
status=0
for mode in "--plain" "" "--plain --threads 4" "--threads 4"; do
    for side in old new; do
        rm -rf "$work/$side" && cp -r "$work/src" "$work/$side"
        eval "bin=\$$side"
        for f in "$work/$side"/*.cpp; do
            # shellcheck disable=SC2086
            "$bin" $mode -j 1 --no-warnings "$f" > "$f.out" 2>&1 || echo "exit $?" >> "$f.out"
            sed -i "s#$work/$side##g" "$f.out"
        done
    done
    if diff -r "$work/old" "$work/new" > "$work/diff"; then
        echo "same bytes and messages: $(ls "$work/src" | wc -l) sources, mode '${mode}'"
    else
        echo "DIFFERENT in mode '${mode}':" && head -20 "$work/diff"
        status=1
    fi
done
exit $status
