program Statements;
var
  Total: Integer;
procedure Work(Count: Integer);
begin
  try
    try
      Total := Count;
    finally
      Total := Total + 1;
    end;
  except
    on E: EConvertError do
      Total := 0;
    on Exception do
      raise;
  end;
  repeat
    Dec(Count);
  until Count = 0;
  case Count of
    0: Total := 1;
    1, 2: begin Total := 2 end;
  else
    Total := 3;
  end;
  for var I := 1 to 3 do
    Total := Total + I;
  var Limit: Integer := 10;
  Again: Total := Limit;
end;
procedure Fast; assembler;
asm
  jmp @End
  mov eax, [ebx]
@End:
end;
begin
  Work(3);
end.
