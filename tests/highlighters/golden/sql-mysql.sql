CREATE TABLE t (n TINYINT UNSIGNED, s SET('a','b'));
SELECT NOW(), @v := 1 FROM t LIMIT 10; # not a comment
