unit classes;
{$mode objfpc}
interface
type
  TFwd = class;
  EError = class(Exception);
  TMeta = class of TBase;
  TNotify = procedure(Sender: TObject) of object;
  JLObject = class external 'java.lang' name 'Object';
  NSView = objcclass external;
  IFwd = interface;
  TBase = class(TObject)
  private
    FCount: Integer;
  public
    class function Make: TBase;
    class var Instances: Integer;
    property Count: Integer read FCount write FCount;
  end;
  TMember = class
    constructor Create;
  end;
  TSealed = class sealed(TBase) end;
  IThing = interface(IUnknown)
    ['{00000000-0000-0000-0000-000000000000}']
    procedure Act;
  end;
  generic TList<T: class> = class
    Items: array of T;
  end;
  generic TPair<K: record; V: class, constructor>=class
    Key: K;
  end;
  TBaseHelper = class helper for TBase
    procedure Show;
  end;
  TIntHelper = type helper for Integer
    function Twice: Integer;
  end;
implementation
class function TBase.Make: TBase;
begin
  Result := TBase.Create;
end;
constructor TMember.Create;
begin
  inherited Create;
end;
end.
