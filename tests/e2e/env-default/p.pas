program P;
// in TURBO a block fault: try ... end
begin
  try
  except
  end;
end.
