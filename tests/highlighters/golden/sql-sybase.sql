select top 10 * from sysobjects where name like 'sys%'
go
declare @n int, @@x
raiserror 'oops' 16 /* unfinished

done */ :x
