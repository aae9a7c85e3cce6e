program Colours;
type
  TColour = (Red, Green, Blue);
const
  Default: TColour = Green;
var
  Chosen: TColour;
begin
  Chosen := Default;
end.
