#!/usr/bin/env bash
# Install, upgrade, removal and purge with dpkg itself, into a scratch root: dpkg --root with the
# maintainer scripts run outside a chroot, which then work on DPKG_ROOT only. The package of the
# commit before this one is installed first (this package rewritten with that commit's version,
# and a balvora-admin that names it), so the upgrade is a real one and shows the programs replaced.
# A fresh installation starts with a first configuration; the station's own files survive the
# upgrade and the removal; the purge removes them, except a database holding unsent records.
. "$(dirname "$0")/common.sh"
src=${2:?source tree}

[ "$(id -u)" -eq 0 ] || skip "dpkg --root needs root to give the files their owners"
command -v sqlite3 >/dev/null || fail "sqlite3 is not installed (tools/install-deps)"

root="$scratch/root"
admin="$root/var/lib/dpkg"
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers" "$root/etc"
touch "$admin/status" "$admin/available"
export PATH=/usr/sbin:/usr/bin:/sbin:/bin
pkg() { dpkg --root="$root" --force-script-chrootless --force-depends --log=/dev/null "$@"; }

# The version of the commit before this one, as tools/version names it.
git clone -q --shared "$src" "$scratch/clone"
git -C "$scratch/clone" checkout -q HEAD~1
older_version=$("$src/tools/version" "$scratch/clone")
version=$(dpkg-deb -f "$deb" Version)
dpkg --compare-versions "$version" gt "$older_version" || fail "$version is not newer than the commit before: $older_version"
older="$scratch/balvora_older.deb"
mkdir "$scratch/older"
dpkg-deb -R "$deb" "$scratch/older"
sed -i "s/^Version: .*/Version: $older_version/" "$scratch/older/DEBIAN/control"
printf '#!/bin/sh\necho "balvora-admin %s"\n' "$older_version" >"$scratch/older/opt/balvora/balvora-admin"
dpkg-deb -b "$scratch/older" "$older" >/dev/null

folder="$root/opt/balvora"
pkg -i "$older" >"$scratch/install.out" 2>&1 || { cat "$scratch/install.out"; fail "installing the older package failed"; }
cat "$scratch/install.out"
uid=$(awk -F: '$1 == "balvora" { print $3 }' "$root/etc/passwd")
gid=$(awk -F: '$1 == "balvora" { print $3 }' "$root/etc/group")
[ -n "$uid" ] && [ -n "$gid" ] || fail "postinst did not create the user balvora in the scratch root"
for g in dialout lp; do
  grep -Eq "^$g:[^:]*:[0-9]+:(.*,)?balvora(,|$)" "$root/etc/group" || fail "balvora is not in $g: $(grep "^$g:" "$root/etc/group")"
done
[ "$(stat -c '%a %u %g' "$folder")" = "1775 0 $gid" ] || fail "/opt/balvora is $(stat -c '%a %u %g' "$folder"), expected 1775 root balvora"
for link in multi-user.target.wants/balvora-kiosk.service timers.target.wants/balvora-resend.timer \
            timers.target.wants/balvora-monitoring.timer timers.target.wants/balvora-backup.timer; do
  [ -L "$root/etc/systemd/system/$link" ] || fail "$link was not enabled"
done

# A fresh installation has a first configuration: the local database in SQLite beside the
# program, the ERP off until plant IT gives it; the station's, and not readable by others.
config="$folder/BalvoraConfig.ini"
[ -f "$config" ] || fail "postinst wrote no first BalvoraConfig.ini"
[ "$(stat -c '%u %g %a' "$config")" = "$uid $gid 640" ] || fail "BalvoraConfig.ini is $(stat -c '%U:%G %a' "$config"), expected balvora:balvora 640"
grep -q $'^ConnectString_Local=Provider Name=SQLite;Data Source=station.db\r$' "$config" || fail "the first configuration does not use SQLite: $(cat -A "$config")"
grep -q $'^Conexao_Remota=0\r$' "$config" || fail "the first configuration does not switch the ERP off"
grep -q "wrote a first" "$scratch/install.out" || fail "postinst did not say it wrote the first configuration"

