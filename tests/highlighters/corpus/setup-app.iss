; Script for the Vellum Demo installer.
; Builds a single setup program from the release folder.

[Setup]
AppName=Vellum Demo
AppVerName=Vellum Demo 2.4
AppPublisher=Example Software
AppPublisherURL=https://example.org/
AppSupportURL=https://example.org/support
AppUpdatesURL=https://example.org/updates
DefaultDirName={pf}\Vellum Demo
DefaultGroupName=Vellum Demo
AllowNoIcons=yes
LicenseFile=..\docs\license.txt
InfoBeforeFile=..\docs\readme.txt
OutputDir=..\dist
OutputBaseFilename=vellum-demo-setup
Compression=lzma
SolidCompression=yes
WizardStyle=modern
UninstallDisplayIcon={app}\VellumDemo.exe
PrivilegesRequired=admin
MinVersion=4.1,4.0

[Types]
Name: "full"; Description: "Full installation"
Name: "compact"; Description: "Compact installation"
Name: "custom"; Description: "Custom installation"; Flags: iscustom

[Components]
Name: "program"; Description: "Program Files"; Types: full compact custom; Flags: fixed
Name: "help"; Description: "Help File"; Types: full
Name: "samples"; Description: "Sample scripts"; Types: full

[Tasks]
Name: desktopicon; Description: "Create a &desktop icon"; GroupDescription: "Additional icons:"; Flags: unchecked
Name: quicklaunchicon; Description: "Create a &Quick Launch icon"; GroupDescription: "Additional icons:"; Flags: unchecked

[Files]
Source: "..\release\VellumDemo.exe"; DestDir: "{app}"; Flags: ignoreversion; Components: program
Source: "..\release\vellum.dll"; DestDir: "{sys}"; Flags: sharedfile regserver restartreplace uninsneveruninstall
Source: "..\release\VellumDemo.chm"; DestDir: "{app}"; Components: help
Source: "..\docs\readme.txt"; DestDir: "{app}"; Flags: isreadme
Source: "..\samples\*"; DestDir: "{app}\samples"; Flags: recursesubdirs createallsubdirs; Components: samples
Source: "..\fonts\vellum.ttf"; DestDir: "{fonts}"; FontInstall: "Vellum Sans"; Flags: onlyifdoesntexist uninsneveruninstall

[Dirs]
Name: "{app}\logs"; Flags: uninsalwaysuninstall

[INI]
Filename: "{app}\demo.ini"; Section: "Options"; Key: "FirstRun"; String: "1"; Flags: uninsdeletesection

[Icons]
Name: "{group}\Vellum Demo"; Filename: "{app}\VellumDemo.exe"; WorkingDir: "{app}"
Name: "{group}\Uninstall Vellum Demo"; Filename: "{uninstallexe}"
Name: "{userdesktop}\Vellum Demo"; Filename: "{app}\VellumDemo.exe"; Tasks: desktopicon
Name: "{userappdata}\Microsoft\Internet Explorer\Quick Launch\Vellum Demo"; Filename: "{app}\VellumDemo.exe"; Tasks: quicklaunchicon

[Registry]
Root: HKCU; Subkey: "Software\Example"; Flags: uninsdeletekeyifempty
Root: HKCU; Subkey: "Software\Example\Vellum Demo"; Flags: uninsdeletekey
Root: HKCU; Subkey: "Software\Example\Vellum Demo\Settings"; ValueType: string; ValueName: "Path"; ValueData: "{app}"
Root: HKLM; Subkey: "Software\Example\Vellum Demo"; ValueType: dword; ValueName: "Installed"; ValueData: "1"; Flags: uninsdeletevalue
Root: HKCR; Subkey: ".vdm"; ValueType: string; ValueName: ""; ValueData: "VellumDemo.Document"; Flags: uninsdeletevalue
Root: HKCR; Subkey: "VellumDemo.Document\shell\open\command"; ValueType: string; ValueName: ""; ValueData: """{app}\VellumDemo.exe"" ""%1"""

[Run]
Filename: "{app}\VellumDemo.exe"; Parameters: "/firstrun"; Description: "Launch Vellum Demo"; Flags: nowait postinstall skipifsilent
Filename: "{app}\readme.txt"; Description: "View the README file"; Flags: postinstall shellexec skipifsilent unchecked

[UninstallDelete]
Type: files; Name: "{app}\demo.ini"
Type: filesandordirs; Name: "{app}\logs"

[Code]
function InitializeSetup(): Boolean;
begin
  Result := MsgBox('Install Vellum Demo?', mbConfirmation, MB_YESNO) = IDYES;
end;
