; x86 sample: every kind of token
        .model small
MOV EAX, 0FFh ; load
mov al, 'a'
label:  push    [ebx+4]
	fld1 f2xm1 FLD1 fldz_ fld12
        db "Hello, ""world""", 0
        db """quoted", "open
// note
# note
        mov ax, 1010b / 2 ;x
        add cx, 12q + 1.5e
x <= y <> z >= w < v > u
&()*+-.:=^{}'><
a/b
!$%?@\`|~,[]
rep movsb

	JMP	_start	; tab
