#!/usr/bin/env bash
# The services' sandboxes as systemd-analyze security rates them (offline, from the package's
# units): each below 4.5 ("OK"), with the settings the kiosk needs left open for its devices, and
# UMask=0027 in every unit. It was 8.9 for the kiosk and 8.5 for the resend ("EXPOSED").
. "$(dirname "$0")/common.sh"
command -v systemd-analyze >/dev/null || fail "systemd-analyze is not installed (systemd)"

root="$scratch/root"
mkdir "$root"
dpkg-deb -x "$deb" "$root"
units="$root/lib/systemd/system"
threshold=4.5
for service in balvora-kiosk balvora-resend; do
  systemd-analyze security --offline=true --no-pager "$units/$service.service" >"$scratch/$service.txt" 2>&1 || true
  score=$(sed -n "s/^→ Overall exposure level for $service.service: \([0-9.]*\) .*/\1/p" "$scratch/$service.txt")
  [ -n "$score" ] || { cat "$scratch/$service.txt"; fail "systemd-analyze gave no score for $service"; }
  awk -v s="$score" -v t="$threshold" 'BEGIN { exit !(s < t) }' || { cat "$scratch/$service.txt"; fail "$service.service is rated $score, not below $threshold"; }
  echo "$service.service: exposure $score (below $threshold)"
done

# What the kiosk must keep: devices (no PrivateDevices=, no device list), the print spooler's and
# the compositor's sockets, the network; the resend needs no device at all.
kiosk="$units/balvora-kiosk.service"
resend="$units/balvora-resend.service"
for setting in PrivateDevices DeviceAllow DevicePolicy PrivateNetwork IPAddressDeny ProtectHome PrivateTmp; do
  if grep -q "^$setting=" "$kiosk"; then fail "the kiosk sets $setting=, which takes a device or socket the station needs"; fi
done
grep -qx 'RestrictAddressFamilies=AF_UNIX AF_INET AF_INET6 AF_NETLINK' "$kiosk" || fail "the kiosk's RestrictAddressFamilies= is not AF_UNIX AF_INET AF_INET6 AF_NETLINK"
grep -qx 'PrivateDevices=yes' "$resend" || fail "the resend has devices"
for unit in "$units"/balvora-*.service; do
  grep -qx 'UMask=0027' "$unit" || fail "$(basename "$unit") has no UMask=0027"
done
grep -qx 'SuccessExitStatus=75' "$resend" || fail "the resend's 'rows left' (75) would mark the unit failed"
grep -q '^TimeoutStartSec=' "$resend" || fail "the resend has no TimeoutStartSec="
grep -q '^After=.*network-online.target' "$kiosk" && grep -q '^Wants=.*network-online.target' "$kiosk" \
  || fail "the kiosk is not ordered after network-online.target"
