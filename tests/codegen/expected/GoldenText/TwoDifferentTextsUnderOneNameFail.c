/* Plain text made up of a single word, without code. */
once
