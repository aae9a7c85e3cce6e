program P;
{$I first.inc}
{$I second.inc}
{$I third.inc}
begin
end.
