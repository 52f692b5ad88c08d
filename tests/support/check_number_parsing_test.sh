#!/usr/bin/env bash
# The check of number readers on small trees: it names each call of the library's own readers
# (std::stoi, strtod, atoi, sscanf, std::from_chars outside the one parser) in the programs and
# the tools, lets through names in comments and strings, members of the same name and the tests,
# and passes on the repository itself.
. "$(dirname "${BASH_SOURCE[0]}")/shell_lib.sh"
check="$1"
repo="$2"

put() { mkdir -p "$dir/$(dirname "$1")"; printf '%s\n' "$2" > "$dir/$1"; }
put platform/base/number_text.h 'auto R = std::from_chars(B, E, V);'
put commands/dialog.cpp 'int F(const std::string& S) {
  // std::stoi(S) would take "12abc" as 12
  Log("atoi(x) is not used");
  int First = std::stoi(S);
  double D = strtod(S.c_str(), nullptr);
  return Parser.atoi(S) + P->sscanf(S) + First + D;
}'
put tools/tool/main.cpp 'int main(int, char** A) { return atoi(A[1]); }'
put app/publish.cpp 'bool P(const char* L) { int W, H; return std::sscanf(L, "%dx%d", &W, &H) == 2 && std::from_chars(L, L + 1, W).ec == std::errc(); }'
put tests/model/doc_test.cpp 'TEST(Doc, Reads) { EXPECT_EQ(std::stoi("1"), 1); }'
python3 "$check" "$dir" > "$dir/out.txt" && fail "the readers passed"
expected='app/publish.cpp:1: from_chars reads a number: use TryParseNumber
app/publish.cpp:1: sscanf reads a number: use TryParseNumber
commands/dialog.cpp:4: stoi reads a number: use TryParseNumber
commands/dialog.cpp:5: strtod reads a number: use TryParseNumber
tools/tool/main.cpp:1: atoi reads a number: use TryParseNumber'
[ "$(grep -v 'numbers read other than' "$dir/out.txt")" = "$expected" ] || fail "the check said: $(cat "$dir/out.txt")"

python3 "$check" "$repo" || fail "the repository reads numbers other than through TryParseNumber"
echo "ok"
