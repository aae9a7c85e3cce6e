program Tokens;
const
  Dec = 123;  Real1 = 1.5;  Real2 = 1.5E-3;  Real3 = 2E10;  Range = 1..10;
  Hex = $1F;  Oct = &17;  Bin = %1010;  Big = 1_000;
  Text = 'it''s';  Codes = #13#$0D'a'#10;  Quoted = "odd";
  &begin = 1;  &End = 2;
  is_class_or_interface_or_object = 1;
  is_class_or_interface_or_dispinterface = 2;
  ÄName = 3;
begin
  Writeln('unclosed string
  , Dec);
end.
