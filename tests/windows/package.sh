#!/usr/bin/env bash
# SPDX-License-Identifier: ISC
# The zip for Windows users: its name, what it holds, text files that Notepad shows as lines,
# a README that names only what is there, and programs in it that run.
#   package.sh BUILD VERSION EMULATOR...
set -u
build=$(cd "$1" && pwd)
version=$2
emulator=("${@:3}")
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
. "$top/tests/checks.sh"
make_cases "$work" >/dev/null

(cd "$build" && cpack -G ZIP -B "$work/package" >/dev/null) || fail "cpack failed"
name=tocrlf-$version-win64
[ -f "$work/package/$name.zip" ] || fail "no $name.zip, but: $(ls "$work/package")"
(cd "$work" && cmake -E tar xf "package/$name.zip") || fail "$name.zip does not unpack"
folder=$work/$name
want=$(printf '%s\n' LICENSE.txt README.txt "${programs[@]/%/.exe}" | LC_ALL=C sort)
[ "$(LC_ALL=C ls "$folder" 2>/dev/null)" = "$want" ] ||
    fail "$name.zip holds: $(ls -R "$folder" 2>/dev/null | tr '\n' ' ')"

# CR LF, and nothing but: LICENSE.txt is LICENSE converted.
for doc in README.txt LICENSE.txt; do
    [ -s "$folder/$doc" ] || fail "$doc is empty"
    perl -0777 -ne 'exit(/[^\r]\n|\r(?!\n)|^\n|\x1a/ ? 1 : 0)' "$folder/$doc" || fail "$doc has a line end other than CR LF"
done
cmp -s "$folder/LICENSE.txt" <(expect_tocrlf "$top/LICENSE") || fail "LICENSE.txt is not LICENSE"
grep -q "^tocrlf $version for Windows"$'\r'"\$" "$folder/README.txt" || fail "README.txt does not name version $version"

# The files README.txt names are in the zip; notes* stand for the user's own files.
for file in $(grep -oiE '[a-z0-9_./\\-]+\.(exe|txt|md|bat|cmd|ps1|zip|com|lsm)\b' "$folder/README.txt" | sort -u); do
    case $file in notes*) continue ;; esac
    [ -f "$folder/$file" ] || fail "README.txt names $file, which $name.zip lacks"
done

for program in "${programs[@]}"; do
    kind=$(kind_of "$program")
    "${emulator[@]}" "$folder/$program.exe" "$work/MIXED.IN" >"$work/out" 2>/dev/null
    status=$?
    [ $status = 0 ] || fail "$program.exe from the zip: status $status"
    cmp -s "$work/out" "$work/MIXED.$kind" || fail "$program.exe from the zip: wrong output"
done

finish package
