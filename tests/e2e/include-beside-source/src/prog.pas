program P;
{$I foo.inc}
(*$I bar.inc*)
begin
  Shown := Value
end.
