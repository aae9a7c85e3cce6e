program P;
{$I part.inc}
begin
	café := (1;
end;
end.
{$I none.inc}
