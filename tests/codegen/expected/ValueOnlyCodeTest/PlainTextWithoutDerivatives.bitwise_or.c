/* Sets bit 1 of the integer, so 5 becomes 7; no derivative is listed. */
pre-code:
old;
value: (_IV[_id8] | 2)
derivatives: 
