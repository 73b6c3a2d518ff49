; Installer script sample
[Setup]
AppName=My Program
AppVersion=1.5
Compression=lzma2; trailing ; more
 [Indented]

[Files
[Files]
Source: "MyProg.exe"; DestDir: "{app}"; Flags: ignoreversion
Source: "a""b"; Flags: restartreplace uninsneveruninstall
[Registry]
Root: HKLM; Subkey: "Software\My"; ValueType: string; Flags: uninsdeletekey
Root: hklm; Filename: {app}\x; Check: IsAdmin(2, 30) # ok
"""x"; "open
{unterminated constant
BackColor7 appname KEY _x 42abc	tab
Flags=x; Other
[Run] ; after
  ; not one
Tasks: a=b;c
