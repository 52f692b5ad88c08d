#!/usr/bin/env bash
# The check of functions nobody calls, on small trees: it names a new function that only its
# declaration and definition mention, and one that only tests call unless it is marked as a
# test seam (also when it takes or answers a function: a std::function, a pointer to a function
# or to a member); keeps what the programs, tools or benchmarks call; names a virtual function that
# nothing calls through any class and keeps every override of a name called through its base,
# and overrides of a library's virtuals; passes over constructors and variables made with
# arguments; lets the tree list functions only tests call that are not taken out yet, and names
# a stale entry; and passes on the repository itself.
. "$(dirname "${BASH_SOURCE[0]}")/shell_lib.sh"
check="$1"
repo="$2"

put() { mkdir -p "$dir/$(dirname "$1")"; printf '%s\n' "$2" > "$dir/$1"; }
put model/base.h 'class TBase {
 public:
  virtual ~TBase();
  virtual void Paint() = 0;
  virtual void Draw(TCanvas& Canvas,
                    int X) const;
  virtual void Released() {}
};'
put model/doc.h 'class TDoc : public TBase, public QWidget {
 public:
  TDoc(int Size);
  ~TDoc() override;
  void Paint() override;
  void Draw(TCanvas& Canvas,
            int X) const override;
  void Released() override;
  void paintEvent(QPaintEvent* Event) override;
  int CountWords() const;  // "Orphan(" in a comment or a string is no use
  int Orphan(const std::string& Name);
  void UsedByATest();
  // What the cache holds.
  // Test seam: the tests see whether a second layout reuses the cache.
  int CachedLines() const;
  void SortBy(const std::function<bool(const TDoc&, const TDoc&)>& Less);
  void Visit(bool (*Each)(int), int (TDoc::*Measure)() const);
  std::function<void(int)> Maker();
};'
put model/doc.cpp 'TDoc::TDoc(int Size) {}
int TDoc::CountWords() const { TLock Lock(Canvas); return Words(); }
int TDoc::Orphan(const std::string& Name) { return 0; }
void TDoc::UsedByATest() {}
int TDoc::CachedLines() const { return 0; }
void TDoc::Released() {}
void TDoc::SortBy(const std::function<bool(const TDoc&, const TDoc&)>& Less) {}
void TDoc::Visit(bool (*Each)(int), int (TDoc::*Measure)() const) {}
std::function<void(int)> TDoc::Maker() { return {}; }
void Run(TBase& B) { TDoc D(1); D.CountWords(); const char* S = "Orphan()"; B.Paint(); B.Draw(C, 1); }'
put tools/runner/main.cpp 'int main() { TDoc D(5); Run(D); }'
put tests/model/doc_test.cpp 'TEST(Doc, Used) { TDoc D(2); D.UsedByATest(); D.Released(); EXPECT_EQ(D.CachedLines(), 0); }'
python3 "$check" "$dir" > "$dir/out.txt" && fail "an uncalled function passed"
for expected in \
  'Orphan: declared or defined (model/doc.cpp:3, model/doc.h:11) but called nowhere in the tree' \
  'UsedByATest: declared or defined (model/doc.cpp:4, model/doc.h:12) but called only by tests' \
  'Released: declared or defined (model/base.h:7, model/doc.cpp:6, model/doc.h:8) but called only by tests' \
  'SortBy: declared or defined (model/doc.cpp:7, model/doc.h:16) but called nowhere in the tree' \
  'Visit: declared or defined (model/doc.cpp:8, model/doc.h:17) but called nowhere in the tree' \
  'Maker: declared or defined (model/doc.cpp:9, model/doc.h:18) but called nowhere in the tree'; do
  grep -qF "$expected" "$dir/out.txt" || fail "not named: $expected ($(cat "$dir/out.txt"))"
done
[ "$(grep -c '^[A-Za-z_]*: declared' "$dir/out.txt")" = 6 ] || fail "more than the six named: $(cat "$dir/out.txt")"

# Calling them from the programs, a tool or a benchmark clears them.
put bench/doc_bench.cpp 'void B() { TDoc D(3); D.Orphan("x"); D.SortBy(Less); D.Visit(&Even, &TDoc::CachedLines); D.Maker(); }'
put tools/doc_tool/main.cpp 'int main() { TDoc D(4); D.UsedByATest(); TBase& B = D; B.Released(); }'
python3 "$check" "$dir" > "$dir/out.txt" || fail "functions called from a benchmark or a tool reported: $(cat "$dir/out.txt")"

python3 "$check" "$repo" || fail "the repository has functions nobody calls"
echo "ok"
