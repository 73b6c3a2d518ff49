{ Ring buffer of log lines with a small assembler checksum.
  Kept as a realistic sample of a unit: sections, classes, properties,
  directives, nested comments of the other form and an asm block. }
unit LogRing;

{$IFDEF FPC}{$MODE DELPHI}{$ENDIF}
{$R-,Q-}

interface

uses
  SysUtils, Classes;

const
  DefaultCapacity = 256;
  Separator = #13#10;
  Mask = $00FF00FF;
  Greeting = 'Don''t panic';
  Empty = '';

type
  TLogLevel = (llDebug, llInfo, llWarning, llError);
  TLogLevels = set of TLogLevel;

  ELogRing = class(Exception);

  TLogRing = class(TObject)
  private
    FLines: array of string;
    FHead, FCount: Integer;
    FLevels: TLogLevels;
    function GetLine(Index: Integer): string;
    procedure SetCapacity(Value: Integer);
    function GetCapacity: Integer;
  protected
    procedure Overflow; virtual; abstract;
  public
    constructor Create(ACapacity: Integer = DefaultCapacity); overload;
    constructor Create; reintroduce; overload;
    destructor Destroy; override;
    procedure Add(const S: string; Level: TLogLevel = llInfo);
    function Checksum: Cardinal;
    property Lines[Index: Integer]: string read GetLine; default;
    property Count: Integer read FCount;
    property Capacity: Integer read GetCapacity write SetCapacity
      stored False;
    property Levels: TLogLevels read FLevels write FLevels
      default [llInfo..llError];
  end;

implementation

(* The ring never shrinks below one line:
   a zero capacity would make every Add an overflow. *)

constructor TLogRing.Create(ACapacity: Integer);
begin
  inherited Create;
  if ACapacity < 1 then
    raise ELogRing.CreateFmt('Bad capacity %d', [ACapacity]);
  SetLength(FLines, ACapacity);
  FLevels := [llInfo..llError];
end;

constructor TLogRing.Create;
begin
  Create(DefaultCapacity);
end;

destructor TLogRing.Destroy;
begin
  FLines := nil;
  inherited;
end;

function TLogRing.GetCapacity: Integer;
begin
  Result := Length(FLines);
end;

procedure TLogRing.SetCapacity(Value: Integer);
var
  I: Integer;
  Old: array of string;
begin
  if Value = Length(FLines) then Exit;
  Old := Copy(FLines);
  SetLength(FLines, Value);
  for I := 0 to FCount - 1 do
    if I < Value then
      FLines[I] := Old[(FHead + I) mod Length(Old)];
  FHead := 0;
  if FCount > Value then FCount := Value;
end;

function TLogRing.GetLine(Index: Integer): string;
begin
  if (Index < 0) or (Index >= FCount) then
    raise ELogRing.Create('Index out of range');
  Result := FLines[(FHead + Index) mod Length(FLines)];
end;

procedure TLogRing.Add(const S: string; Level: TLogLevel);
begin
  if not (Level in FLevels) then Exit;
  if FCount = Length(FLines) then
  begin
    Overflow;
    FHead := (FHead + 1) mod Length(FLines);
    Dec(FCount);
  end;
  FLines[(FHead + FCount) mod Length(FLines)] := S;
  Inc(FCount);
end;

function RotateLeft(Value: Cardinal; Bits: Byte): Cardinal; assembler;
asm
        MOV     ECX, EDX   { count in CL }
        ROL     EAX, CL    (* result stays
                              in EAX *)
@@Done: // nothing else to do
end;

function TLogRing.Checksum: Cardinal;
var
  I, J: Integer;
  P: PChar;
begin
  Result := 0;
  for I := 0 to FCount - 1 do
  begin
    P := PChar(GetLine(I));
    for J := 1 to Length(GetLine(I)) do
    begin
      Result := RotateLeft(Result, 5) xor Ord(P^);
      Inc(P);
    end;
  end;
  Result := Result and Mask;
end;

initialization
  Assert(SizeOf(Cardinal) = 4, 'Cardinal must be 32 bits');
finalization
end.
