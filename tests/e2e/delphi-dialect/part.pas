const FromPas = 1;
