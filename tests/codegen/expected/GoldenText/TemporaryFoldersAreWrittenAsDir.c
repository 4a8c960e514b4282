/* A text line: a path under @DIR@, then a line number. */
@DIR@/a.va [line 7]
