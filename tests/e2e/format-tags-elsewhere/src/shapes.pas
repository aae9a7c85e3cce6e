unit Shapes;
interface
type
  TShape = class
    {$I inc/fields.inc}
    function Area: Integer;
  end;
implementation
function TShape.Area: Integer;
begin
  Result := FSide * FSide;
end;
end.
