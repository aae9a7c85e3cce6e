unit records;
interface
type
  TShape = packed record
    Name: string;
    case Kind: Byte of
      0: (Radius: Double);
      1: (Width, Height: Double;
          Corner: record X, Y: Integer end);
  end;
  TFlags = bitpacked record
    A, B: Boolean;
  end;
  TArr = array of record Value: Integer end;
  TPoint = record
    X, Y: Integer;
    class operator +(const A, B: TPoint): TPoint;
  end;
  TPointHelper = record helper for TPoint
    function Length: Double;
  end;
implementation
initialization
  Shapes := nil;
finalization
  Shapes := nil;
end.
