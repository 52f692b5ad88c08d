#!/usr/bin/env bash
# Every dialog of the ui-shots table in every command language, on Qt's offscreen platform: no
# one-line text (label, check box, radio button, push button, group title) is wider than its box
# once the dialog has fitted its texts, and every text a control shows reads as a message of the
# language's table in the language's code page. The faults known today are listed below, each
# with its reason; any other fault, and any listed one that no longer happens, fails the test.
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell_lib.sh"
tool="$1"
export QT_QPA_PLATFORM=offscreen

# LANGUAGE<TAB>DIALOG<TAB>CONTROL<TAB>PROBLEM (its first words)<TAB>REASON; the first three
# may hold shell-style patterns ("*").
cat > "$dir/known.txt" <<'KNOWN'
*	TrvaFindDialog	*	not a message	the platform's find dialog, in the platform's language as the system's own would be
*	TrvaReplaceDialog	*	not a message	the platform's replace dialog, in the platform's language as the system's own would be
*	TfrmRVSpacing	lbl*	not a message	the four box labels of the cell spacing dialog keep their English texts in every language
*	TSettingsForm-*	btnOK	not a message	the settings dialog's OK keeps its design text; only Cancel and Help take command messages
*	TSettingsForm-*	pdfProtectKey[[]*[]]	not a message	the key lengths "40 bit" and "128 bit" are design texts no language file translates
*	TToolbarEditForm-*	BtnMoveDn	not a message	the letter "v" stands for a down arrow
KNOWN

"$tool" --check > "$dir/faults.txt" 2> "$dir/err.txt"
status=$?
grep -q '^ui-shots: \|Sanitizer\|runtime error' "$dir/err.txt" && fail "errors: $(grep -m5 '^ui-shots: \|Sanitizer\|runtime error' "$dir/err.txt")"
[ "$status" -le 1 ] || fail "exit status $status"
python3 - "$dir/faults.txt" "$dir/known.txt" <<'PY' || exit 1
import fnmatch, sys
faults = [l.rstrip("\n").split("\t") for l in open(sys.argv[1], encoding="utf-8", errors="replace") if l.strip()]
known = {}
for line in open(sys.argv[2], encoding="utf-8"):
    if not line.strip() or line.startswith("#"): continue
    lang, dialog, control, problem, reason = line.rstrip("\n").split("\t")
    known[(lang, dialog, control, problem)] = reason
seen, bad = set(), []
for f in faults:
    lang, dialog, control, problem, text = (f + [""] * 5)[:5]
    key = next((k for k in known if all(fnmatch.fnmatchcase(v, p) for v, p in zip((lang, dialog, control), k[:3]))
                and problem.startswith(k[3])), None)
    if key: seen.add(key)
    else: bad.append("\t".join(f))
gone = [k for k in known if k not in seen]
for b in bad: print("FAIL: " + b)
for g in gone: print("FAIL: listed but no longer happens: " + "\t".join(g))
sys.exit(1 if bad or gone else 0)
PY
# Paste Special is in the table.
"$tool" "$dir/ps" --lang German --only TfrmRVList-PasteSpecial > /dev/null 2> "$dir/err.txt" ||
  fail "paste special: $(cat "$dir/err.txt")"
[ -s "$dir/ps/TfrmRVList-PasteSpecial.German.png" ] || fail "no paste special picture"
exit 0