# The station's local database as the programs make it, with one weighing not yet in the ERP.
"$folder/balvora-admin" --version | grep -qx "balvora-admin $older_version" || fail "the older package's balvora-admin does not name $older_version"
# (balvora-admin of this package, unpacked aside with the first configuration: it makes the tables.)
dpkg-deb -x "$deb" "$scratch/programs"
cp "$config" "$scratch/programs/opt/balvora/"
(cd "$scratch/programs/opt/balvora" && env -i PATH="$PATH" LC_ALL=C.UTF-8 ./balvora-admin resend --dry-run >"$scratch/dry-run.out" 2>&1) || true
[ -f "$scratch/programs/opt/balvora/station.db" ] || { cat "$scratch/dry-run.out"; fail "balvora-admin made no local database"; }
sqlite3 "$scratch/programs/opt/balvora/station.db" \
  "insert into pesagem_orv (ETIQUETA_ORV, FILIAL, ID_MAQUINA, CCUSTO, STATUS_BD) values ('ZQ0000001', '01', 'ZQ', '3101     ', 0)" \
  || fail "could not add a pending weighing to the local database"
cp "$scratch/programs/opt/balvora/station.db" "$folder/station.db"
chown "$uid:$gid" "$folder/station.db"

# What a running station leaves beside the program; one file made by hand as root.
printf '[MAQUINA]\r\nID_MAQUINA=T1\r\n' >"$folder/BalvoraConfig.ini"
echo "entry" >"$folder/ORVLog122026.log"
# A link the station's user could plant, to a file of root's outside the folder.
echo "root's" >"$scratch/outside"
ln -s "$scratch/outside" "$folder/ORVLog112026.log"
station_files="BalvoraConfig.ini ORVLog122026.log station.db"
checksums=$(cd "$folder" && md5sum $station_files)

pkg -i "$deb" >"$scratch/upgrade.out" 2>&1 || { cat "$scratch/upgrade.out"; fail "upgrading to $(basename "$(readlink -f "$deb")") failed"; }
[ "$(pkg -s balvora | sed -n 's/^Version: //p')" = "$version" ] || fail "the upgrade did not take place"
"$folder/balvora-admin" --version | grep -qx "balvora-admin $version" || fail "the upgrade did not replace balvora-admin: $("$folder/balvora-admin" --version)"
if grep -q "wrote a first" "$scratch/upgrade.out"; then fail "the upgrade wrote a first configuration over the station's"; fi
echo "upgraded $older_version to $version: balvora-admin --version names $version"
(cd "$folder" && echo "$checksums" | md5sum -c --quiet) || fail "the upgrade changed the station's files"
for f in $station_files; do
  [ "$(stat -c %u "$folder/$f")" = "$uid" ] || fail "$f does not belong to balvora after the upgrade"
done
[ "$(stat -c %u "$scratch/outside")" = 0 ] || fail "postinst followed a link placed in the station's folder"
rm "$folder/ORVLog112026.log"

pkg --remove balvora || fail "removing failed"
[ ! -e "$folder/balvora" ] || fail "the program is still there after removal"
(cd "$folder" && echo "$checksums" | md5sum -c --quiet) || fail "removal touched the station's files"

pkg --purge balvora >"$scratch/purge.out" 2>&1 || { cat "$scratch/purge.out"; fail "purging failed"; }
cat "$scratch/purge.out"
[ ! -e "$folder" ] || fail "purge left $folder: $(ls -A "$folder")"
# The database with an unsent weighing was moved, not removed, and purge said where.
kept=$(ls "$root"/var/backups/balvora/station-*.db 2>/dev/null)
[ "$(echo "$kept" | grep -c .)" = 1 ] || fail "purge kept no copy of station.db in /var/backups/balvora: $(ls -A "$root/var/backups/balvora" 2>&1)"
[ "$(sqlite3 "$kept" "select ETIQUETA_ORV from pesagem_orv where STATUS_BD = 0")" = ZQ0000001 ] || fail "the kept copy lacks the unsent weighing"
grep -q "holds 1 records not yet sent to the ERP: moved to ${kept#"$root"}" "$scratch/purge.out" \
  || grep -q "holds 1 records not yet sent to the ERP: moved to $kept" "$scratch/purge.out" || fail "purge did not say where the database went"
[ ! -e "$root/etc/systemd/system/multi-user.target.wants/balvora-kiosk.service" ] || fail "purge left the kiosk enabled"
echo "installed $older_version, upgraded to $version, removed and purged in a scratch root; the unsent weighing kept in ${kept#"$root"}"
