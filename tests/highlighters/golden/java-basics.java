/** Documentation opens

   and closes */ public class $Demo1 extends Base {
  /* a */ /** b */ /***/ int If, IF, if_, my_var;
  // line comment /* not a block
  long n = 0x1F + 10L - 1.5e-3 + 1-2 + 1..2;
  String s = "a\"b" + """x""" + "";
  char c = '\'' + 'q';
  x >>>= 2; y >>= 1 >>> 3 >> 4 >= 5 > 6;
  a <<= b << c <= d < e;
  i++ + j-- - k += 1 -= 2 && p &= q & r || s |= t | u;
  !a != b % c %= d * e *= f == g = h ^ i ^= j / k /= l;
  (a)[b]{c}, d. e: f; g? h~
	#x @y \z `w 
  s = "\\" + t;
/*/ open
still */ /**/
done */ if (ok) return null;
