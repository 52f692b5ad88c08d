#!/usr/bin/env bash
# The check of functions nobody calls, on small trees: it names a new function that only its
# declaration and definition mention, keeps what is called from anywhere (a test included),
# passes over virtuals, overrides, constructors and variables made with arguments, and passes on
# the repository itself.
set -u
check="$1"
repo="$2"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

put() { mkdir -p "$dir/$(dirname "$1")"; printf '%s\n' "$2" > "$dir/$1"; }
put model/doc.h 'class TDoc : public TBase {
 public:
  TDoc(int Size);
  ~TDoc() override;
  void Paint() override;
  virtual void Draw(TCanvas& Canvas,
                    int X) const;
  void Format(int Width,
              int Height) override;
  int CountWords() const;  // "Orphan(" in a comment or a string is no use
  int Orphan(const std::string& Name);
  void UsedByATest();
};'
put model/doc.cpp 'TDoc::TDoc(int Size) {}
int TDoc::CountWords() const { TLock Lock(Canvas); return Words(); }
int TDoc::Orphan(const std::string& Name) { return 0; }
void TDoc::UsedByATest() {}
void Run() { TDoc D(1); D.CountWords(); const char* S = "Orphan()"; }'
put tests/model/doc_test.cpp 'TEST(Doc, Used) { TDoc D(2); D.UsedByATest(); Run(); }'
python3 "$check" "$dir" > "$dir/out.txt" && fail "an uncalled function passed"
grep -q '^Orphan: declared or defined (model/doc.cpp:3, model/doc.h:11) but called nowhere in the tree$' "$dir/out.txt" ||
  fail "the uncalled function not named with its places: $(cat "$dir/out.txt")"
[ "$(grep -c 'called nowhere' "$dir/out.txt")" = 1 ] || fail "more than the one uncalled function named: $(cat "$dir/out.txt")"

# Calling it from anywhere clears it; an allowance for a used name is stale.
put bench/doc_bench.cpp 'void B() { TDoc D(3); D.Orphan("x"); }'
python3 "$check" "$dir" > "$dir/out.txt" || fail "a function called from a benchmark reported: $(cat "$dir/out.txt")"

python3 "$check" "$repo" || fail "the repository has functions nobody calls"
echo "ok"
