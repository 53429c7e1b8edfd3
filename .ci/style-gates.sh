#!/usr/bin/env bash
# Style gates: every C++ file as .clang-format lays it out, and no header that nothing includes.
set -uo pipefail
cd "$(dirname "$0")/.."

failed=0
mapfile -t files < <(git ls-files '*.h' '*.cpp')

if ! clang-format --dry-run -Werror "${files[@]}" 2>/tmp/vexmoor-format.$$; then
    echo "format drift (fix with clang-format -i FILE):" >&2
    grep -E '^[^ ].*: (error|warning):' /tmp/vexmoor-format.$$ | cut -d: -f1 | sort -u | sed 's/^/  /' >&2
    failed=1
fi
rm -f /tmp/vexmoor-format.$$

# A header is used when some file includes it by its path from the tree's root, from tests/ (the tests'
# include root), or from the includer's own folder.
used=$(
    git grep --no-color -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' -- '*.h' '*.cpp' |
    awk -F: '{
        file = $1; line = substr($0, length(file) + 2)
        if (match(line, /"[^"]*"/)) {
            inc = substr(line, RSTART + 1, RLENGTH - 2)
            dir = file; sub(/\/[^\/]*$/, "", dir)
            print inc; print "tests/" inc; print dir "/" inc
        }
    }' | sort -u)
unused=$(printf '%s\n' "${files[@]}" | grep '\.h$' | grep -vxF -f <(echo "$used"))
if [ -n "$unused" ]; then
    echo "headers nothing includes (include them where they belong, or remove them):" >&2
    echo "$unused" | sed 's/^/  /' >&2
    failed=1
fi

[ "$failed" -eq 0 ] && echo "format and headers clean"
exit "$failed"
