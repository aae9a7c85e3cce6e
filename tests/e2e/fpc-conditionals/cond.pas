program Cond;
procedure A;
begin
{$IFDEF FIRST}
  if X then begin
{$ELSE}
  if Y then
    begin
      begin
{$ENDIF}
    Z := 1;
  end;
end;
{$IF defined(B)}
procedure B; begin end;
{$ELSEIF defined(C)}
procedure C; begin begin end;
{$ELSE}
procedure D; begin end; end;
{$IFEND}
{$ENDIF}
{$ELSE}
type T = packed {$ifdef OBJ} object {$else} record {$endif}
  F: Integer;
end;
begin
  A;
end.
