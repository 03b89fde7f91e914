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

# A text of about $2 bytes, mixed LF and CR LF lines with some bare CRs and SUBs, always the same.
make_text() {
    perl -e '
        my ($size) = @ARGV; my $n = 0; my $i = 0; binmode STDOUT;
        my @ends = ("\n", "\r\n", "\r\n", "\n", "\r", "\032\n");
        while ($n < $size) {
            my $line = "line $i " . ("abcdefghij" x ($i % 7)) . $ends[$i % @ends];
            print $line; $n += length $line; $i++;
        }' "$2" >"$1"
}

# What each program should give, built from general tools.
expect_tocrlf() { tr -d '\r\032' <"$1" | perl -pe 's/\n/\r\n/'; }
expect_tocr() { tr -d '\n' <"$1"; }
