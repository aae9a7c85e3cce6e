program P;
{$I sub\X.INC}
{$I /nonexistent/abs.inc}
begin
end.
