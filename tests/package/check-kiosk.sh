#!/usr/bin/env bash
# The kiosk headless, from a fresh installation: dpkg installs the package into a scratch root (its
# postinst writes the first configuration), and the package's balvora-kiosk starts the station
# under cage (wlroots' headless backend, software rendering) as the system user balvora, inside the
# kiosk unit's sandbox as far as it can be set up without the service manager (sandbox.sh says
# which settings were applied). With no file edited by hand:
#  - the station reaches its main menu, without window decorations; cage's flood of "Basic output
#    test failed" is cut down while the station's own lines are kept;
#  - a stop asked with SIGTERM (to balvora-kiosk, as KillMode=mixed sends it) ends it as "Fechar"
#    does: balvora-kiosk ends with status 0, which the kiosk service does not restart;
#  - a killed station makes balvora-kiosk end with a failure, which the service restarts;
#  - a configuration rewritten by root is given back to balvora by the unit's ExecStartPre=, and
#    the station starts again;
#  - in the same sandbox, as balvora, the station's scale reading opens a serial port (a PTY of the
#    group dialout, as a real port) and its spooler output prints a label through a private CUPS
#    queue (tools/test-services), with balvora-admin scale-test and print.
# cage refuses to run as root, and the station's user must exist: run as root, this test creates
# the system user balvora on this machine from the package's own sysusers file (a test machine's
# change that cannot be avoided) and, when missing, the standard folder /tmp/.X11-unix (root's, mode
# 1777); otherwise it is skipped.
. "$(dirname "$0")/common.sh"
. "$(dirname "$0")/sandbox.sh"
scale_sim=${2:?balvora-scale-sim}

[ "$(id -u)" -eq 0 ] || skip "needs root to create the system user balvora and to run as it"
command -v cage >/dev/null || fail "cage is not installed (tools/install-deps)"
command -v socat >/dev/null || fail "socat is not installed (tools/install-deps)"

if ! getent passwd balvora >/dev/null; then
  echo "creating the system user balvora on this machine (test machine, run as root)"
fi
dpkg-deb --fsys-tarfile "$deb" | tar -x -O ./usr/lib/sysusers.d/balvora.conf >"$scratch/sysusers.conf"
systemd-sysusers "$scratch/sysusers.conf"
groups=$(id -Gn balvora)
for g in dialout lp; do
  echo " $groups " | grep -q " $g " || fail "balvora is not in the group $g (groups: $groups)"
done

# The scratch root knows this machine's users, so that the owners postinst gives are the ones the
# programs run as here.
root="$scratch/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers" "$root/etc"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
cp -p /etc/passwd /etc/group /etc/shadow /etc/gshadow "$root/etc/"
PATH=/usr/sbin:/usr/bin:/sbin:/bin dpkg --root="$root" --force-script-chrootless --force-depends --log=/dev/null -i "$deb" \
  >"$scratch/install.out" 2>&1 || { cat "$scratch/install.out"; fail "dpkg could not install the package into the scratch root"; }
folder="$root/opt/balvora"
unit="$root/lib/systemd/system/balvora-kiosk.service"
[ -f "$folder/BalvoraConfig.ini" ] || fail "the installation wrote no first configuration"

# The mount point of the compositor's private socket folder; root's, as Xvfb or systemd-tmpfiles
# would make it.
[ -d /tmp/.X11-unix ] || install -d -m 1777 -o root -g root /tmp/.X11-unix
for d in run home tmp; do
  install -d -m 0700 -o balvora -g balvora "$scratch/$d"
done
# cage starts Xwayland, whose socket folder /tmp/.X11-unix must be root's: on a terminal
# systemd-tmpfiles makes it so; here the sandbox gets a private one, so that nothing of the test
# user's stays behind on this machine.
sandbox_prepare=("mount -t tmpfs -o mode=1777 balvora-x11 /tmp/.X11-unix")

pid_of_exe() {   # PROGRAM
  local p
  for p in /proc/[0-9]*; do
    if [ "$(readlink "$p/exe" 2>/dev/null)" = "$1" ]; then
      echo "${p#/proc/}"
      return 0
    fi
  done
  return 1
}
station_pid() { pid_of_exe "$folder/balvora"; }
# balvora-kiosk itself: the shell running the script, whose stop the service manager asks for.
kiosk_script_pid() {
  local p
  for p in /proc/[0-9]*; do
    if tr '\0' ' ' <"$p/cmdline" 2>/dev/null | grep -q "^/bin/sh $folder/balvora-kiosk"; then
      echo "${p#/proc/}"
      return 0
    fi
  done
  return 1
}

