; strings.asm - small string routines for a 16/32-bit runtime
; assemble with: tasm /ml strings.asm

        .386
        .model flat, stdcall
        option casemap:none

        public  StrLen, StrCopy, StrUpper, MemFill

CR      equ     0Dh
LF      equ     0Ah
MAXLEN  equ     0FFFFh

        .data
banner  db      "String runtime 1.2", CR, LF, 0
hexdig  db      "0123456789ABCDEF"
mask    dd      0FFFF0000h, 00FFh, 1010b
table   dw      10 dup (0)
pi      dq      3.14159

        .code

;-----------------------------------------------------------------------------
; StrLen: eax <- length of the zero-terminated string at [esp+4]
;-----------------------------------------------------------------------------
StrLen  proc
        push    edi
        mov     edi, [esp+8]
        xor     eax, eax
        mov     ecx, MAXLEN
        cld
        repne   scasb
        jne     @@none
        mov     eax, MAXLEN - 1
        sub     eax, ecx
        pop     edi
        ret     4
@@none: or      eax, -1         # not found
        pop     edi
        ret     4
StrLen  endp

; StrCopy(dest, src): copies bytes up to and including the zero
StrCopy proc
        push    esi
        push    edi
        mov     edi, [esp+12]
        mov     esi, [esp+16]
@@next: lodsb
        stosb
        test    al, al
        jnz     @@next
        pop     edi
        pop     esi
        ret     8
StrCopy endp

; StrUpper: converts 'a'..'z' in place
StrUpper proc
        mov     edx, [esp+4]
@@loop: mov     al, [edx]
        test    al, al
        jz      @@done
        cmp     al, 'a'
        jb      @@skip
        cmp     al, 'z'
        ja      @@skip
        sub     al, 'a' - 'A'
        mov     [edx], al
@@skip: inc     edx
        jmp     short @@loop
@@done: ret     4
StrUpper endp

// MemFill(dest, value, count) with MMX when the count allows
MemFill proc
        mov     edi, [esp+4]
        movzx   eax, byte ptr [esp+8]
        mov     ecx, [esp+12]
        imul    eax, 01010101h
        movd    mm0, eax
        punpckldq mm0, mm0
        shr     ecx, 3
        jecxz   @@tail
@@wide: movq    [edi], mm0
        add     edi, 8
        loop    @@wide
        emms
@@tail: mov     ecx, [esp+12]
        and     ecx, 7
        rep     stosb
        ret     12
MemFill endp

; x87: st0 <- sqrt(a*a + b*b)
Hypot   proc    a:QWORD, b:QWORD
        fld     a
        fmul    st, st(0)
        fld     b
        fmul    st, st(0)
        faddp   st(1), st
        fsqrt
        fwait
        ret
Hypot   endp

        end
