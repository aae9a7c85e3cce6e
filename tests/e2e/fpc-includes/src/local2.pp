const FromPp = 5;
