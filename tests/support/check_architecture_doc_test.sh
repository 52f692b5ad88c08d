#!/usr/bin/env bash
# The check that keeps the architecture page's folder table true, on small trees: it names a
# folder of sources the table lacks, a row for a folder that is gone and a "may include" that
# is not what the layer check enforces, and passes on the repository itself.
. "$(dirname "${BASH_SOURCE[0]}")/shell_lib.sh"
check="$1"
repo="$2"

# A tree with a source in every folder the page names.
mkdir -p "$dir/docs"
cp "$repo/docs/ARCHITECTURE.md" "$dir/docs/"
sed -n '/<!-- folders: begin -->/,/<!-- folders: end -->/p' "$repo/docs/ARCHITECTURE.md" |
  sed -n 's/^| `\([^`]*\)`.*/\1/p' | while read -r folder; do
    mkdir -p "$dir/$folder" && echo '// one' > "$dir/$folder/one.cpp"
  done
python3 "$check" "$dir" || fail "a tree that fits its page failed"

mkdir -p "$dir/editing/qt" && echo '// new' > "$dir/editing/qt/new.cpp"
rm -r "$dir/layout/qt"
sed -i 's/^| `pdf` | platform, pdf |/| `pdf` | platform, model, pdf |/' "$dir/docs/ARCHITECTURE.md"
python3 "$check" "$dir" > "$dir/out.txt" && fail "a page that no longer fits passed"
for expected in 'the folder table has no row for editing/qt/' 'the folder table names layout/qt/, which holds no sources' \
                'pdf/ may include pdf, platform, the table says model, pdf, platform'; do
  grep -qF "$expected" "$dir/out.txt" || fail "not reported: $expected ($(cat "$dir/out.txt"))"
done

python3 "$check" "$repo" || fail "the repository's architecture page does not fit its folders"
exit 0
