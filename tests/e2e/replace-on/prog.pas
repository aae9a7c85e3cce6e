program P;
begin
  X := 1
end.
