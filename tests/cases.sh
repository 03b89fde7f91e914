# SPDX-License-Identifier: ISC
# Writes the shared conversion cases into a folder: NAME.IN, and the expected NAME.CRL (tocrlf)
# and NAME.CR (tocr). Prints the names.
make_cases() {
    local dir=$1 name input crlf cr
    while IFS='|' read -r name input crlf cr; do
        case $name in '#'* | '') continue ;; esac
        printf "$input" >"$dir/$name.IN"
        printf "$crlf" >"$dir/$name.CRL"
        printf "$cr" >"$dir/$name.CR"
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

# What each program should give, built from general tools.
expect_tocrlf() { tr -d '\r\032' <"$1" | perl -pe 's/\n/\r\n/'; }
expect_tocr() { tr -d '\n' <"$1"; }
