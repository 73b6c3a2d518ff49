#!/usr/bin/perl -w
#
# Rotates the log files named on the command line: file.log becomes
# file.log.1, file.log.1 becomes file.log.2 and so on, keeping $KEEP copies.

use strict;
use vars qw($KEEP $VERBOSE %seen);
use Getopt::Std;

$KEEP    = 5;
$VERBOSE = 0;

my %opts;
getopts('k:v', \%opts) or die "usage: $0 [-k count] [-v] file...\n";
$KEEP    = $opts{k} if defined $opts{k};
$VERBOSE = 1 if $opts{v};
die "keep count must be at least 1\n" unless $KEEP >= 1;

sub say_what {
    my ($fmt, @args) = @_;
    printf STDERR "$0: $fmt\n", @args if $VERBOSE;
}

sub rotate {
    my $file = shift;
    return 0 if $seen{$file}++;
    unless (-e $file) {
        warn "$0: no such file: $file\n";
        return 0;
    }
    for (my $i = $KEEP - 1; $i >= 1; $i--) {
        my $from = "$file.$i";
        my $to   = "$file." . ($i + 1);
        next unless -e $from;
        say_what('moving %s to %s', $from, $to);
        rename($from, $to) or warn "$0: cannot rename $from: $!\n";
    }
    rename($file, "$file.1") or return 0;
    open(NEW, ">$file") or die "$0: cannot create $file: $!\n";
    close(NEW);
    my $mode = (stat("$file.1"))[2] & 07777;
    chmod($mode, $file);
    return 1;
}

my ($done, $failed) = (0, 0);
foreach my $file (@ARGV) {
    if (rotate($file)) { $done++ } else { $failed++ }
}

# Sizes of what is left, largest first.
my @sizes = sort { $b->[1] <=> $a->[1] }
            map  { [ $_, -s $_ || 0 ] }
            grep { -f $_ } map { ("$_.1", "$_.2") } @ARGV;
foreach my $pair (@sizes) {
    my ($name, $bytes) = @$pair;
    $bytes /= 1024.0;
    print sprintf("%-30s %8.1f KB\n", $name, $bytes) if $VERBOSE;
}

my $line = '-' x 40;
print "$line\n" if $VERBOSE;
print "rotated $done file(s)", ($failed ? ", $failed failed" : ''), "\n";
$ENV{LAST_ROTATE} = localtime;
local $| = 1;
local $/ = undef;
my $status = $failed == 0 && $done > 0 ? 0 : 1;
$status ||= 0; $status **= 1; $status =~ s/^\s+//;
exit $status;

__END__

=head1 NAME

logrotate.pl - keep a few old copies of log files

=cut
