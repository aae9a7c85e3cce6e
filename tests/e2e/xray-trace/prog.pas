program P;
var ABC, ACE: Integer;
begin
  ABC := ACE
end.
