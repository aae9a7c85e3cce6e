program App;

{$mode objfpc}

uses Missing, Base, Geometry, Vendor.Lib, Shapes;

var
  P: TPoint;
  Area: Real;

begin
  P := MakePoint(3, 4);
  Area := Scale * Dist(P, Origin);
  Vendor.Lib.Hello;
  Hello;
  Geometry.Describe(P);
  WriteLn(Area:0:2, ' ', Version);
end.
