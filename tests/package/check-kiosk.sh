#!/usr/bin/env bash
# The kiosk headless: the package's balvora-kiosk starts the station under cage (wlroots' headless
# backend, software rendering) as the system user balvora, the station reaches its main menu, and
#  - a stop asked with SIGTERM ends it as "Fechar" does: balvora-kiosk ends with status 0, which the
#    kiosk service does not restart;
#  - a killed station makes balvora-kiosk end with a failure, which the service restarts.
# cage refuses to run as root, and the station's user must exist: run as root, this test creates
# the system user balvora on this machine from the package's own sysusers file (a test machine's
# change that cannot be avoided) and, when missing, the standard folder /tmp/.X11-unix (root's, mode
# 1777); otherwise it is skipped.
. "$(dirname "$0")/common.sh"

[ "$(id -u)" -eq 0 ] || skip "needs root to create the system user balvora and to run as it"
command -v cage >/dev/null || fail "cage is not installed (tools/install-deps)"

root="$scratch/root"
mkdir "$root"
dpkg-deb -x "$deb" "$root"
folder="$root/opt/balvora"

if ! getent passwd balvora >/dev/null; then
  echo "creating the system user balvora on this machine (test machine, run as root)"
fi
systemd-sysusers "$root/usr/lib/sysusers.d/balvora.conf"
groups=$(id -Gn balvora)
for g in dialout lp; do
  echo " $groups " | grep -q " $g " || fail "balvora is not in the group $g (groups: $groups)"
done

# The mount point of the compositor's private socket folder; root's, as Xvfb or systemd-tmpfiles
# would make it.
[ -d /tmp/.X11-unix ] || install -d -m 1777 -o root -g root /tmp/.X11-unix

# The folder as postinst leaves it, and a station on an SQLite database with the ERP switched off.
chown root:balvora "$folder"
chmod 1775 "$folder"
printf '[BANCO_DADOS]\r\nConnectString_Local=Provider Name=SQLite;Data Source=station.db\r\nConexao_Remota=0\r\n' \
  >"$folder/BalvoraConfig.ini"
chown balvora:balvora "$folder/BalvoraConfig.ini"
for d in run home tmp; do
  install -d -m 0700 -o balvora -g balvora "$scratch/$d"
done

station_pid() {
  local p
  for p in /proc/[0-9]*; do
    if [ "$(readlink "$p/exe" 2>/dev/null)" = "$folder/balvora" ]; then
      echo "${p#/proc/}"
      return 0
    fi
  done
  return 1
}

kiosk_pid=
# Starts balvora-kiosk as balvora, waits for the main menu and leaves the station's pid in $station.
start_kiosk() {
  log=$1
  # cage starts Xwayland, whose socket folder /tmp/.X11-unix must be root's: on a terminal
  # systemd-tmpfiles makes it so; here the compositor gets a private one (its own mount namespace),
  # so that nothing of the test user's stays behind on this machine.
  unshare --mount --propagation private sh -c 'mount -t tmpfs -o mode=1777 balvora-x11 /tmp/.X11-unix && exec "$@"' sh \
    runuser -u balvora -- env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LC_ALL=C.UTF-8 \
    HOME="$scratch/home" TMPDIR="$scratch/tmp" XDG_RUNTIME_DIR="$scratch/run" \
    WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_HEADLESS_OUTPUTS=1 \
    "$folder/balvora-kiosk" >"$log" 2>&1 &
  kiosk_pid=$!
  cleanup_steps+=("kill_station")
  local deadline=$((SECONDS + 60))
  until grep -q 'main menu shown on wayland' "$log"; do
    kill -0 "$kiosk_pid" 2>/dev/null || { cat "$log" >&2; fail "balvora-kiosk ended before the main menu"; }
    [ $SECONDS -lt $deadline ] || { cat "$log" >&2; fail "no main menu within 60 s"; }
    sleep 0.2
  done
  station=$(station_pid) || fail "the station's process was not found"
  local uid; uid=$(awk '/^Uid:/ { print $2 }' "/proc/$station/status")
  [ "$uid" = "$(id -u balvora)" ] || fail "the station runs as uid $uid, not as balvora"
  local g running_groups; running_groups=" $(awk '/^Groups:/ { $1 = ""; print }' "/proc/$station/status") "
  for g in dialout lp; do
    echo "$running_groups" | grep -q " $(getent group "$g" | cut -d: -f3) " || fail "the station runs without the group $g"
  done
}
kill_station() {
  local p
  if p=$(station_pid); then kill -KILL "$p"; fi
  [ -z "$kiosk_pid" ] || wait "$kiosk_pid" 2>/dev/null
}
# Waits for balvora-kiosk to end and leaves its status in $status.
wait_kiosk() {
  local deadline=$((SECONDS + 30))
  while kill -0 "$kiosk_pid" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || fail "balvora-kiosk did not end within 30 s"
    sleep 0.2
  done
  status=0
  wait "$kiosk_pid" || status=$?
  kiosk_pid=
}

start_kiosk "$scratch/stopped.log"
echo "main menu under cage as balvora (pid $station)"
kill -TERM "$station"
wait_kiosk
cat "$scratch/stopped.log"
[ "$status" -eq 0 ] || fail "balvora-kiosk ended with $status after SIGTERM, expected 0"
grep -q 'the station ends with status 0' "$scratch/stopped.log" || fail "the station did not close its main menu"
[ -f "$folder/station.db" ] || fail "the station did not create its local database beside the program"
[ "$(stat -c %U "$folder/station.db")" = balvora ] || fail "station.db is not the station user's"

start_kiosk "$scratch/killed.log"
kill -KILL "$station"
wait_kiosk
[ "$status" -ne 0 ] || { cat "$scratch/killed.log"; fail "balvora-kiosk ended with 0 after the station was killed"; }
echo "killed station: balvora-kiosk ended with $status, a failure the service restarts"

# What the resend timer runs, as balvora in the station's folder (its lock file is made there), on
# an SQLite stand-in for the ERP: nothing is pending, so it ends with 0.
sed -i -e 's/^Conexao_Remota=0/Conexao_Remota=1/' \
  -e 's/^ConnectString_Remoto=.*/ConnectString_Remoto=Provider Name=SQLite;Data Source=erp.db\r/' "$folder/BalvoraConfig.ini"
(cd "$folder" && runuser -u balvora -- env -i PATH=/usr/bin:/bin LC_ALL=C.UTF-8 "$folder/balvora-admin" resend) \
  || fail "balvora-admin resend as balvora ended with $?"

# The folder is the station's to write in, but its programs are root's and stay so.
for f in balvora balvora-admin libIndicador.so balvora-kiosk; do
  if runuser -u balvora -- mv "$folder/$f" "$folder/$f.moved" 2>/dev/null || \
     runuser -u balvora -- rm -f "$folder/$f" 2>/dev/null || [ ! -e "$folder/$f" ]; then
    fail "the station's user could move or remove $f"
  fi
done
echo "balvora-admin resend runs as balvora; the station's user cannot replace its programs"
