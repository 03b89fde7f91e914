#!/usr/bin/env bash
# SPDX-License-Identifier: ISC
# The .COM programs run in DOSBox over the shared cases, with the statuses that only DOS gives.
set -u
dos=$(cd "$1" && pwd)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/checks.sh"
drive=$work
for program in "${programs[@]}"; do
    cp "$dos/${program^^}.COM" "$drive/" || fail "no ${program^^}.COM in $dos"
done

# Each run is one line of the batch, followed by the ERRORLEVEL chain that records its status
# under its output's name: DOSBox itself always exits 0. Each output goes to OUT\, under the
# name of the file it is compared with.
batch=("MKDIR OUT")
expected=() # OUTPUT STATUS EXPECTED_FILE ("-" for empty)
step() { # OUTPUT STATUS EXPECTED COMMAND... (with $target, the output goes there instead)
    local out=$1 status=$2 want=$3
    shift 3
    batch+=("$* > ${target:-OUT\\$out}"
        "IF ERRORLEVEL 255 ECHO $out 255 >> STATUS.TXT"
        "IF ERRORLEVEL 3 IF NOT ERRORLEVEL 255 ECHO $out other >> STATUS.TXT"
        "IF ERRORLEVEL 2 IF NOT ERRORLEVEL 3 ECHO $out 2 >> STATUS.TXT"
        "IF ERRORLEVEL 1 IF NOT ERRORLEVEL 2 ECHO $out 1 >> STATUS.TXT"
        "IF NOT ERRORLEVEL 1 ECHO $out 0 >> STATUS.TXT")
    expected+=("$out $status $want")
}

names="$(make_cases "$drive") BIG"
make_text "$drive/BIG.IN" 100000
for program in "${programs[@]}"; do
    kind=$(kind_of "$program") com=${program^^}
    expect_of "$program" "$drive/BIG.IN" >"$drive/BIG.$kind"
    for name in $names; do
        step "$name.$kind" 0 "$name.$kind" "$com" "$name.IN"
    done
    step "NOARG.$kind" 2 - "$com"
    step "MISSING.$kind" 1 - "$com" NOFILE.TXT
    step "EXTRA.$kind" 0 "MIXED.$kind" "$com" MIXED.IN MORE ARGS
    step "SPACED.$kind" 0 "MIXED.$kind" "$com   	 MIXED.IN"
    target=NUL step "NUL.$kind" 0 - "$com" BIG.IN
done
# A full disk: DOS moves fewer bytes than asked and reports no error. The floppy in A: holds
# 360 KiB, less than the output; what did fit must be a true prefix of it.
mkfs.fat -C "$work/floppy.img" 360 >/dev/null || fail "no floppy image (mkfs.fat, from dosfstools)"
make_text "$drive/FULL.IN" 500000
expect_tocrlf "$drive/FULL.IN" >"$drive/FULL.CRL"
target=A:FULL.CRL step FULL.CRL 255 prefix:FULL.CRL TOCRLF FULL.IN
batch+=("COPY A:FULL.CRL C:OUT\\FULL.CRL > NUL")
# Under DOS 1.x the programs end at once, before any output.
batch+=("VER SET 1 10")
for program in "${programs[@]}"; do
    step "OLDDOS.$(kind_of "$program")" 0 - "${program^^}" MIXED.IN
done
batch+=("VER SET 5 0")

{
    echo "@ECHO OFF"
    printf '%s\r\n' "${batch[@]}"
} >"$drive/RUN.BAT"

SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 \
    dosbox -conf "$here/dosbox.conf" -c "mount c \"$drive\"" -c "imgmount a \"$work/floppy.img\" -t floppy" \
    -c "c:" -c "call RUN.BAT" -c exit \
    >"$drive/dosbox.log" 2>&1 || fail "DOSBox did not finish: $(tail -3 "$drive/dosbox.log")"

: >"$drive/EMPTY"
for row in "${expected[@]}"; do
    read -r out status want <<<"$row"
    [ "$want" = - ] && want=EMPTY
    if [ ! -f "$drive/OUT/$out" ]; then
        case $out in NUL.*) ;; *) fail "OUT/$out was not written" ;; esac
    elif [[ $want == prefix:* ]]; then
        size=$(wc -c <"$drive/OUT/$out")
        [ "$size" -gt 0 ] && [ "$size" -lt "$(wc -c <"$drive/${want#prefix:}")" ] &&
            cmp -s "$drive/OUT/$out" <(head -c "$size" "$drive/${want#prefix:}") ||
            fail "OUT/$out is not a true prefix of ${want#prefix:}"
    elif ! cmp -s "$drive/OUT/$out" "$drive/$want"; then
        fail "OUT/$out differs from $want"
    fi
    got=$(tr -d '\r' <"$drive/STATUS.TXT" 2>/dev/null | awk -v o="$out" '$1 == o { print $2 }')
    [ "$got" = "$status" ] || fail "$out: status '${got}', not $status"
done

finish DOS
