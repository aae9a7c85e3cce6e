program Depth;
{$I d01.inc}
begin
end.
