program p;
begin
end.
