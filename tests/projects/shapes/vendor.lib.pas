unit Vendor.Lib;

interface

procedure Hello;

implementation

procedure Hello;
begin
  WriteLn('hello');
end;

end.
