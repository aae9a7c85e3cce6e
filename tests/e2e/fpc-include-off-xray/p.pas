program P;
{$I x.inc}
begin
  X := 1;
end.
