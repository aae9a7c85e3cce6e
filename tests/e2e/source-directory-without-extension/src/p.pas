program P;
begin
end.
