program Beside;
type
  TPoint = record
    X, Y: Integer;
  end;
begin
end.