# The unit's ExecStartPre= as the service manager runs it before each start (as root), on the
# scratch root.
exec_start_pre() {
  local line
  line=$(unit_value "$unit" ExecStartPre)
  [ "${line:0:1}" = + ] || fail "ExecStartPre= does not run with full privileges: $line"
  # shellcheck disable=SC2086
  ${line:1} --root="$root" || fail "ExecStartPre= ($line) failed"
}

kiosk_pid=
# Starts balvora-kiosk as the unit does, waits for the main menu and leaves the station's pid in
# $station.
start_kiosk() {
  log=$1
  exec_start_pre
  sandbox_run "$unit" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LC_ALL=C.UTF-8 \
    HOME="$scratch/home" TMPDIR="$scratch/tmp" XDG_RUNTIME_DIR="$scratch/run" \
    WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_HEADLESS_OUTPUTS=1 WLR_LIBINPUT_NO_DEVICES=1 \
    "$folder/balvora-kiosk" >"$log" 2>&1 &
  kiosk_pid=$!
  cleanup_steps+=("kill_station")
  local deadline=$((SECONDS + 90))
  until grep -q 'main menu shown on wayland' "$log"; do
    kill -0 "$kiosk_pid" 2>/dev/null || { cat "$log" >&2; fail "balvora-kiosk ended before the main menu"; }
    [ $SECONDS -lt $deadline ] || { cat "$log" >&2; fail "no main menu within 90 s"; }
    sleep 0.2
  done
  station=$(station_pid) || fail "the station's process was not found"
  local uid; uid=$(awk '/^Uid:/ { print $2 }' "/proc/$station/status")
  [ "$uid" = "$(id -u balvora)" ] || fail "the station runs as uid $uid, not as balvora"
  local g running_groups; running_groups=" $(awk '/^Groups:/ { $1 = ""; print }' "/proc/$station/status") "
  for g in dialout lp; do
    echo "$running_groups" | grep -q " $(getent group "$g" | cut -d: -f3) " || fail "the station runs without the group $g"
  done
  grep -q '^NoNewPrivs:[[:space:]]*1' "/proc/$station/status" || fail "the station runs without NoNewPrivileges"
  grep -q '^CapBnd:[[:space:]]*0*$' "/proc/$station/status" || fail "the station keeps capabilities in its bounding set"
}
kill_station() {
  local p
  if p=$(station_pid); then kill -KILL "$p"; fi
  [ -z "$kiosk_pid" ] || wait "$kiosk_pid" 2>/dev/null
}
# Waits for balvora-kiosk to end and leaves its status in $status.
wait_kiosk() {
  local deadline=$((SECONDS + 60))
  while kill -0 "$kiosk_pid" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || fail "balvora-kiosk did not end within 60 s"
    sleep 0.2
  done
  status=0
  wait "$kiosk_pid" || status=$?
  kiosk_pid=
}

start_kiosk "$scratch/stopped.log"
echo "main menu under cage as balvora (pid $station), from a fresh installation with no file edited"
# No title bar: cage asked not to draw one, and Qt told not to either.
cage_cmdline=
for p in /proc/[0-9]*; do
  line=$(tr '\0' ' ' <"$p/cmdline" 2>/dev/null) || continue
  case "$line" in "cage "*"$folder/balvora "*) cage_cmdline=$line ;; esac
done
[ -n "$cage_cmdline" ] || fail "cage's process was not found"
case "$cage_cmdline" in "cage -d -- "*) ;; *) fail "cage runs without -d: $cage_cmdline" ;; esac
tr '\0' '\n' <"/proc/$station/environ" | grep -qx 'QT_WAYLAND_DISABLE_WINDOWDECORATION=1' || fail "the station may draw window decorations"
sleep 2   # cage's output while the main menu is up: what the filter makes of it
script=$(kiosk_script_pid) || fail "balvora-kiosk's shell was not found"
kill -TERM "$script"
wait_kiosk
cat "$scratch/stopped.log"
[ "$status" -eq 0 ] || fail "balvora-kiosk ended with $status after SIGTERM, expected 0"
grep -q 'the station ends with status 0' "$scratch/stopped.log" || fail "the station did not close its main menu"
grep -q "balvora $(dpkg-deb -f "$deb" Version) starting in $folder" "$scratch/stopped.log" \
  || fail "the station's start line does not name its version $(dpkg-deb -f "$deb" Version)"
