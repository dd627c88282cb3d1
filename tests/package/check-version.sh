#!/usr/bin/env bash
# Versions from the repository (tools/version): two commits give two versions, the later one newer
# to dpkg; uncommitted changes add a mark that is newer still and stays the same while the tree
# does; the changelog has an entry per version of the branch. Run on a scratch clone of the source
# tree, so the tree itself is never touched. The package's version is the build's.
. "$(dirname "$0")/common.sh"
src=${2:?source tree}
built=$(cat "${3:?version.txt of the build}")
version_of() { "$src/tools/version" "$@"; }

[ "$(dpkg-deb -f "$deb" Version)" = "$built" ] || fail "the package is $(dpkg-deb -f "$deb" Version), the build $built"
hash=$(echo "$built" | sed 's/.*+g\([0-9a-f]*\).*/\1/')
git -C "$src" cat-file -e "$hash^{commit}" || fail "the build's version $built names no commit of $src"

clone="$scratch/clone"
git clone -q --shared "$src" "$clone"
commit() { git -C "$clone" -c user.name=Balvora -c user.email=balvora@plant.example commit -q "$@"; }
base=$(sed -n 's/^project([A-Za-z_]* VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")

first=$(version_of "$clone")
expected="$base.$(git -C "$clone" rev-list --count HEAD)+g$(git -C "$clone" rev-parse --short=9 HEAD)"
[ "$first" = "$expected" ] || fail "version of a clean tree is $first, expected $expected"
commit --allow-empty -m "A fix rolled out to the terminals"
second=$(version_of "$clone")
[ "$second" != "$first" ] || fail "two commits gave one version: $first"
dpkg --compare-versions "$second" gt "$first" || fail "$second is not newer than $first to dpkg"
echo "two commits: $first, then $second"

# Uncommitted changes to a tracked file: a mark of their own, newer than the commit, stable while
# nothing changes, and older than the next commit.
echo "# changed" >>"$clone/README.md"
touch -d '2026-12-01 10:20:30 UTC' "$clone/README.md"
dirty=$(version_of "$clone")
[ "$dirty" = "$second.dirty20261201102030" ] || fail "a changed tree gave $dirty, expected $second.dirty20261201102030"
[ "$(version_of "$clone")" = "$dirty" ] || fail "the same changed tree gave another version the second time"
dpkg --compare-versions "$dirty" gt "$second" || fail "$dirty is not newer than $second"
touch -d '2026-12-01 10:25:00 UTC' "$clone/README.md"
dpkg --compare-versions "$(version_of "$clone")" gt "$dirty" || fail "an edit later did not give a newer version"
commit -a -m "The change committed"
third=$(version_of "$clone")
dpkg --compare-versions "$third" gt "$dirty" || fail "the next commit $third is not newer than the changed tree's $dirty"
echo "uncommitted changes: $dirty; committed: $third"

# The changelog: an entry per first-parent commit, newest first, each a version dpkg reads.
version_of --changelog "$clone" >"$scratch/changelog"
[ "$(dpkg-parsechangelog -l "$scratch/changelog" -S Version)" = "$third" ] || fail "the changelog's top entry is not $third"
entries=$(grep -c '^balvora (' "$scratch/changelog")
[ "$entries" -eq "$(git -C "$clone" rev-list --first-parent --count HEAD)" ] \
  || fail "the changelog has $entries entries for $(git -C "$clone" rev-list --first-parent --count HEAD) versions"
[ "$(dpkg-parsechangelog -l "$scratch/changelog" --offset 1 --count 1 -S Version)" = "$dirty" ] && fail "a changed tree's version is in the changelog of the commit"
[ "$(dpkg-parsechangelog -l "$scratch/changelog" --offset 1 --count 1 -S Version)" = "$second" ] || fail "the second entry is not $second"
grep -q 'A fix rolled out to the terminals' "$scratch/changelog" || fail "the changelog lacks a commit's subject"
echo "changelog: $entries entries, newest $third"
