' VBScript sample
Option Explicit
Dim fso: Set fso = CreateObject("S.F")
Rem note $ here
ReDim arr(2): BYREF byval Property
If a <> "x""y" Then MsgBox #1/2/3# ' c
x=1.5E3>=y@"open

End Sub
