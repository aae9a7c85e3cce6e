unit Shapes;
interface
type
  TShape = class
    FSide: Integer;
    function Area: Integer;
  end;
implementation
function TShape.Area: Integer;
begin
  Result := FSide * FSide;
end;
end.
