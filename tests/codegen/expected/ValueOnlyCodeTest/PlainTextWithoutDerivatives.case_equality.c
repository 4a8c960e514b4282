/* Yields 1 when the integer equals 1, otherwise 0, without a derivative. */
pre-code:
old;
value: (_IV[_id8]==1)
derivatives: 
