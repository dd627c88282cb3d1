#!/usr/bin/env bash
# The package's name, version and dependencies, its maintainer scripts and changelog. The version
# is the build's (its version.txt, made by tools/version at every build).
. "$(dirname "$0")/common.sh"
version=$(cat "${2:?version.txt of the build}")
arch=${3:?architecture}

file=$(basename "$(readlink -f "$deb")")
[ "$file" = "balvora_${version}_${arch}.deb" ] || fail "package file is $file, not balvora_${version}_${arch}.deb"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = balvora ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', the build's is $version"
echo "$version" | grep -Eq '^[0-9]+\.[0-9]+\.[0-9]+\+g[0-9a-f]{9}(\.dirty[0-9]{14})?$' \
  || fail "version $version does not name a commit (<base>.<commits>+g<hash>[.dirty<time>])"
case "$(field Maintainer)" in
  *@localhost*|"") fail "Maintainer is '$(field Maintainer)': mail to it bounces" ;;
esac
[ "$(field Recommends)" = sqlite3 ] || fail "Recommends is '$(field Recommends)', expected sqlite3 (purge counts unsent records with it)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"

depends=$(field Depends)
echo "Depends: $depends"
names=$(echo "$depends" | tr ',|' '\n\n' | sed -e 's/(.*)//' -e 's/[[:space:]]//g' | grep -v '^$' | sort -u)
# Loaded at run time (dpkg-shlibdeps cannot see them) and found by dpkg-shlibdeps in the programs.
for needed in libqt6sql6-sqlite libqt6sql6-psql libqt6sql6-odbc tdsodbc qt6-wayland cage xwayland libqt6serialport6 \
              systemd libpam-systemd \
              libc6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6sql6 libfprint-2-2 libcups2; do
  echo "$names" | grep -qx "$needed" || fail "Depends lacks $needed"
done
# Nothing Essential is named: Debian always has it.
for name in $names; do
  if [ "$(dpkg-query -W -f='${Essential}' "$name" 2>/dev/null)" = yes ]; then
    fail "Depends names $name, which is Essential"
  fi
done
# Every name must be one apt knows, or the package cannot be installed.
# shellcheck disable=SC2086
if ! apt-cache show --no-all-versions $names >/dev/null 2>"$scratch/apt"; then
  fail "Depends names packages apt does not know: $(cat "$scratch/apt")"
fi
# The shared-library dependencies carry the versions dpkg-shlibdeps found.
echo "$depends" | grep -q 'libqt6core6 (>=' || fail "libqt6core6 has no version bound: dpkg-shlibdeps did not run"

control="$scratch/control"
dpkg-deb -e "$deb" "$control"
for script in postinst prerm postrm; do
  [ -x "$control/$script" ] || fail "no executable $script"
  sh -n "$control/$script" || fail "$script is not valid sh"
done
grep -qx /etc/pam.d/balvora-kiosk "$control/conffiles" || fail "/etc/pam.d/balvora-kiosk is not a conffile"

# A native package: the changelog is changelog.gz, its top entry for this version, and an entry
# for every earlier version of the branch.
dpkg-deb --fsys-tarfile "$deb" | tar -x -C "$scratch" ./usr/share/doc/balvora/changelog.gz
changelog="$scratch/usr/share/doc/balvora/changelog.gz"
changelog_version=$(dpkg-parsechangelog -l "$changelog" -S Version)
[ "$changelog_version" = "$version" ] || fail "the changelog's top entry is for $changelog_version"
entries=$(zcat "$changelog" | grep -c '^balvora (')
commits=$(echo "$version" | sed 's/^[0-9]*\.[0-9]*\.\([0-9]*\)+.*/\1/')
[ "$entries" -ge 2 ] && [ "$entries" -le $((commits + 1)) ] || fail "the changelog has $entries entries for $commits commits"
echo "control data of $(basename "$deb") as expected"