flood=$(grep -c 'Basic output test failed' "$scratch/stopped.log" || true)
[ "$flood" -le 2 ] || fail "cage's 'Basic output test failed' reached the log $flood times"
echo "cage's 'Basic output test failed': $flood line(s) in the log; $(grep -o 'failed" [0-9]* more times' "$scratch/stopped.log" || echo 'none') dropped"
[ -f "$folder/station.db" ] || fail "the station did not create its local database beside the program"
[ "$(stat -c '%U %a' "$folder/station.db")" = "balvora 640" ] || fail "station.db is $(stat -c '%U %a' "$folder/station.db"), expected balvora 640 (UMask=0027)"

# A configuration rewritten by root, as "sudo nano" leaves it: root's, readable by all. The unit's
# ExecStartPre= gives it back before the start, and the station starts.
cp "$folder/BalvoraConfig.ini" "$scratch/config"
rm "$folder/BalvoraConfig.ini"
install -m 0644 -o root -g root "$scratch/config" "$folder/BalvoraConfig.ini"
start_kiosk "$scratch/killed.log"
[ "$(stat -c '%U:%G %a' "$folder/BalvoraConfig.ini")" = "balvora:balvora 640" ] \
  || fail "the configuration made by root is $(stat -c '%U:%G %a' "$folder/BalvoraConfig.ini") after the start"
echo "a configuration rewritten by root was given back to balvora at the start"
kill -KILL "$station"
wait_kiosk
[ "$status" -ne 0 ] || { cat "$scratch/killed.log"; fail "balvora-kiosk ended with 0 after the station was killed"; }
echo "killed station: balvora-kiosk ended with $status, a failure the service restarts"

