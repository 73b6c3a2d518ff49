@echo off
rem Builds the release packages and copies them to the drop folder.
rem Usage: build-release.bat [target] [config]
setlocal enabledelayedexpansion

set TARGET=%1
set CONFIG=%2
if "%TARGET%"=="" set TARGET=all
if "%CONFIG%"=="" set CONFIG=Release

:: Locate the tool chain
if not exist "%ProgramFiles%\Tools\make.exe" goto notools
set PATH=%ProgramFiles%\Tools;%PATH%

echo Building %TARGET% (%CONFIG%)...
call :clean
make -f makefile.mak TARGET=%TARGET% CONFIG=%CONFIG% > build.log 2>&1
if errorlevel 1 goto failed

for %%f in (out\*.exe out\*.dll) do (
    echo Copying %%~nxf
    copy /y "%%f" "\\server\drop\%CONFIG%\" > nul
)

shift
if not "%1"=="" goto :eof
echo Version 2.10.3 built on %DATE% at %TIME%
pause
goto end

:clean
del /q out\*.obj 2> nul
rmdir /s /q tmp
exit /b 0

:notools
echo The build tools are missing. Install them first.
goto end

:failed
type build.log
echo Build failed with errorlevel %ERRORLEVEL%
REMARK: keep the log for the report

:end
endlocal
