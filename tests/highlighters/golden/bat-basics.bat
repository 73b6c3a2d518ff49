@echo off
REM Build script
rem lower case
Remark: also a comment
:: double colon comment
:label
IF EXIST x GOTO end
call run.bat %1 %10 %PATH%
set count=1.5
for %%f in (*.txt) do echo 3a
return
if not errorlevel 2 pause
	shift	:x

echo %~1 & Remove_me
ECHO._x
re
