#!/usr/bin/env bash
# Install, upgrade, removal and purge with dpkg itself, into a scratch root: dpkg --root with the
# maintainer scripts run outside a chroot, which then work on DPKG_ROOT only. An older version of
# the same package (its control data rewritten) is installed first, so the upgrade is a real one.
# The station's own files must survive the upgrade and the removal, and go with the purge.
. "$(dirname "$0")/common.sh"

[ "$(id -u)" -eq 0 ] || skip "dpkg --root needs root to give the files their owners"

root="$scratch/root"
admin="$root/var/lib/dpkg"
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers" "$root/etc"
touch "$admin/status" "$admin/available"
export PATH=/usr/sbin:/usr/bin:/sbin:/bin
pkg() { dpkg --root="$root" --force-script-chrootless --force-depends --log=/dev/null "$@"; }

older="$scratch/balvora_older.deb"
mkdir "$scratch/older"
dpkg-deb -R "$deb" "$scratch/older"
sed -i 's/^Version: .*/Version: 0.9/' "$scratch/older/DEBIAN/control"
dpkg-deb -b "$scratch/older" "$older" >/dev/null

folder="$root/opt/balvora"
pkg -i "$older" || fail "installing the older package failed"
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

# What a running station leaves beside the program; one file made by hand as root.
printf '[MAQUINA]\r\nID_MAQUINA=T1\r\n' >"$folder/BalvoraConfig.ini"
echo "entry" >"$folder/ORVLog122026.log"
echo "database" >"$folder/station.db"
# A link the station's user could plant, to a file of root's outside the folder.
echo "root's" >"$scratch/outside"
ln -s "$scratch/outside" "$folder/ORVLog112026.log"
station_files="BalvoraConfig.ini ORVLog122026.log station.db"
checksums=$(cd "$folder" && md5sum $station_files)

pkg -i "$deb" || fail "upgrading to $(basename "$deb") failed"
[ "$(pkg -s balvora | sed -n 's/^Version: //p')" = "$(dpkg-deb -f "$deb" Version)" ] || fail "the upgrade did not take place"
(cd "$folder" && echo "$checksums" | md5sum -c --quiet) || fail "the upgrade changed the station's files"
for f in $station_files; do
  [ "$(stat -c %u "$folder/$f")" = "$uid" ] || fail "$f does not belong to balvora after the upgrade"
done
[ "$(stat -c %u "$scratch/outside")" = 0 ] || fail "postinst followed a link placed in the station's folder"
rm "$folder/ORVLog112026.log"

pkg --remove balvora || fail "removing failed"
[ ! -e "$folder/balvora" ] || fail "the program is still there after removal"
(cd "$folder" && echo "$checksums" | md5sum -c --quiet) || fail "removal touched the station's files"

pkg --purge balvora || fail "purging failed"
[ ! -e "$folder" ] || fail "purge left $folder: $(ls -A "$folder")"
[ ! -e "$root/etc/systemd/system/multi-user.target.wants/balvora-kiosk.service" ] || fail "purge left the kiosk enabled"
echo "installed 0.9, upgraded to $(dpkg-deb -f "$deb" Version), removed and purged in a scratch root"
