#!/usr/bin/env bash
# The files: the station's folder /opt/balvora, the system's parts, and nothing of a station's own
# data (configuration, logs, database), which upgrade and removal must leave alone.
. "$(dirname "$0")/common.sh"
source_tree=${2:?source tree}

listing="$scratch/listing"
dpkg-deb -c "$deb" >"$listing"
paths=$(awk '{ print $NF }' "$listing" | sed 's|^\./|/|')
has() { echo "$paths" | grep -qx "$1" || fail "$1 is not in the package"; }

for f in balvora balvora-admin balvora-kiosk libIndicador.so docs/README.md; do has "/opt/balvora/$f"; done
(cd "$source_tree" && find db -type f) | while read -r script; do has "/opt/balvora/$script"; done
for f in /lib/systemd/system/balvora-kiosk.service /lib/systemd/system/balvora-resend.service \
         /lib/systemd/system/balvora-resend.timer /lib/systemd/system/balvora-monitoring.service \
         /lib/systemd/system/balvora-monitoring.timer /lib/systemd/system/balvora-backup.service \
         /lib/systemd/system/balvora-backup.timer /lib/systemd/system/balvora-resend.service.d/monitoring.conf \
         /opt/balvora/docs/operations.md /usr/lib/sysusers.d/balvora.conf \
         /lib/udev/rules.d/70-balvora-fingerprint.rules /etc/pam.d/balvora-kiosk \
         /usr/share/doc/balvora/changelog.Debian.gz /usr/share/doc/balvora/copyright; do
  has "$f"
done

if echo "$paths" | grep -Ei 'BalvoraConfig\.ini$|\.log$|\.db$'; then
  fail "the package holds a station's own data, which an upgrade would overwrite"
fi
if awk '{ print $2 }' "$listing" | grep -vx 'root/root'; then
  fail "files not owned by root: the station's user must not be able to change its programs"
fi
grep -E '^-rwxr-xr-x .* \./opt/balvora/balvora$' "$listing" >/dev/null || fail "/opt/balvora/balvora is not 0755"
echo "$(echo "$paths" | grep -c .) entries; /opt/balvora:"
grep ' \./opt/balvora/' "$listing" | grep -v '/docs/.*\.png$'
