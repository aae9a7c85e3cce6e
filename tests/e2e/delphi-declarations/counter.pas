unit Counter;
interface
type
  TCounter = record
    Value: Integer;
    class operator Add(A, B: TCounter): TCounter;
    procedure Step(By: Integer);
  end;
  THelper = class helper for TObject
    function Describe: string;
  end;
implementation
class operator TCounter.Add(A, B: TCounter): TCounter;
begin
  Result.Value := A.Value + B.Value;
end;
procedure TCounter.Step(By: Integer);
begin
  var Next: Integer := Value + By;
  for var I := 1 to 2 do Value := Next;
end;
function THelper.Describe: string;
begin
  Result := ClassName;
end;
end.
