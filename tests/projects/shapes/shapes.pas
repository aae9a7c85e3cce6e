unit Shapes;

interface

uses Geometry;

procedure Hello;

implementation

procedure Hello;
begin
  Describe(MakePoint(1, 2));
end;

end.
