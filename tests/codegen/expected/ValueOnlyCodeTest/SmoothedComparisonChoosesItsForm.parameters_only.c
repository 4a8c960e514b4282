/* Compares a parameter, which does not follow the solution, so no smoothing is involved. */
pre-code:
old;
value: (_RP[_id8]>0.5)
derivatives: 
