unit Geometry;

{$mode objfpc}

interface

uses Base;

const
  { shadows Base's Scale for every unit that names Geometry after Base }
  Scale = 2;

function Dist(const A: TPoint; B: Integer): Real;
procedure Describe(const A: TPoint);

implementation

uses Lib.Helpers;

{$I common.inc}

function Dist(const A: TPoint; B: Integer): Real;
begin
  Result := Sqrt(Sqr(A.X - B) + Sqr(A.Y - B)) * Twice(Version);
end;

procedure Describe(const A: TPoint);
begin
  WriteLn(A.X, ',', A.Y, ' ', Scale);
end;

end.
