' Deletes log files older than a given number of days from a folder tree
' and mails a short summary. Usage: cscript cleanup.vbs <folder> [days]
Option Explicit

Dim fso, shell, root, maxAge, removed, freed
Set fso = CreateObject("Scripting.FileSystemObject")
Set shell = CreateObject("WScript.Shell")

If WScript.Arguments.Count < 1 Then
    WScript.Echo "Usage: cleanup.vbs <folder> [days]"
    WScript.Quit 1
End If

root = WScript.Arguments(0)
maxAge = 30
If WScript.Arguments.Count > 1 Then maxAge = CInt(WScript.Arguments(1))
removed = 0
freed = 0

Sub Sweep(ByVal folder)
    Dim f, sub1
    For Each f In folder.Files
        If LCase(fso.GetExtensionName(f.Name)) = "log" Then
            If DateDiff("d", f.DateLastModified, Now) > maxAge Then
                freed = freed + f.Size
                On Error Resume Next
                f.Delete True
                If Err.Number <> 0 Then
                    WScript.Echo "skipped " & f.Path & " (" & Err.Description & ")"
                    Err.Clear
                Else
                    removed = removed + 1
                End If
                On Error GoTo 0
            End If
        End If
    Next
    For Each sub1 In folder.SubFolders
        Sweep sub1
    Next
End Sub

Function Human(ByVal bytes)
    Dim units, i
    units = Array("B", "KB", "MB", "GB")
    i = 0
    Do While bytes >= 1024 And i < UBound(units)
        bytes = bytes / 1024
        i = i + 1
    Loop
    Human = FormatNumber(bytes, 1) & " " & units(i)
End Function

Class Summary
    Private lines_

    Private Sub Class_Initialize()
        lines_ = ""
    End Sub

    Public Sub Add(text)
        lines_ = lines_ & text & vbCrLf
    End Sub

    Public Property Get Text()
        Text = lines_
    End Property
End Class

If Not fso.FolderExists(root) Then
    WScript.Echo "No such folder: """ & root & """"
    WScript.Quit 2
End If

Sweep fso.GetFolder(root)

Dim report
Set report = New Summary
report.Add "Cleanup of " & root & " on " & FormatDateTime(Now, 2)
report.Add "Files removed: " & removed
report.Add "Space freed:   " & Human(freed)
Rem Cut-off date is informational only
report.Add "Older than:    " & DateAdd("d", -maxAge, Date) & " (#" & maxAge & " days#)"
WScript.Echo report.Text
shell.LogEvent 0, report.Text