# The station's devices in the kiosk's sandbox: a serial port of the group dialout and the print
# spooler. The configuration is edited by root and repaired as at a start.
admin_in_sandbox() {   # ARGUMENTS...
  exec_start_pre
  (cd "$folder" && sandbox_run "$unit" env -i PATH=/usr/bin:/bin LC_ALL=C.UTF-8 ${CUPS_SERVER:+CUPS_SERVER="$CUPS_SERVER"} \
    "$folder/balvora-admin" "$@")
}
# Sets KEY of [SECTION] as a person editing the file would: the key's line replaced where it is, or
# added below the section's heading (CR LF lines, as the station writes them).
set_key() {   # SECTION KEY VALUE
  awk -v section="[$1]" -v key="$2" -v value="$3" '
    { line = $0; sub(/\r$/, "", line) }
    line ~ /^\[/ { if (in_section && !done) { printf "%s=%s\r\n", key, value; done = 1 } in_section = (tolower(line) == tolower(section)) }
    in_section && tolower(substr(line, 1, length(key) + 1)) == tolower(key "=") { if (!done) printf "%s=%s\r\n", key, value; done = 1; next }
    { print }
    END { if (!done) { if (!in_section) printf "%s\r\n", section; printf "%s=%s\r\n", key, value } }' \
    "$folder/BalvoraConfig.ini" >"$scratch/config.new"
  cat "$scratch/config.new" >"$folder/BalvoraConfig.ini"
}
socat "pty,raw,echo=0,link=$scratch/scale" "pty,raw,echo=0,link=$scratch/scale-sim" &
socat_pid=$!
cleanup_steps+=("kill $socat_pid; wait $socat_pid")
for _ in $(seq 100); do [ -e "$scratch/scale" ] && [ -e "$scratch/scale-sim" ] && break; sleep 0.1; done
[ -e "$scratch/scale" ] || fail "socat made no PTY pair"
# The station's end as a real serial port is: the group dialout's, not readable by others.
chown root:dialout "$(readlink -f "$scratch/scale")"
chmod 0660 "$(readlink -f "$scratch/scale")"
"$scale_sim" --port "$scratch/scale-sim" --model 0 --weight 125 --precisao 2 --rate 20 >"$scratch/sim.log" 2>&1 &
sim_pid=$!
cleanup_steps+=("kill $sim_pid; wait $sim_pid")
set_key BALANCA PortName "$(readlink -f "$scratch/scale")"
set_key BALANCA Modelo_Balanca 0
set_key BALANCA Precisao 2
set_key BALANCA P03_Z 1
admin_in_sandbox scale-test --cycles 2 >"$scratch/scale.out" 2>&1 || { cat "$scratch/scale.out" "$scratch/sim.log"; fail "balvora-admin scale-test in the kiosk's sandbox failed"; }
grep -qx 125 "$scratch/scale.out" || { cat "$scratch/scale.out"; fail "no weight read from the serial port in the kiosk's sandbox"; }
echo "in the kiosk's sandbox, as balvora: the scale read 125 through the serial port $(readlink -f "$scratch/scale")"

if [ -n "${BALVORA_TEST_CUPS_QUEUE:-}" ]; then
  printf '^XA^FO20,20^A0N,30,30^FDBalvora sandbox^FS^XZ\n' >"$scratch/label.zpl"
  chmod 0644 "$scratch/label.zpl"
  before=$(ls "$BALVORA_TEST_CUPS_CAPTURE" | wc -l)
  set_key IMPRESSAO Tipo_Conexao 1
  set_key IMPRESSAO Nome_Impressora "$BALVORA_TEST_CUPS_QUEUE"
  admin_in_sandbox print "$scratch/label.zpl" >"$scratch/print.out" 2>&1 || { cat "$scratch/print.out"; fail "balvora-admin print in the kiosk's sandbox failed"; }
  deadline=$((SECONDS + 30))
  until [ "$(ls "$BALVORA_TEST_CUPS_CAPTURE" | wc -l)" -gt "$before" ]; do
    [ $SECONDS -lt $deadline ] || { cat "$scratch/print.out"; fail "the spooler received no job within 30 s"; }
    sleep 0.2
  done
  job=$(ls -t "$BALVORA_TEST_CUPS_CAPTURE"/job-*.prn | head -n 1)
  grep -q 'Balvora sandbox' "$job" || fail "the job the spooler printed is not the label: $(head -c 200 "$job")"
  echo "in the kiosk's sandbox, as balvora: the label printed through the CUPS queue $BALVORA_TEST_CUPS_QUEUE ($(basename "$job"))"
elif [ "${BALVORA_REQUIRE_SERVICES:-0}" = 1 ]; then
  fail "no private CUPS queue (tools/test-services) although BALVORA_REQUIRE_SERVICES=1"
else
  echo "no private CUPS (tools/test-services start): printing in the sandbox not checked"
fi

# What the resend timer runs, as balvora in the station's folder: the first configuration keeps
# the ERP off, so it says why and ends with 0.
(cd "$folder" && runuser -u balvora -- env -i PATH=/usr/bin:/bin LC_ALL=C.UTF-8 "$folder/balvora-admin" resend) >"$scratch/resend.out" 2>&1 \
  || { cat "$scratch/resend.out"; fail "balvora-admin resend as balvora ended with $? with the ERP switched off"; }
grep -q 'Conexao_Remota=0' "$scratch/resend.out" || fail "resend did not say the ERP is switched off: $(cat "$scratch/resend.out")"

# balvora-admin started by root acts as balvora: the files it makes are the station's.
rm -f "$folder/station.db"
(cd "$folder" && env -i PATH=/usr/bin:/bin LC_ALL=C.UTF-8 "$folder/balvora-admin" resend --dry-run) >"$scratch/root-admin.out" 2>&1 || true
[ -f "$folder/station.db" ] || { cat "$scratch/root-admin.out"; fail "balvora-admin run by root made no local database"; }
[ "$(stat -c %U "$folder/station.db")" = balvora ] || fail "balvora-admin run by root made station.db as $(stat -c %U "$folder/station.db")"
echo "balvora-admin run by root made the local database as balvora"

# The folder is the station's to write in, but its programs are root's and stay so.
for f in balvora balvora-admin libIndicador.so balvora-kiosk; do
  if runuser -u balvora -- mv "$folder/$f" "$folder/$f.moved" 2>/dev/null || \
     runuser -u balvora -- rm -f "$folder/$f" 2>/dev/null || [ ! -e "$folder/$f" ]; then
    fail "the station's user could move or remove $f"
  fi
done
echo "balvora-admin resend runs as balvora; the station's user cannot replace its programs"
