#!/usr/bin/env bash
# ink_oracle.sh: runs the publisher's letter checks with a given quillamy-publish: every sample
# and document fixture (tests/tools/quillamy_publish_words_test.sh: every word on the pages, in
# order, and every letter inside the page with ink a reader sees), then the documents of random
# shapes that scripts/shape_documents.py writes for each seed asked for
# (tests/tools/quillamy_publish_shapes_test.sh). With the fonts the tests pin.
#
# Usage: scripts/ink_oracle.sh PUBLISHER [SEEDS [DOCUMENTS]]
#   SEEDS: the seeds 1 .. SEEDS (default 0: the fixtures only); DOCUMENTS: documents a seed (4).
#   Exits 1 when any check fails; every failure is printed with its seed, file and paper.
# Example: scripts/ink_oracle.sh build/release/bin/quillamy-publish 50
set -u
[ $# -ge 1 ] || { sed -n '8,11p' "$0"; exit 2; }
publisher="$(realpath "$1")"
seeds="${2:-0}"
documents="${3:-4}"
root="$(cd "$(dirname "$0")/.." && pwd)"
export FONTCONFIG_FILE="$root/tests/support/fonts.conf" QUILLAMY_FONT_CACHE=off
status=0
echo "fixtures and samples:"
bash "$root/tests/tools/quillamy_publish_words_test.sh" "$publisher" "$root" || status=1
for seed in $(seq 1 "$seeds"); do
  echo "seed $seed:"
  bash "$root/tests/tools/quillamy_publish_shapes_test.sh" "$publisher" "$seed" "$documents" || status=1
done
exit $status
