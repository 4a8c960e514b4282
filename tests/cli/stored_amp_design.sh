# Sourced by the cases over the stored design of module amp (stored_amp_design.sql: compiled C
# text, flags to match). A case files that design into the work database of its run and then
# edits it into its own variant, one statement at a time; every edit must change exactly one
# row, so that a case whose edit no longer finds its text fails instead of checking the
# unedited design.
amp_work_db=.ams_work/2.91.101/work.db

store_amp_design() {
  sqlite3 "$amp_work_db" < "$VLXC_FIXTURES_DIR/stored_amp_design.sql"
}

edit_amp_design() {
  local changed
  changed=$(sqlite3 "$amp_work_db" "$1; select changes();") || return 1
  if [ "$changed" != 1 ]; then
    echo "the edit of the stored design changed ${changed:-no} rows: $1" >&2
    return 1
  fi
}

# The module amp as stored without compiled C text.
drop_amp_code() {
  edit_amp_design "update modules set analog_code = NULL,
                     structure = replace(structure, 'flags 3 0 0 1 0 0 ', 'flags 3 0 0 0 0 0 ')
                   where id = 7 and analog_code is not null
                     and instr(structure, 'flags 3 0 0 1 0 0 ') > 0"
}

# Replaces the piece in the named column of the one row that the condition selects.
replace_in_amp_design() {
  local table=$1 column=$2 condition=$3 old=$4 new=$5
  edit_amp_design "update $table set $column = replace($column, '$old', '$new')
                   where $condition and instr($column, '$old') > 0"
}
