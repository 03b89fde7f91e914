# SPDX-License-Identifier: ISC
# The programs as programs/list gives them, what each should give, and the shared conversion
# cases.

# programs: the names, in the list's order. A program's expected output is named for it without
# its "to": big.crlf, and in the cases, whose names DOS must take too, MIXED.CRL (kind_of).
programs=()
declare -A drop_of
while IFS='|' read -r name drop _; do
    case $name in '#'* | '') continue ;; esac
    programs+=("$name")
    drop_of[$name]=$(printf '\\%03o' $drop)
done <"$(dirname "${BASH_SOURCE[0]}")/../programs/list"
kind_of() { local kind=${1#to}; kind=${kind^^}; echo "${kind:0:3}"; }
[ "$(for name in "${programs[@]}"; do kind_of "$name"; done | sort | uniq -d)" = "" ] ||
    { echo "programs/list: two programs share the name of their expected output" >&2; exit 1; }

# What a program should give, from general tools: its drop set left out, and each LF that
# remains written as CR LF, as the text-mode output writes it. expect_NAME FILE for each.
expect_of() { tr -d "${drop_of[$1]}" <"$2" | perl -pe 's/\n/\r\n/'; }
for name in "${programs[@]}"; do eval "expect_$name() { expect_of $name \"\$1\"; }"; done

# Whether a program's output has LFs, which the text-mode output writes as CR LF: the work a
# program does, and so the goals the benchmarks give it, follow from that alone.
expands() { [[ ${drop_of[$1]} != *'\012'* ]]; }

# Writes the shared conversion cases into a folder: NAME.IN and the expected output of each
# program, NAME.KIND. Prints the names.
make_cases() {
    local dir=$1 name input program
    while IFS='|' read -r name input; do
        case $name in '#'* | '') continue ;; esac
        printf "$input" >"$dir/$name.IN"
        for program in "${programs[@]}"; do
            expect_of "$program" "$dir/$name.IN" >"$dir/$name.$(kind_of "$program")"
        done
        echo "$name"
    done <"$(dirname "${BASH_SOURCE[0]}")/cases.txt"
}

# A text of about $2 bytes, always the same: prose wrapped at 72 columns, in paragraphs, most
# lines ending in LF or CR LF, with a bare CR every 25 lines and SUB LF every 100.
make_text() {
    perl -e '
        my ($size) = @ARGV; my ($n, $i, $w, $line) = (0, 0, 0, ""); binmode STDOUT;
        my @words = qw(the quick brown fox jumps over a lazy dog while five boxing wizards
                       jump quickly and a sphinx of black quartz judges my vow of text files);
        while ($n < $size) {
            my $word = $words[($w++ * 7) % @words];
            if (length($line) + length($word) < 72) { $line .= ($line ne "" ? " " : "") . $word; next }
            my $end = $i % 100 == 99 ? "\032\n" : $i % 25 == 24 ? "\r" : $i % 2 ? "\r\n" : "\n";
            $line .= $end . ($i % 9 == 8 ? "\n" : "");
            print $line; $n += length $line; $i++; $line = $word;
        }' "$2" >"$1"
}
