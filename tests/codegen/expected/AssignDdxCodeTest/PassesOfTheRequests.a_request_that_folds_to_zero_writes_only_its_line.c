/* Stores a constant zero derivative, so no temporaries are needed. */
x__ddx___da = 0;
