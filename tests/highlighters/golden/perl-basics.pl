#!/usr/bin/perl -w
use strict; no integer; use diagnostics;
my @lines = <STDIN>; print $ARGV[0], @INC, %INC;
$_ = $0, $$, $/, $;, $\, $#array, $^W, $^Z, $^;, $,;
%ENV %= 2 % $x x 3 x= 4 $argv Print PRINT print$x;
if ($a eq $b and $c ne 'it\'s') {

s/a/b/; m/a/; qw(x y); sub f { return not $_[0] or xor lt; }
$n = 0x1F + 1_000 + 3.14 + .5 + 12abc + 12g + 1e-5 + 1E-2-3 + 1..5 + 1-e + 7.;
a.b ... .= . $s = "a\"b" . """x" . "" . "open
<=> **= ** *= * && &&= &= & || ||= |= | << <<= <= < >> >>= >= > == => =~ = != !~ ! :: : -> ++ += -- -= - /= / ^= ^ + ` ? ~ \ ( ) [ ] { } , ; x
$^
%
$FORMAT_LINE_BREAK_CHARACTERS $SIG $ENV{PATH} constant vars $^X $ = 1; $
