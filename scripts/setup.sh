#!/usr/bin/env bash
# Installs every Debian package listed in the given lists (by default scripts/packages.txt)
# that is not installed yet. Idempotent and quick when everything is present.
# On a fresh machine the system's own updates often hold the package manager's lock for
# minutes: every apt-get waits for it, saying so, up to QUILLAMY_APT_LOCK_WAIT seconds (900 by
# default), and fails with a message after that.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
lists=("$@")
((${#lists[@]})) || lists=("$here/packages.txt")
mapfile -t wanted < <(cat "${lists[@]}" | sed -e 's/#.*//' -e 's/[[:space:]]//g' | grep -v '^$')
missing=()
for pkg in "${wanted[@]}"; do
  status="$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)"
  [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done
((${#missing[@]})) || exit 0

sudo_cmd=()
[[ "$(id -u)" -eq 0 ]] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
lock_wait="${QUILLAMY_APT_LOCK_WAIT:-900}"
[[ "$lock_wait" =~ ^[0-9]+$ ]] || { echo "setup: QUILLAMY_APT_LOCK_WAIT must be seconds, not '$lock_wait'" >&2; exit 2; }
deadline=$((SECONDS + lock_wait))
said=0
# apt-get with its arguments, again while another program holds the package manager's lock
# (apt-get also waits a little itself, where its version can: DPkg::Lock::Timeout).
apt_get() {
  local err status
  err="$(mktemp)"
  while true; do
    status=0
    "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=10 "$@" 2> "$err" || status=$?
    if ((status == 0)) || ! grep -q '^E: \(Could not get lock\|Unable to lock\|Unable to acquire\)' "$err"; then
      cat "$err" >&2
      rm -f "$err"
      return "$status"
    fi
    if ((SECONDS >= deadline)); then
      cat "$err" >&2
      rm -f "$err"
      echo "setup: the package manager's lock was not free within $lock_wait s (QUILLAMY_APT_LOCK_WAIT);" \
        "try again when the program that holds it has finished" >&2
      return "$status"
    fi
    if ((said == 0)); then
      echo "setup: another program holds the package manager's lock (often the system's own updates" \
        "on a fresh machine); waiting for it, up to $lock_wait s" >&2
      grep -m1 'held by' "$err" | sed 's/^[EW]: */setup: /' >&2 || true
      said=1
    fi
    sleep 2
  done
}

echo "setup: installing ${missing[*]}"
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
