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
