program P;
{$I SUB.INC}
begin
  $INCLUDE(SUB.INC)
  X := 1
end.
