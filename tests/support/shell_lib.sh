# The shell tests' common start, sourced first by each of them (tests/tools/*.sh and the
# script checks' tests here): unset variables are errors, $dir is a scratch folder removed when
# the test ends, and fail says "FAIL:" and its words and ends the test. A test that must clean
# up more, or counts its failures, sets its own trap or fail after this.
set -u
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}
