unit Modules;

{$mode objfpc}

interface

type
  TModule = class
    Name: string;
  end;

var
  current_module: TModule;

procedure Enter(M: TModule);
procedure Leave;

implementation

{$I modules.inc}

procedure Enter(M: TModule);
begin
  current_module := M;
  Trace(current_module);
end;

procedure Leave;
begin
  if current_module <> nil then
    current_module := nil;
end;

end.
