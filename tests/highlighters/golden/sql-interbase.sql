CREATE TABLE t (id INTEGER, name VARCHAR(20));
SELECT GEN_ID(g, 1), count(*) FROM t WHERE d = CURRENT_DATE;
/* multi */	COMMITED `x` :a @b
