CREATE TABLE t (c C, m MONEY, f FLOAT8);
SELECT _DATE, INT4(x) FROM t WHERE :a = @b AND k = @@c;
SET_4GL ENDLOOP 'multi
line' x
