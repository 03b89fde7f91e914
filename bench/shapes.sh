# SPDX-License-Identifier: ISC
# Shapes of text for the benchmark, each made at run time and always the same: the short runs,
# the dropped bytes and the line ends that a loop working run by run or line by line pays for.
. "$(dirname "${BASH_SOURCE[0]}")/../tests/cases.sh"

# NAME|what it is, as the table shows it. The order is the table's.
shape_list() {
    cat <<'EOF'
lf|all LF
cr|all CR
sub|all SUB
crlf|CR LF pairs, no text
x_lf|one-byte lines (`x` LF)
source|CR LF source code (short lines, blank lines)
prose|prose, lines of about 43 bytes, LF and CR LF mixed
random|random bytes
long|16 KiB lines
lf_lf_cr|LF LF CR, over and over
lf_cr|LF CR pairs
cr_cr_lf|CR CR LF, over and over
x_cr|one-byte lines (`x` CR)
x_crlf|one-byte lines (`x` CR LF)
controls|a random mixture of `x`, LF, CR, SUB and CR LF
sub_words|prose with a SUB after every word
line15|lines of 15 bytes (14 and LF)
line16|lines of 16 bytes (15 and LF)
line17|lines of 17 bytes (16 and LF)
line16_crlf|lines of 16 bytes (14 and CR LF)
prose40|prose, lines of 40 to 47 bytes, LF and CR LF mixed
double|double-spaced prose, CR LF
no_ends|text with no line end
EOF
}

shape_names() { shape_list | cut -d'|' -f1; }
shape_title() { shape_list | awk -F'|' -v n="$1" '$1 == n { print $2 }'; }

# make_shape NAME FILE SIZE: exactly SIZE bytes of the shape.
make_shape() {
    local name=$1 file=$2 size=$3
    case $name in
    lf) repeat '"\n"' ;;
    cr) repeat '"\r"' ;;
    sub) repeat '"\032"' ;;
    crlf) repeat '"\r\n"' ;;
    x_lf) repeat '"x\n"' ;;
    lf_lf_cr) repeat '"\n\n\r"' ;;
    lf_cr) repeat '"\n\r"' ;;
    cr_cr_lf) repeat '"\r\r\n"' ;;
    x_cr) repeat '"x\r"' ;;
    x_crlf) repeat '"x\r\n"' ;;
    line15) repeat '"a" x 14 . "\n"' ;;
    line16) repeat '"a" x 15 . "\n"' ;;
    line17) repeat '"a" x 16 . "\n"' ;;
    line16_crlf) repeat '"a" x 14 . "\r\n"' ;;
    no_ends) repeat '"the quick brown fox jumps over a lazy dog "' ;;
    long) repeat '"a" x 16383 . "\n" . "b" x 16382 . "\r\n"' ;;
    prose) make_text "$file.tmp" "$size" && cat "$file.tmp" && rm "$file.tmp" ;;
    source) source_code ;;
    random) random_pieces 'map { chr } 0 .. 255' ;;
    controls) random_pieces '"x", "\n", "\r", "\032", "\r\n"' ;;
    sub_words) make_text "$file.tmp" "$size" && perl -pe 's/ /\032 /g' "$file.tmp" && rm "$file.tmp" ;;
    prose40) wrapped_prose 40 47 '"\n", "\r\n"' ;;
    double) wrapped_prose 60 72 '"\r\n\r\n"' ;;
    *) echo "no shape $name" >&2; return 1 ;;
    esac | head -c "$size" >"$file"
    [ "$(wc -c <"$file")" -eq "$size" ]
}

# The pieces below write at least $size bytes; make_shape cuts them to size.
repeat() { # UNIT, as a Perl expression
    perl -e "binmode STDOUT; my \$unit = $1; print \$unit x (int($size / length \$unit) + 1)"
}

# Pieces drawn by a fixed linear congruential generator, the same on every machine.
random_pieces() { # PIECES, as a Perl list
    perl -e "binmode STDOUT; my @pieces = ($1); my (\$x, \$out) = (1, '');
             while (length \$out < $size) {
                 \$x = (\$x * 1103515245 + 12345) & 0x7fffffff; \$out .= \$pieces[(\$x >> 16) % @pieces];
             }
             print \$out"
}

# Prose of the shared text's words, wrapped at a width that moves between MIN and MAX, its
# lines ending in each of ENDS in turn.
wrapped_prose() { # MIN MAX ENDS, as a Perl list
    perl -e "my (\$min, \$max, \$size) = ($1, $2, $size); my @ends = ($3); binmode STDOUT;
             my (\$n, \$i, \$w, \$line) = (0, 0, 0, '');
             my @words = qw(the quick brown fox jumps over a lazy dog while five boxing wizards
                            jump quickly and a sphinx of black quartz judges my vow of text files);
             while (\$n < \$size) {
                 my \$width = \$min + \$i % (\$max - \$min + 1);
                 \$line .= (\$line ne '' ? ' ' : '') . \$words[(\$w++ * 7) % @words];
                 next if length(\$line) < \$width;
                 \$line .= \$ends[\$i % @ends];
                 print \$line; \$n += length \$line; \$i++; \$line = '';
             }"
}

# C-like source with CR LF line ends: short lines, indentation and blank lines.
source_code() {
    perl -e 'my ($size) = @ARGV; my $n = 0; my $x = 7; binmode STDOUT;
             my @lines = ("#include <stdio.h>", "", "static int count(const char *s)", "{",
                 "    int n = 0;", "", "    while (*s)", "        n += *s++ == 10;", "    return n;",
                 "}", "", "/* the lines of a file */", "int main(void)", "{", "    char buf[512];",
                 "    if (!fgets(buf, sizeof buf, stdin))", "        return 1;", "", "    printf(\"%d\\n\", count(buf));",
                 "    return 0;", "}", "");
             while ($n < $size) {
                 $x = ($x * 1103515245 + 12345) & 0x7fffffff;
                 my $line = $lines[($x >> 16) % @lines] . "\r\n";
                 print $line; $n += length $line;
             }' "$size"
}
