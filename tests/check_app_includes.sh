#!/bin/sh
# check_app_includes.sh ROOT — the layering rule of src/app/: it sits on top, and
# nothing below it includes it. Lists every file of src/ and tests/ outside src/app/
# that includes a header of app/ (the tests of app/ itself, tests/*/app/, may) and
# fails when there is one.
root=${1:?usage: check_app_includes.sh ROOT}
cd "$root" || exit 2
found=$(grep -rlE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"app/' src tests \
            --include='*.cpp' --include='*.h' |
        grep -vE '^(src/app/|tests/[a-z]+/app/)')
if [ -n "$found" ]; then
    echo "these files include app/, which only src/app/ and its tests may:"
    echo "$found"
    exit 1
fi
echo "no file outside src/app/ includes app/"
