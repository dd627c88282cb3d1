# The sandbox of a service unit, for a machine whose service manager cannot run it (no systemd as
# process 1, as on the test machines): sourced by the package checks, `sandbox_run UNIT COMMAND...`
# runs COMMAND as the unit's User= and Group= with what of the unit's [Service] settings can be
# applied without the service manager:
#   NoNewPrivileges=, CapabilityBoundingSet=, AmbientCapabilities=   setpriv
#   UMask=                                                         umask
#   ProtectSystem= (yes, full), ProtectKernelTunables=,
#   ProtectControlGroups=, ProtectKernelLogs=, ProtectProc=, ProtectHome=, PrivateTmp=,
#   PrivateMounts=                                                 a mount namespace of its own
# The unit's other settings are system call filters and namespaces the service manager installs
# (RestrictAddressFamilies=, RestrictNamespaces=, LockPersonality=, ...): sandbox_run names them on
# standard error as not applied, so a reader of the test's log knows exactly what was proven.
# `sandbox_prepare` lines (mount commands) run inside the namespace before the command, as root.

# The value of KEY in the unit's [Service] section (the last one given wins, as for systemd).
unit_value() {   # UNIT KEY
  awk -v key="$2" '/^\[/ { in_service = ($0 == "[Service]") } in_service && index($0, key "=") == 1 { value = substr($0, length(key) + 2) } END { print value }' "$1"
}

sandbox_applied="User Group NoNewPrivileges CapabilityBoundingSet AmbientCapabilities UMask ProtectSystem ReadWritePaths
  ProtectKernelTunables ProtectControlGroups ProtectKernelLogs ProtectProc ProtectHome PrivateTmp PrivateMounts"
# What a service gets that is no sandbox, and lines this emulation has no need of.
sandbox_not_sandbox="Type PAMName TTYPath TTYReset TTYVHangup TTYVTDisallocate StandardInput StandardOutput StandardError
  UtmpIdentifier UtmpMode StateDirectory WorkingDirectory ExecStartPre ExecStart Restart RestartSec KillMode
  TimeoutStopSec TimeoutStartSec SuccessExitStatus"
sandbox_prepare=()

sandbox_run() {   # UNIT COMMAND...
  local unit=$1 key value not_applied=() setpriv_args=() mounts=()
  shift
  while IFS= read -r key; do
    case " $(echo $sandbox_applied $sandbox_not_sandbox) " in
      *" $key "*) ;;
      *) not_applied+=("$key=$(unit_value "$unit" "$key")") ;;
    esac
  done < <(awk '/^\[/ { s = ($0 == "[Service]") } s && /^[A-Za-z]+=/ { sub(/=.*/, ""); print }' "$unit" | sort -u)

  local user group
  user=$(unit_value "$unit" User)
  group=$(unit_value "$unit" Group)
  setpriv_args+=(--reuid="$user" --regid="${group:-$user}" --init-groups)
  [ "$(unit_value "$unit" NoNewPrivileges)" != yes ] || setpriv_args+=(--no-new-privs)
  if grep -qx 'CapabilityBoundingSet=' "$unit"; then setpriv_args+=(--bounding-set=-all); fi
  if grep -qx 'AmbientCapabilities=' "$unit"; then setpriv_args+=(--inh-caps=-all); fi

  ro() { mounts+=("if [ -e '$1' ]; then mount --rbind '$1' '$1'; mount -o remount,bind,ro '$1'; fi"); }
  case "$(unit_value "$unit" ProtectSystem)" in
    yes) ro /usr; ro /boot; ro /efi ;;
    full) ro /usr; ro /boot; ro /efi; ro /etc ;;
    strict) not_applied+=("ProtectSystem=strict") ;;
  esac
  # A new proc first (ProtectProc=), then what is made read-only or hidden in it.
  if [ "$(unit_value "$unit" ProtectProc)" = invisible ]; then
    mounts+=("mount -t proc -o hidepid=invisible proc /proc")
  fi
  if [ "$(unit_value "$unit" ProtectKernelTunables)" = yes ]; then ro /proc/sys; ro /sys; fi
  if [ "$(unit_value "$unit" ProtectControlGroups)" = yes ]; then ro /sys/fs/cgroup; fi
  if [ "$(unit_value "$unit" ProtectKernelLogs)" = yes ]; then
    mounts+=("mount --bind /dev/null /proc/kmsg" "if [ -e /dev/kmsg ]; then mount --bind /dev/null /dev/kmsg; fi")
  fi
  if [ "$(unit_value "$unit" ProtectHome)" = yes ]; then
    for value in /home /root /run/user; do mounts+=("if [ -d $value ]; then mount -t tmpfs -o mode=0755 tmpfs $value; fi"); done
  fi
  if [ "$(unit_value "$unit" PrivateTmp)" = yes ]; then
    mounts+=("mount -t tmpfs -o mode=1777 tmpfs /tmp")
  fi

  echo "sandbox of $(basename "$unit"): setpriv ${setpriv_args[*]}; umask $(unit_value "$unit" UMask); ${#mounts[@]} mounts" >&2
  [ ${#not_applied[@]} -eq 0 ] || echo "sandbox of $(basename "$unit"): not applied here (the service manager's filters): ${not_applied[*]}" >&2

  local script="" line
  for line in "${sandbox_prepare[@]}" "${mounts[@]}"; do script+="$line; "; done
  unshare --mount --propagation private sh -ec "${script}umask $(unit_value "$unit" UMask); exec \"\$@\"" sandbox \
    setpriv "${setpriv_args[@]}" -- "$@"
}
