#!/usr/bin/env bash
# balvora-kiosk-console, which balvora-kiosk.service starts on success and on failure: it gives the
# first console back to getty only when the station has stopped for good, never between automatic
# restarts or during a restart (getty conflicts with the station and would cancel it). The service
# manager cannot run on the test machines, so a stand-in systemctl answers the helper's two
# questions (the station's state, its queued jobs) as systemd would in each case and records what
# the helper asks it to start.
. "$(dirname "$0")/common.sh"

dpkg-deb --fsys-tarfile "$deb" | tar -x -O ./opt/balvora/balvora-kiosk-console >"$scratch/console"
chmod +x "$scratch/console"
mkdir "$scratch/bin"
cat >"$scratch/bin/systemctl" <<'STANDIN'
#!/bin/sh
case "$*" in
  "show --property=ActiveState --value balvora-kiosk.service") echo "$KIOSK_STATE" ;;
  "list-jobs --no-legend --plain balvora-kiosk.service") [ -z "$KIOSK_JOB" ] || echo "42 balvora-kiosk.service $KIOSK_JOB waiting" ;;
  "--no-block start getty@tty1.service") echo "started getty@tty1.service" >>"$STARTED" ;;
  *) echo "systemctl stand-in: unexpected call: $*" >&2; exit 1 ;;
esac
STANDIN
chmod +x "$scratch/bin/systemctl"

# state, queued job, whether getty comes back
while read -r state job expected why; do
  [ "$job" != - ] || job=
  rm -f "$scratch/started"
  PATH="$scratch/bin:$PATH" KIOSK_STATE=$state KIOSK_JOB=$job STARTED="$scratch/started" "$scratch/console" >"$scratch/out" 2>&1 \
    || { cat "$scratch/out"; fail "the helper failed for $state/$job"; }
  if [ -s "$scratch/started" ]; then got=getty; else got=station; fi
  [ "$got" = "$expected" ] || fail "station $state, job '${job:-none}' ($why): the console went to the $got, expected the $expected"
  echo "station $state, job ${job:-none} ($why): console to the $got: $(cat "$scratch/out")"
done <<'CASES'
inactive - getty closed_with_Fechar_or_stopped
failed - getty failed_too_often_(start_limit_hit)
activating - station waiting_for_its_automatic_restart
inactive start station restart_asked_(stop_done,_start_queued)
active - station running
deactivating restart station being_restarted
CASES

# balvora-kiosk's filter of cage's output. A dialog smaller than the screen, which makes cage 0.1.4
# repeat "Basic output test failed" about 60 times a second, cannot be brought up headless from
# here; a stand-in cage writes that flood around a stand-in station, and the station's own lines
# must all reach the log, cage's flood once plus a count. A SIGTERM to balvora-kiosk reaches the
# station, which ends with 0.
dpkg-deb --fsys-tarfile "$deb" | tar -x -O ./opt/balvora/balvora-kiosk >"$scratch/balvora-kiosk"
chmod +x "$scratch/balvora-kiosk"
mkdir -p "$scratch/run" "$scratch/cage-bin"
cat >"$scratch/cage-bin/cage" <<'STANDIN'
#!/bin/sh
[ "$1" = -d ] || { echo "cage stand-in: started without -d" >&2; exit 1; }
shift 2
"$@" &
client=$!
i=0
while [ $i -lt 1200 ]; do echo "00:00:01.000 [types/output/output.c:123] Basic output test failed for HEADLESS-1" >&2; i=$((i + 1)); done
echo "cage: another line of its own" >&2
wait $client
STANDIN
cat >"$scratch/balvora" <<'STANDIN'
#!/bin/sh
echo "station: main menu shown"
echo "station: a warning on its error stream" >&2
trap 'echo "station: stop asked, closing"; exit 0' TERM
while :; do sleep 0.1; done
STANDIN
chmod +x "$scratch/cage-bin/cage" "$scratch/balvora"
PATH="$scratch/cage-bin:$PATH" XDG_RUNTIME_DIR="$scratch/run" "$scratch/balvora-kiosk" >"$scratch/kiosk.log" 2>&1 &
kiosk=$!
deadline=$((SECONDS + 30))
until grep -q 'cage: another line' "$scratch/kiosk.log" && grep -q 'main menu shown' "$scratch/kiosk.log"; do
  [ $SECONDS -lt $deadline ] || { cat "$scratch/kiosk.log"; fail "the stand-in station did not start under balvora-kiosk"; }
  sleep 0.1
done
kill -TERM "$kiosk"
status=0
wait "$kiosk" || status=$?
cat "$scratch/kiosk.log"
[ "$status" -eq 0 ] || fail "balvora-kiosk ended with $status after SIGTERM"
for line in "station: main menu shown" "station: a warning on its error stream" "station: stop asked, closing" "cage: another line of its own"; do
  grep -qx "$line" "$scratch/kiosk.log" || fail "the log lacks: $line"
done
[ "$(grep -c 'Basic output test failed for' "$scratch/kiosk.log")" -eq 1 ] || fail "cage's flood reached the log more than once"
grep -q 'cage repeated "Basic output test failed" 1199 more times (not logged)' "$scratch/kiosk.log" || fail "the dropped lines were not counted"
echo "1200 lines of cage's flood: 1 logged and 1199 counted; the station's lines all kept"
