#!/usr/bin/env bash
# SPDX-License-Identifier: ISC
# The zip for DOS users: its entries, 8.3 names in upper case, text files in CR LF, and, once
# it is unpacked into a DOSBox drive, both programs run from BIN and the manual's batch file.
#   dos_zip.sh BUILD VERSION
set -u
for tool in unzip dosbox; do
    if ! command -v $tool >/dev/null; then
        echo "skipped: no $tool here (on Debian, install $tool)"
        exit 77
    fi
done
build=$(cd "$1" && pwd)
version=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/checks.sh"
zip=$build/tocrlf-$version-dos.zip
drive=$work/drive

# A .COM for each program of the list, the texts and their folders, and nothing else, sorted, so
# that each folder comes before what it holds.
entries=$(for program in "${programs[@]}"; do echo "BIN/${program^^}.COM"; done
    printf '%s\n' APPINFO/ APPINFO/TOCRLF.LSM BIN/ DOC/ DOC/TOCRLF/ DOC/TOCRLF/LICENSE.TXT DOC/TOCRLF/TOCRLF.TXT)
entries=$(LC_ALL=C sort <<<"$entries")
[ "$(unzip -Z1 "$zip" 2>&1)" = "$entries" ] || fail "$zip holds: $(unzip -Z1 "$zip" 2>&1 | tr '\n' ' ')"
for entry in $entries; do
    IFS=/ read -ra parts <<<"$entry"
    for part in "${parts[@]}"; do
        [[ $part =~ ^[A-Z0-9_]{1,8}(\.[A-Z0-9_]{1,3})?$ ]] || fail "$entry: $part is not an 8.3 name in upper case"
    done
done
unzip -q "$zip" -d "$drive" || fail "$zip does not unpack"

for program in "${programs[@]}"; do
    com=${program^^}.COM
    cmp -s "$drive/BIN/$com" "$build/dos/$com" || fail "BIN/$com is not the one built"
done
for text in APPINFO/TOCRLF.LSM DOC/TOCRLF/TOCRLF.TXT DOC/TOCRLF/LICENSE.TXT; do
    [ -s "$drive/$text" ] || fail "$text is empty"
    perl -0777 -ne 'exit(/[^\r]\n|\r(?!\n)|^\n|\x1a|[^\r\n -~]/ ? 1 : 0)' "$drive/$text" ||
        fail "$text has a line end other than CR LF, or a byte that is not printable ASCII"
done
cmp -s "$drive/DOC/TOCRLF/LICENSE.TXT" <(expect_tocrlf "$here/../LICENSE") || fail "LICENSE.TXT is not LICENSE"
lsm=$(tr -d '\r' <"$drive/APPINFO/TOCRLF.LSM")
for field in Title Version Entered-date Description Keywords Author Platforms Copying-policy; do
    grep -qE "^$field: +[^ ]" <<<"$lsm" || fail "TOCRLF.LSM has no $field"
done
[[ $lsm == Begin3$'\n'*$'\n'End ]] || fail "TOCRLF.LSM is not one entry from Begin3 to End"
grep -qE "^Version: +$version\$" <<<"$lsm" || fail "TOCRLF.LSM does not give version $version"

# The batch file of the manual, as a user would copy it out, with BIN on the PATH.
tr -d '\r' <"$drive/DOC/TOCRLF/TOCRLF.TXT" | sed -n '/^    @ECHO OFF/,/^    :END/s/^    //p' >"$work/crlf"
[ -s "$work/crlf" ] || fail "TOCRLF.TXT has no batch file"
perl -pe 's/\n/\r\n/' "$work/crlf" >"$drive/CRLF.BAT"

cp "$here/../samples/mixed.txt" "$drive/MIXED.TXT"
cp "$drive/MIXED.TXT" "$drive/INPLACE.TXT"
for program in "${programs[@]}"; do expect_of "$program" "$drive/MIXED.TXT" >"$work/MIXED.$(kind_of "$program")"; done
record() { # NAME: the ERRORLEVEL of the line before, as "NAME STATUS" in STATUS.TXT
    printf '%s\r\n' "IF ERRORLEVEL 255 ECHO $1 255 >> STATUS.TXT" \
        "IF ERRORLEVEL 2 IF NOT ERRORLEVEL 255 ECHO $1 other >> STATUS.TXT" \
        "IF ERRORLEVEL 1 IF NOT ERRORLEVEL 2 ECHO $1 1 >> STATUS.TXT" \
        "IF NOT ERRORLEVEL 1 ECHO $1 0 >> STATUS.TXT"
}
{
    printf '@ECHO OFF\r\n'
    for program in "${programs[@]}"; do
        printf 'BIN\\%s.COM MIXED.TXT > OUT.%s\r\n' "${program^^}" "$(kind_of "$program")"
        record "OUT.$(kind_of "$program")"
    done
    printf 'BIN\\TOCRLF.COM NOFILE.TXT > MISSING.OUT\r\n'
    record MISSING.OUT
    printf 'PATH C:\\BIN\r\nCALL CRLF.BAT INPLACE.TXT\r\nCALL CRLF.BAT NOFILE.TXT\r\n'
} >"$drive/RUN.BAT"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 \
    dosbox -conf "$here/dosbox.conf" -c "mount c \"$drive\"" -c "c:" -c "call RUN.BAT" -c exit \
    >"$work/dosbox.log" 2>&1 || fail "DOSBox did not finish: $(tail -3 "$work/dosbox.log")"

status_of() { tr -d '\r' <"$drive/STATUS.TXT" 2>/dev/null | awk -v o="$1" '$1 == o { print $2 }'; }
rows=("MISSING.OUT 1 /dev/null")
for program in "${programs[@]}"; do rows+=("OUT.$(kind_of "$program") 0 $work/MIXED.$(kind_of "$program")"); done
for row in "${rows[@]}"; do
    read -r out want expected <<<"$row"
    [ "$(status_of "$out")" = "$want" ] || fail "$out: ERRORLEVEL '$(status_of "$out")', not $want"
    cmp -s "$drive/$out" "$expected" || fail "$out differs from $expected"
done
cmp -s "$drive/INPLACE.TXT" "$work/MIXED.CRL" || fail "the manual's batch file did not convert INPLACE.TXT"
[ ! -e "$drive/NOFILE.TXT" ] || fail "the manual's batch file copied a failed conversion over the file"
[ ! -e "$drive/CRLF.TMP" ] || fail "the manual's batch file left CRLF.TMP behind"

finish "DOS zip"
