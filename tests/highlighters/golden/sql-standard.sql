/* Standard SQL: comments

   go on */ SELECT a, b_1 FROM t
WHERE x >= 1-2 AND y <> 'it''s

still' OR :p = @v || @@w;
SELECT "a""b", "c\"d", "open -- x
x-1 /**/ n#1 $ 2001-01-01 1e5 1..5 3.5 a--b
<<=<<<=< ===> >=>> &&&=& |= +++=+ !=% *=^ /=/
