unit Unit1;
interface
{ no { nesting } Seen := 1;
{$I part}
const
  Ünïcode = 'ä';
  Lines = '''
    first line
    it's here
    ''';
  On = 1; Self = 2; Operator = 3;
implementation
end.
