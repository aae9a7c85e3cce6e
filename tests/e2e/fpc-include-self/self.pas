program Self;
{$I self.pas}
{$I SELF}
begin
end.
