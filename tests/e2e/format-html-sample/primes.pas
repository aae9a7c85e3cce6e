program Primes;
{ Lists the prime numbers below a limit with the sieve of Eratosthenes. }

{$I limits.inc}

type
  Sieve = array [2..Limit] of Boolean;

var
  Composite: Sieve;
  I, J, Count: Integer;

procedure Report(N: Integer);
begin
  Write(N:6);
  Count := Count + 1;
  if Count mod 10 = 0 then
    WriteLn
end;

begin
  Count := 0;
  for I := 2 to Limit do
    Composite[I] := False;
  for I := 2 to Limit do
    if not Composite[I] then
    begin
      Report(I);
      J := I * I;
      while J <= Limit do
      begin
        Composite[J] := True;
        J := J + I
      end
    end;
  WriteLn;
  (* the labels and the case statement are here to show their marks *)
  case Count of
    0: WriteLn('none');
    1: WriteLn('one')
  else
    WriteLn(Count, ' primes')
  end
end.
