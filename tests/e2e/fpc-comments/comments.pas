program Comments;
{ outer { inner } still a comment: Hidden }
(* outer (* inner *) still: Hidden *)
{ a brace (* does not open } Seen1 := 1;
// it's a line comment: Hidden
{$MODE DELPHI}
{ no { nesting } Seen2 := 2;
{$MODE OBJFPC}
{ nesting { again } Hidden }
{$MODESWITCH NESTEDCOMMENTS-}
{ off { again } Seen3 := 3;
{$modeswitch nestedcomments+}
{$I unclosed.inc}
begin
  Seen4 := 4; // it's
end.
