DECLARE @total MONEY, @a@b INT
SELECT @@ERROR, @@rowcount, @@nope, GETDATE(), a@b FROM #tmp
PRINT N'x' + "y" :z
