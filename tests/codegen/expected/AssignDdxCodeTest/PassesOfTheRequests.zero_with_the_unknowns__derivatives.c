/* Zeroes both a derivative and its one stored partial. */
x__ddx___da_d_dep_0 = 0;
x__ddx___da = 0;
