#!/usr/bin/env bash
# SPDX-License-Identifier: ISC
# The .COM programs run in DOSBox over the shared cases, with the statuses that only DOS gives.
set -u
dos=$(cd "$1" && pwd)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/checks.sh"
drive=$work
cp "$dos/TOCRLF.COM" "$dos/TOCR.COM" "$drive/"

# Each run is one line of the batch, followed by the ERRORLEVEL chain that records its status
# under its output's name: DOSBox itself always exits 0.
batch=()
expected=() # OUTPUT STATUS EXPECTED_FILE ("-" for empty)
step() { # OUTPUT STATUS EXPECTED COMMAND... (with $target, the output goes there instead)
    local out=$1 status=$2 want=$3
    shift 3
    batch+=("$* > ${target:-$out}"
        "IF ERRORLEVEL 255 ECHO $out 255 >> STATUS.TXT"
        "IF ERRORLEVEL 3 IF NOT ERRORLEVEL 255 ECHO $out other >> STATUS.TXT"
        "IF ERRORLEVEL 2 IF NOT ERRORLEVEL 3 ECHO $out 2 >> STATUS.TXT"
        "IF ERRORLEVEL 1 IF NOT ERRORLEVEL 2 ECHO $out 1 >> STATUS.TXT"
        "IF NOT ERRORLEVEL 1 ECHO $out 0 >> STATUS.TXT")
    expected+=("$out $status $want")
}

make_text "$drive/BIG.IN" 100000
expect_tocrlf "$drive/BIG.IN" >"$drive/BIG.CRL"
expect_tocr "$drive/BIG.IN" >"$drive/BIG.CR"
for name in $(make_cases "$drive") BIG; do
    step "$name.OCL" 0 "$name.CRL" TOCRLF "$name.IN"
    step "$name.OCR" 0 "$name.CR" TOCR "$name.IN"
done
step NOARG.OCL 2 - TOCRLF
step NOARG.OCR 2 - TOCR
step MISSING.OCL 1 - TOCRLF NOFILE.TXT
step MISSING.OCR 1 - TOCR NOFILE.TXT
step EXTRA.OCL 0 MIXED.CRL TOCRLF MIXED.IN MORE ARGS
step SPACED.OCR 0 MIXED.CR "TOCR   	 MIXED.IN"
target=NUL step NUL.OCL 0 - TOCRLF BIG.IN
target=NUL step NUL.OCR 0 - TOCR BIG.IN
# A full disk: DOS moves fewer bytes than asked and reports no error. The floppy in A: holds
# 360 KiB, less than the output; what did fit must be a true prefix of it.
mkfs.fat -C "$work/floppy.img" 360 >/dev/null || fail "no floppy image (mkfs.fat, from dosfstools)"
make_text "$drive/FULL.IN" 500000
expect_tocrlf "$drive/FULL.IN" >"$drive/FULL.CRL"
target=A:FULL.OCL step FULL.OCL 255 prefix:FULL.CRL TOCRLF FULL.IN
batch+=("COPY A:FULL.OCL C:FULL.OCL > NUL")
# Under DOS 1.x the programs end at once, before any output.
batch+=("VER SET 1 10")
step OLDDOS.OCL 0 - TOCRLF MIXED.IN
step OLDDOS.OCR 0 - TOCR MIXED.IN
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
    if [ ! -f "$drive/$out" ]; then
        case $out in NUL.*) ;; *) fail "$out was not written" ;; esac
    elif [[ $want == prefix:* ]]; then
        size=$(wc -c <"$drive/$out")
        [ "$size" -gt 0 ] && [ "$size" -lt "$(wc -c <"$drive/${want#prefix:}")" ] &&
            cmp -s "$drive/$out" <(head -c "$size" "$drive/${want#prefix:}") ||
            fail "$out is not a true prefix of ${want#prefix:}"
    elif ! cmp -s "$drive/$out" "$drive/$want"; then
        fail "$out differs from $want"
    fi
    got=$(tr -d '\r' <"$drive/STATUS.TXT" 2>/dev/null | awk -v o="$out" '$1 == o { print $2 }')
    [ "$got" = "$status" ] || fail "$out: status '${got}', not $status"
done

finish DOS
