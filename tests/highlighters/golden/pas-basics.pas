unit Demo; // units
{$R *.res} { open
brace } (* paren

still *) uses SysUtils;
type TFoo = class(TObject)
  property Count: Integer read FCount
    write SetCount implements IFoo; read
  procedure Run; overload; reintroduce;
end;
const S = 'It''s' + #13#10 + ''''; X = $1F; R = 1..10;
F = 1.5e-3 / 2; Open = 'abc
procedure Asm1; assembler;
asm
	mov eax, $FF; if { note
  } push (* x
  *) @@L: ret // done
end;
BEGIN Begin1 _x end_ (.a.) p^ := @Q <> b <= c >= d | é
(**) {} (*)
