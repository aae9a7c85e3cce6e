program Prog; // Grüße in UTF-8
{$I part.inc} Total := Count;
begin
  Total := 0; { a comment
  over lines }
  {$I part.inc}
  {$I missing.inc}
  Again: Total := Total + Limit;
  Total := (1;
end.
