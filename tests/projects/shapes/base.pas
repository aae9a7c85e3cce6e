unit Base;

{$mode objfpc}

interface

const
  Scale = 1;
  Origin = 0;

type
  TPoint = record
    X, Y: Integer;
  end;

function MakePoint(AX, AY: Integer): TPoint;

implementation

function MakePoint(AX, AY: Integer): TPoint;
begin
  Result.X := AX;
  Result.Y := AY;
end;

end.
