program Faults;
{$I faults.inc}
begin
  repeat
    X := (1;
  end;
  until X;
  until X;
  Y := [2;
end;
end.
end;
