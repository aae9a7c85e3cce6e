unit Lib.Helpers;

{$mode objfpc}

interface

{$I ../common.inc}

function Twice(N: Integer): Integer;

implementation

function Twice(N: Integer): Integer;
begin
  Result := N * Version;
end;

end.
