#!/bin/sh
# A stand-in converter for the tests: "fake_converter.sh MODE INPUT OUTPUT".
#   import  writes a small RTF naming the input file's base name and its first line
#   export  writes "EXPORTED:" followed by the RTF it was given
#   fail    exits with status 7
#   sleep   never finishes in time
#   big     writes 2 MB
#   none    writes nothing
#   home    writes an RTF holding its working folder and $HOME
#   linger  writes its process id into a file "pid" beside the input, then never finishes
#   half    reads half of its input, waits for a file "go" beside the input, then writes an RTF
mode=$1 in=$2 out=$3
case "$mode" in
  import) printf '{\\rtf1\\ansi %s: %s\\par}' "$(basename "$in")" "$(head -n 1 "$in")" > "$out" ;;
  export) { printf 'EXPORTED:'; cat "$in"; } > "$out" ;;
  fail) echo "cannot read $in" >&2; exit 7 ;;
  sleep) sleep 30 ;;
  big) head -c 2097152 /dev/zero > "$out" ;;
  none) ;;
  half)
    exec 3< "$in"
    dd bs=$(($(stat -c %s "$in") / 2)) count=1 <&3 > /dev/null 2>&1  # one read: the position jumps at once
    while [ ! -e "$(dirname "$in")/go" ]; do sleep 0.01; done
    printf '{\\rtf1\\ansi half\\par}' > "$out" ;;
  linger)
    echo $$ > "$(dirname "$in")/pid.part" && mv "$(dirname "$in")/pid.part" "$(dirname "$in")/pid"
    exec sleep 30 ;;
  home) printf '{\\rtf1\\ansi %s %s\\par}' "$(pwd)" "$HOME" > "$out" ;;
esac
