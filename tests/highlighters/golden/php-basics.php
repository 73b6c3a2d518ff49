<?php # hash comment
// line comment /* not a block
/* block

   still */ $x = @fopen("a\"b", 'c');
ECHO Echo echo $echo $ highlight_string __FILE__ phpinfo;
$n = 0x1F + 10L - 3.14 * 1-2 / 1..3 .5;
a != b %= c && d &= e || f |= g ^= h * k *= l % m & n | o;
i++ += j-- -= k->l << m <<= n <= o < p + q - r;
q == r => s >= t >> u > v ! w ~ x = y ^ z / a /= b;
$s = 'abc

def' . "x
y\"z" \ ` ?>
"open \" and closed" /*/ comment
*/(),.:;[]{}	''; "" . "\\"
still" x
