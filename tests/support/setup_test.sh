#!/usr/bin/env bash
# scripts/setup.sh waits while another program holds the package manager's lock (the system's
# own updates on a fresh machine), saying so, and installs then; it gives up with a message
# after its bound, and never waits on any other failure. The package manager here is a stand-in
# that answers as apt-get does while the lock is held.
# Usage: setup_test.sh SETUP_SCRIPT
set -u
setup="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
mkdir "$dir/bin"
printf '#!/bin/sh\nexit 1\n' > "$dir/bin/dpkg-query"  # nothing is installed
printf '#!/bin/sh\nexec "$@"\n' > "$dir/bin/sudo"
cat > "$dir/bin/apt-get" << SH
#!/bin/sh
echo "\$*" >> "$dir/calls"
if [ -e "$dir/offline" ]; then
  echo "Waiting for cache lock: Could not get lock /var/lib/dpkg/lock-frontend" >&2
  echo "E: Failed to fetch http://deb.example.org/dists/bookworm/InRelease" >&2
  exit 100
fi
held=\$(cat "$dir/held")
if [ "\$held" -gt 0 ]; then
  echo \$((held - 1)) > "$dir/held"
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (unattended-upgr)" >&2
  echo "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?" >&2
  exit 100
fi
SH
chmod +x "$dir/bin/"*
printf 'first-package\n# a comment\nsecond-package\n' > "$dir/list.txt"
run() { PATH="$dir/bin:$PATH" bash "$setup" "$dir/list.txt" > "$dir/out.txt" 2> "$dir/err.txt"; }

# The lock is held for two tries: the update waits, then both steps run, each able to wait.
echo 2 > "$dir/held"
if run; then
  grep -q "^setup: another program holds the package manager's lock" "$dir/err.txt" ||
    fail "held lock: no message: $(cat "$dir/err.txt")"
  grep -q "^setup: Could not get lock .* held by process 4242 (unattended-upgr)" "$dir/err.txt" ||
    fail "held lock: the holder is not named: $(cat "$dir/err.txt")"
  [ "$(grep -c "^setup: another program" "$dir/err.txt")" -eq 1 ] || fail "held lock: said more than once"
  [ "$(grep -c ' update ' "$dir/calls")" -eq 3 ] || fail "held lock: updates: $(cat "$dir/calls")"
  [ "$(tail -1 "$dir/calls")" = "-o DPkg::Lock::Timeout=10 install -y -qq --no-install-recommends first-package second-package" ] ||
    fail "held lock: install: $(cat "$dir/calls")"
else
  fail "held lock: setup failed: $(cat "$dir/err.txt")"
fi

# A lock that stays held ends the wait at its bound, with a message and a failure.
rm -f "$dir/calls"
echo 1000 > "$dir/held"
if QUILLAMY_APT_LOCK_WAIT=3 run; then
  fail "a lock held for ever: setup succeeded"
else
  grep -q "^setup: the package manager's lock was not free within 3 s" "$dir/err.txt" ||
    fail "a lock held for ever: $(cat "$dir/err.txt")"
  grep -q ' install ' "$dir/calls" && fail "a lock held for ever: install was run"
fi

# Any other failure fails at once, whatever apt-get said while it waited itself.
rm -f "$dir/calls"
echo 0 > "$dir/held"
touch "$dir/offline"
if run; then
  fail "offline: setup succeeded"
else
  [ "$(wc -l < "$dir/calls")" -eq 1 ] || fail "offline: tried again: $(cat "$dir/calls")"
  grep -q "^E: Failed to fetch" "$dir/err.txt" || fail "offline: apt-get's message is lost: $(cat "$dir/err.txt")"
fi

[ "$failures" -eq 0 ] || exit 1
echo "ok"
