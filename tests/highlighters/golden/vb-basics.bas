' Every kind of token
Attribute VB_Name = "Mod1"
Option Explicit

Public Function Area(ByVal w As Double) As Double
DIM s$, n%: REDIM x
s = "a""b" & """q""" & """"
If w <> h And w <= 1.5E3 Or h >= 1.5D3 Then n = &HFF
Rem note
d = #1/1/2000#: e = #If x
Area = w * h / 2 - 1 ^ 2 + (n) ' done
x=a=>b;{.},1e+5:!?@[\]`|~ "open
	End Function
Call _x1(9x, x86)
