// Every kind of token.
/* block

   end */ var x = $1F + 0x1F;
if (WINDOW.Alert) Document.write('it\'s', "a'b");
atan3(1.5e3) != atanx; n = 1..2; f(...a);
a->b; i++ += j-- -= k; m && n || o &= p |= q;
r %= 2 * 3 *= 4 / 5 /= 6 % 7;
'''x''' + "" + #13#10 + '''
true null typeof ? @ \ ^ `	POSITIVE_INFINITY SQRT1_2 [~]{:}<>
/**/ /*/ still open
*/ done; /* open at end
