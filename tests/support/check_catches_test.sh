#!/usr/bin/env bash
# The check of broad handlers on small trees: it accepts handlers that pass what they caught on
# (in a tool, also by saying it in the tool's message), names each new one that swallows it in
# silence, in the programs and the tools, and each allow-list entry that no longer fits, and
# passes on the repository itself.
. "$(dirname "${BASH_SOURCE[0]}")/shell_lib.sh"
check="$1"
repo="$2"

put() { mkdir -p "$dir/$(dirname "$1")"; printf '%s\n' "$2" > "$dir/$1"; }
# Handlers that pass it on, and ones the allow-list names by their place.
put commands/update.cpp 'void U() {
  try { Update(); } catch (const std::exception&) { Enabled = false; ReportSwallowed(std::current_exception(), "command update"); }
  try { Step(); } catch (...) { Undo(); throw; }
  try { Step(); } catch (const std::exception& E) { throw Other(E.what()); }
  try { Step(); } catch (...) { ReportEdgeFailure(std::current_exception()); }
  try { Step(); } catch (const EViruZoviError&) { Beep(); ReportSwallowed(std::current_exception(), "step"); }
  try { Step(); } catch (const EInputError&) { return; }
}'
put app/qt/settings_dialog.cpp 'bool TSettingsDialog::Execute() {
  for (auto& Step : Steps) {
    try { Step(); } catch (const std::exception&) { continue; }
  }
  try { Save(); } catch (const std::exception&) {}
}
void TSettingsDialog::SavePDFActionExecute() {
  try { Save(); } catch (const std::exception&) {}
}'
# A tool says what it caught in its message; that passes it on there, not in the programs.
put tools/tool/main.cpp 'int main() {
  try { Run(); } catch (const std::exception& E) { std::cerr << "tool: " << E.what() << "\n"; return 1; }
}'
python3 "$check" "$dir" > "$dir/out.txt" && fail "a list that no longer fits passed"
grep -qF 'platform/base/exceptions.cpp: the allow-list names 1 silent handlers of ... in ClassifyFailure, the file has 0' "$dir/out.txt" ||
  fail "a stale allow-list entry not reported: $(cat "$dir/out.txt")"
grep -qE 'commands/update.cpp|settings_dialog.cpp|tools/' "$dir/out.txt" && fail "handlers that pass it on reported: $(cat "$dir/out.txt")"

# New silent handlers: one hiding its silence behind a comment or a string that says throw,
# handlers of the engine's own bases, and one more where an allowed one already stands.
put model/save.cpp 'bool S() {
  try { Write(); return true; } catch (const std::exception&) { return false; }
}'
put pdf/page.cpp 'void P() {
  try { Draw(); } catch (...) {
    // never throw here
    Log("throw");
  }
}'
put editing/edit.cpp 'bool TEdit::BeforeChange() {
  try { Spell(); } catch (const Exception&) {}
  try { Merge(); } catch (const quillamy::EViruZoviError& E) { (void)E; }
  return true;
}'
put app/qt/settings_dialog.cpp 'bool TSettingsDialog::Execute() {
  for (auto& Step : Steps) {
    try { Step(); } catch (const std::exception&) { continue; }
  }
  try { Save(); } catch (const std::exception&) {}
  try { More(); } catch (const std::exception&) {}
}'
put tools/report/main.cpp 'int Main() {
  Helper.OnLink = [&](int Item) {
    try { Page->AddLink(Item); } catch (const TPDFException&) {}
  };
}'
put import/reader.cpp 'void R() {
  try { Read(); } catch (const std::exception& E) { Log(E.what()); }
}'
python3 "$check" "$dir" > "$dir/out.txt" && fail "silent handlers passed"
for expected in 'model/save.cpp:2: a broad catch (std::exception) in S swallows' \
                'pdf/page.cpp:2: a broad catch (...) in P swallows' \
                'editing/edit.cpp:2: a broad catch (Exception) in BeforeChange swallows' \
                'editing/edit.cpp:3: a broad catch (EViruZoviError) in BeforeChange swallows' \
                'app/qt/settings_dialog.cpp:6: a broad catch (std::exception) in Execute swallows' \
                'tools/report/main.cpp:3: a broad catch (TPDFException) in Main swallows' \
                'import/reader.cpp:2: a broad catch (std::exception) in R swallows'; do
  grep -qF "$expected" "$dir/out.txt" || fail "not reported: $expected ($(cat "$dir/out.txt"))"
done

# An allowance cannot be traded: once the allowed handler reports, a new silent one elsewhere in
# the same file is still named.
put app/qt/settings_dialog.cpp 'bool TSettingsDialog::Execute() {
  for (auto& Step : Steps) {
    try { Step(); } catch (const std::exception&) { continue; }
  }
  try { Save(); } catch (const std::exception&) {}
}
void TSettingsDialog::SavePDFActionExecute() {
  try { Save(); } catch (const std::exception&) { ReportSwallowed(std::current_exception(), "save"); }
}
void TSettingsDialog::ReadSettings() {
  try { Read(); } catch (const std::exception&) {}
}'
python3 "$check" "$dir" > "$dir/out.txt" && fail "a traded allowance passed"
grep -qF 'app/qt/settings_dialog.cpp:11: a broad catch (std::exception) in ReadSettings swallows' "$dir/out.txt" ||
  fail "a traded allowance not reported: $(cat "$dir/out.txt")"

python3 "$check" "$repo" || fail "the repository swallows errors in silence"
exit 0
