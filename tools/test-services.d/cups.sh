# Private CUPS scheduler for the spooler tests, sourced by tools/test-services with "$1" = start|stop
# and $dir the services folder. It listens on 127.0.0.1 and a socket of its own, runs as whoever
# starts it, and has one raw queue whose backend writes each job's bytes to a file, so a test can
# compare what the station sent with what the spooler handed to the printer.
#   CUPS_SERVER                 where libcups and the lp* tools find it (127.0.0.1:PORT)
#   BALVORA_TEST_CUPS_QUEUE     the raw queue
#   BALVORA_TEST_CUPS_CAPTURE   the folder that receives one job-<id>.prn per job

cups_start() {
  local root="$dir/cups" queue=balvora-raw port attempt
  command -v cupsd >/dev/null || { echo "cupsd not found (apt package cups-daemon)" >&2; exit 1; }
  rm -rf "$root"
  install -d -m 0755 "$root" "$root/bin" "$root/bin/backend" "$root/bin/filter" "$root/spool" \
    "$root/cache" "$root/state" "$root/log" "$root/ppd"
  install -d -m 1777 "$root/tmp" "$root/capture"
  # cupsd starts backends through its own cups-exec helper, looked up under ServerBin.
  ln -s /usr/lib/cups/daemon "$root/bin/daemon"

  # The backend runs as the scheduler's unprivileged user when the scheduler runs as root; it
  # writes under a temporary name and renames, so a reader never sees half a job.
  cat >"$root/bin/backend/capture" <<'BACKEND'
#!/bin/sh
# CUPS backend: capture:/folder writes each job to /folder/job-<id>.prn.
if [ $# -eq 0 ]; then
  echo 'direct capture "Unknown" "Balvora capture"'
  exit 0
fi
umask 022
folder=${DEVICE_URI#capture:}
part="$folder/.job-$1.part"
if [ $# -ge 6 ]; then cat "$6" >"$part" || exit 1; else cat >"$part" || exit 1; fi
mv "$part" "$folder/job-$1.prn"
BACKEND
  chmod 0755 "$root/bin/backend/capture"

  cat >"$root/cups-files.conf" <<CONF
ServerRoot $root
RequestRoot $root/spool
TempDir $root/tmp
CacheDir $root/cache
StateDir $root/state
ServerBin $root/bin
DataDir /usr/share/cups
AccessLog $root/log/access_log
ErrorLog $root/log/error_log
PageLog $root/log/page_log
Printcap $root/printcap
FileDevice No
CONF

  for attempt in 1 2 3 4 5 6 7 8; do
    port=$(( 20000 + (RANDOM % 20000) ))
    cat >"$root/cupsd.conf" <<CONF
Listen 127.0.0.1:$port
Listen $root/cups.sock
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
    cupsd -f -c "$root/cupsd.conf" -s "$root/cups-files.conf" >"$root/log/cupsd.out" 2>&1 &
    echo $! >"$dir/cups.pid"
    local waited=0
    while [ $waited -lt 100 ]; do
      if ! kill -0 "$(cat "$dir/cups.pid")" 2>/dev/null; then break; fi
      if lpstat -h "127.0.0.1:$port" -r 2>/dev/null | grep -q "is running"; then
        lpadmin -h "127.0.0.1:$port" -p "$queue" -E -v "capture:$root/capture" -m raw >"$root/log/lpadmin.out" 2>&1 \
          || { cat "$root/log/lpadmin.out" "$root/log/error_log" >&2 2>/dev/null; exit 1; }
        {
          echo "CUPS_SERVER=127.0.0.1:$port"
          echo "BALVORA_TEST_CUPS_QUEUE=$queue"
          echo "BALVORA_TEST_CUPS_CAPTURE=$root/capture"
        } >>"$dir/env"
        return 0
      fi
      sleep 0.1
      waited=$((waited + 1))
    done
    # Not up: most likely the port was taken; stop this one and try another port.
    kill "$(cat "$dir/cups.pid")" 2>/dev/null || true
    rm -f "$dir/cups.pid"
  done
  echo "private cupsd did not start:" >&2
  cat "$root/log/cupsd.out" "$root/log/error_log" >&2 2>/dev/null || true
  exit 1
}

case "$1" in
  start) cups_start ;;
  stop) : ;;   # the scheduler is stopped through cups.pid
esac
