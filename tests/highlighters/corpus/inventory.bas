Attribute VB_Name = "modInventory"
' Stock keeping for the shop front: loads the item file, prices orders,
' and writes the nightly report.
Option Explicit

Private Const MAX_ITEMS As Integer = 500
Private Const REPORT_FILE As String = "C:\Shop\report.txt"

Public Type StockItem
    Code As String * 8
    Name As String
    Price As Currency
    OnHand As Long
    LastSold As Date
End Type

Private mItems(1 To MAX_ITEMS) As StockItem
Private mCount As Integer
Dim gTaxRate#, gBusy%

Public Function LoadItems(ByVal FileName As String) As Boolean
    Dim hFile As Integer, sLine As String
    Dim parts() As String

    On Error GoTo Failed
    hFile = FreeFile
    Open FileName For Input As #hFile
    mCount = 0
    Do While Not EOF(hFile) And mCount < MAX_ITEMS
        Line Input #hFile, sLine
        If Len(Trim$(sLine)) > 0 And Left$(sLine, 1) <> ";" Then
            parts = Split(sLine, vbTab)
            mCount = mCount + 1
            With mItems(mCount)
                .Code = parts(0)
                .Name = parts(1)
                .Price = CCur(Val(parts(2)))
                .OnHand = CLng(parts(3))
                .LastSold = #1/1/1990#
            End With
        End If
    Loop
    Close #hFile
    LoadItems = True
    Exit Function

Failed:
    MsgBox "Could not read """ & FileName & """: " & Err.Description, vbExclamation
    LoadItems = False
End Function

Public Function OrderTotal(Codes() As String, Quantities() As Long) As Currency
    Dim i As Integer, j As Integer
    Dim total As Currency
    For i = LBound(Codes) To UBound(Codes)
        For j = 1 To mCount
            If StrComp(mItems(j).Code, Codes(i), vbTextCompare) = 0 Then
                total = total + mItems(j).Price * Quantities(i)
                Exit For
            End If
        Next j
    Next i
    ' Round half up to the cent; tax is 7.5E-2 unless set otherwise.
    If gTaxRate = 0 Then gTaxRate = 0.075
    OrderTotal = Int((total * (1 + gTaxRate)) * 100 + 0.5) / 100
End Function

Public Sub WriteReport()
    Dim hFile As Integer, i As Integer
    Dim stamp As String
    stamp = Format$(Now, "yyyy-mm-dd hh:nn")
    hFile = FreeFile
    Open REPORT_FILE For Output As #hFile
    Print #hFile, "Stock report "; stamp
    Print #hFile, String$(40, "-")
    For i = 1 To mCount
        Select Case mItems(i).OnHand
            Case Is <= 0
                Print #hFile, mItems(i).Code; Tab(12); "SOLD OUT"
            Case 1 To 5
                Print #hFile, mItems(i).Code; Tab(12); "low ("; mItems(i).OnHand; ")"
            Case Else
                Print #hFile, mItems(i).Code; Tab(12); mItems(i).OnHand
        End Select
    Next
    Close #hFile
End Sub

Private Function HexCode(ByVal n As Long) As String
    HexCode = Right$("0000" & Hex$(n And &HFFFF&), 4)
End Function

Public Property Get ItemCount() As Integer
    ItemCount = mCount
End Property

Public Sub ClearAll()
    ReDim mItems(1 To MAX_ITEMS)
    mCount = 0: gBusy = False
    Rem nothing else to reset
End Sub
