unit Prog;
interface
{$I local.inc}
{$INCLUDE cwd.inc}
(*$I search*)
(*$INCLUDE 'sub dir/spaced.inc'*)
{$I *.inc}
{$i NESTED.INC}
{$I %DATE%} {$I+} {$I-}
{$I missing.inc}
{$I local.inc}
implementation
end.
