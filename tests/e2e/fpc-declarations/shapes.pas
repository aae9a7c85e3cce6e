unit Shapes;
{$mode objfpc}
interface
uses Classes;
type
  TKind = (skCircle, skSquare = 4);
  generic TBox<T> = record
    Value: T;
  end;
  TShape = class(TObject)
  private
    FKind: TKind;
    FSize: Integer;
  public
    constructor Create(AKind: TKind);
    function Area(Scale: Integer): Integer; virtual;
    property Kind: TKind read FKind;
  end;
  TPoint = record
    case Polar: Boolean of
      False: (X, Y: Integer);
      True: (R: Integer);
  end;
const
  Origin: TPoint = (Polar: False; X: 0; Y: 0);
  Limit = 100;
var
  Count: Integer;
procedure Reset(var Total; const Name: string);
implementation
label Done;
constructor TShape.Create(AKind: TKind);
begin
  FKind := AKind;
  FSize := Limit;
end;
function TShape.Area(Scale: Integer): Integer;
var
  I: Integer;
begin
  Result := 0;
  for I := 1 to Scale do Result := Result + FSize;
  try
    Inc(Count);
  except
    on E: Exception do Result := -1;
  end;
end;
procedure Reset(var Total; const Name: string);
begin
  Count := 0;
end;
end.
