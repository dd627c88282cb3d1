#!/usr/bin/env bash
# Unpacks the package into a scratch root as dpkg would and runs the maintenance command from
# there: the programs find every library on this machine, and they were stripped when packed.
. "$(dirname "$0")/common.sh"

root="$scratch/root"
mkdir "$root"
dpkg-deb -x "$deb" "$root"
folder="$root/opt/balvora"

for f in balvora balvora-admin libIndicador.so; do
  description=$(file -b "$folder/$f")
  case "$description" in
    *ELF*", stripped"*) ;;
    *) fail "$f is not a stripped ELF file: $description" ;;
  esac
  missing=$(ldd "$folder/$f" | grep 'not found' || true)
  [ -z "$missing" ] || fail "$f needs libraries this machine lacks: $missing"
done

help="$scratch/help"
"$folder/balvora-admin" --help >"$help" 2>&1 || { cat "$help" >&2; fail "balvora-admin --help ended with status $?"; }
cat "$help"
for command in scale-test print sync-erp resend status backup restore; do
  grep -q "$command" "$help" || fail "balvora-admin --help does not list $command"
done
sh -n "$folder/balvora-kiosk" || fail "balvora-kiosk is not valid sh"
sh -n "$folder/balvora-kiosk-console" || fail "balvora-kiosk-console is not valid sh"

# Both programs name the version of the package they came in; the station answers before it asks
# for a window system, as on a terminal without one.
version=$(dpkg-deb -f "$deb" Version)
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$folder/balvora" --version)" = "balvora $version" ] \
  || fail "balvora --version: '$("$folder/balvora" --version 2>&1)', the package is $version"
[ "$("$folder/balvora-admin" --version)" = "balvora-admin $version" ] \
  || fail "balvora-admin --version: '$("$folder/balvora-admin" --version 2>&1)', the package is $version"
echo "balvora and balvora-admin --version: $version"

# The units as the service manager reads them: this machine's own units beside the package's, whose
# programs must be where the units say. Unknown keys are only warned about, so any output fails.
if command -v systemd-analyze >/dev/null; then
  cp -rn /lib/systemd/system/. "$root/lib/systemd/system/"
  # What the units run from the package's dependencies (systemd), and the shell a unit runs a step
  # through (the system's own, an essential package).
  install -D /usr/bin/systemd-tmpfiles "$root/usr/bin/systemd-tmpfiles"
  [ -e "$root/bin/sh" ] || install -D /bin/sh "$root/bin/sh"
  units=("$root"/lib/systemd/system/balvora-*.service "$root"/lib/systemd/system/balvora-*.timer)
  if ! systemd-analyze verify --root="$root" "${units[@]}" >"$scratch/verify" 2>&1 || [ -s "$scratch/verify" ]; then
    cat "$scratch/verify" >&2
    fail "systemd-analyze verify finds fault with the units"
  fi
  echo "systemd-analyze verify: ${units[*]##*/} as expected"
fi
echo "unpacked into a scratch root; balvora-admin --help runs from /opt/balvora"
