#!/usr/bin/perl
# SPDX-License-Identifier: ISC
# Runs a command with its standard output a non-blocking pipe, as a caller that shares the pipe
# with a program that set O_NONBLOCK leaves it, and a reader that takes its time: it starts
# late, so the pipe fills and the writer must wait. Given --leave-after, the reader goes away
# after that many bytes and the command ignores SIGPIPE, so that its write fails. Prints what
# was read, and exits with the command's status.
#   nonblocking.pl [--leave-after BYTES] COMMAND...
use strict;
use warnings;
use Fcntl qw(F_GETFL F_SETFL O_NONBLOCK);

my $limit;
(undef, $limit) = splice(@ARGV, 0, 2) if @ARGV && $ARGV[0] eq '--leave-after';
my @command = @ARGV;
pipe(my $reader, my $writer) or die "pipe: $!";
my $flags = fcntl($writer, F_GETFL, 0) or die "F_GETFL: $!";
fcntl($writer, F_SETFL, $flags | O_NONBLOCK) or die "F_SETFL: $!";

my $pid = fork // die "fork: $!";
if ($pid == 0) {
    close $reader;
    # The duplicate shares the open file, and with it O_NONBLOCK.
    open(STDOUT, '>&', $writer) or die "dup: $!";
    $SIG{PIPE} = defined $limit ? 'IGNORE' : 'DEFAULT';
    exec {$command[0]} @command or die "exec $command[0]: $!";
}
close $writer;

select(undef, undef, undef, 0.3);
binmode STDOUT;
my $read = 0;
while (!defined $limit || $read < $limit) {
    my $got = sysread($reader, my $chunk, 4096) // die "read: $!";
    last if $got == 0;
    print $chunk;
    $read += $got;
}
close $reader;
waitpid($pid, 0);
exit($? & 127 ? 128 + ($? & 127) : $? >> 8);
