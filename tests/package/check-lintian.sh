#!/usr/bin/env bash
# lintian finds no error in the package (it reported the maintainer address on localhost, an
# Essential package in Depends and the changelog's name). Its warnings are printed for a reader.
. "$(dirname "$0")/common.sh"
command -v lintian >/dev/null || fail "lintian is not installed (tools/install-deps)"
# lintian refuses to run as root unless told.
lintian --allow-root --no-tag-display-limit "$(readlink -f "$deb")" >"$scratch/lintian" 2>&1 || true
cat "$scratch/lintian"
if grep -q '^E: ' "$scratch/lintian"; then
  fail "lintian reports errors: $(grep '^E: ' "$scratch/lintian" | sed 's/^E: [^ ]* //' | cut -d' ' -f1 | sort -u | tr '\n' ' ')"
fi
echo "lintian: no errors; $(grep -c '^W: ' "$scratch/lintian" || true) warnings"
