#!/usr/bin/env bash
# The files: the station's folder /opt/balvora, the system's parts, and nothing of a station's own
# data (configuration, logs, database), which upgrade and removal must leave alone.
. "$(dirname "$0")/common.sh"
source_tree=${2:?source tree}

listing="$scratch/listing"
dpkg-deb -c "$deb" >"$listing"
paths=$(awk '{ print $NF }' "$listing" | sed 's|^\./|/|')
has() { echo "$paths" | grep -qx "$1" || fail "$1 is not in the package"; }

for f in balvora balvora-admin balvora-kiosk balvora-kiosk-console libIndicador.so docs/README.md; do has "/opt/balvora/$f"; done
(cd "$source_tree" && find db -type f) | while read -r script; do has "/opt/balvora/$script"; done
for f in /lib/systemd/system/balvora-kiosk.service /lib/systemd/system/balvora-resend.service \
         /lib/systemd/system/balvora-resend.timer /lib/systemd/system/balvora-kiosk-console.service \
         /lib/systemd/system/balvora-monitoring.service /lib/systemd/system/balvora-monitoring.timer \
         /lib/systemd/system/balvora-backup.service /lib/systemd/system/balvora-backup.timer \
         /lib/systemd/system/balvora-resend.service.d/monitoring.conf /opt/balvora/docs/operations.md \
         /usr/lib/sysusers.d/balvora.conf /usr/lib/tmpfiles.d/balvora.conf \
         /lib/udev/rules.d/70-balvora-fingerprint.rules /etc/pam.d/balvora-kiosk \
         /usr/share/doc/balvora/changelog.gz /usr/share/doc/balvora/copyright \
         /usr/share/doc/balvora/examples/BalvoraConfig.ini.example /usr/share/lintian/overrides/balvora; do
  has "$f"
done

# The example of every key: each key of the station's sections once, secrets not in clear.
dpkg-deb --fsys-tarfile "$deb" | tar -x -O ./usr/share/doc/balvora/examples/BalvoraConfig.ini.example >"$scratch/example"
for key in ConnectString_Local ConnectString_Remoto Conexao_Remota PortName Modelo_Balanca ID_MAQUINA FILIAL Qtd_Etiquetas; do
  grep -q "^$key=" "$scratch/example" || fail "the example configuration lacks $key"
done
grep -q '^\[BANCO_DADOS\]' "$scratch/example" || fail "the example configuration has no section BANCO_DADOS"
[ "$(grep -c '^; ' "$scratch/example")" -ge "$(grep -c '^[A-Za-z_0-9:]*=' "$scratch/example")" ] || fail "a key of the example has no comment"
if grep -q '8207916' "$scratch/example"; then fail "the example shows the built-in password"; fi
echo "example configuration: $(grep -c '^[^;[].*=' "$scratch/example") keys"

if echo "$paths" | grep -Ei 'BalvoraConfig\.ini$|\.log$|\.db$'; then
  fail "the package holds a station's own data, which an upgrade would overwrite"
fi
if awk '{ print $2 }' "$listing" | grep -vx 'root/root'; then
  fail "files not owned by root: the station's user must not be able to change its programs"
fi
grep -E '^-rwxr-xr-x .* \./opt/balvora/balvora$' "$listing" >/dev/null || fail "/opt/balvora/balvora is not 0755"
echo "$(echo "$paths" | grep -c .) entries; /opt/balvora:"
grep ' \./opt/balvora/' "$listing" | grep -v '/docs/.*\.png$'
