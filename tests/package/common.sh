# Shared by the package checks, which ctest runs with the package file as their first argument
# after package_make (tools/package --no-build) produced it.
set -euo pipefail
deb=${1:?usage: $0 PACKAGE.deb [VERSION ARCH]}
[ -f "$deb" ] || { echo "FAIL: $deb was not produced (see the test package_make)" >&2; exit 1; }
fail() { echo "FAIL: $*" >&2; exit 1; }
# A check that cannot run here is skipped when run by hand; under tools/run-tests
# (BALVORA_REQUIRE_SERVICES=1) it fails, as every test whose service is missing does.
skip() {
  if [ "${BALVORA_REQUIRE_SERVICES:-0}" = 1 ]; then
    echo "FAIL: $* (required under tools/run-tests)" >&2
    exit 1
  fi
  echo "SKIP: $*" >&2
  exit 77
}
# A private scratch folder, removed at the end whatever happens. Readable by all, as the station's
# user must reach the folders below it.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/balvora-package.XXXXXX")
chmod 0755 "$scratch"
cleanup_steps=()
cleanup() {
  local step
  for step in "${cleanup_steps[@]}"; do eval "$step" || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT
