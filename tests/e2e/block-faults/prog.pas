program P;
procedure Q(A: Integer; B: Integer);
begin
  Write((A);
  Write(B))
end;
end;
begin
end.
