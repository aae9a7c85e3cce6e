program P;
$INCLUDE(incé.inc)
begin
  été := 1
end.
