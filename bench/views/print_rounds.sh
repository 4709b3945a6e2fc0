# The rounds of the print benchmarks, sourced after print_support.sh with $old, $new and $rounds
# set: two builds of the program alternated in one run (old, new, old, new, ...), each started
# afresh to its sky, each mode's page printed and measured, with the medians at the end.

results="$scratch/results"
: >"$results"

# Runs the rounds; the function named is called with each mode and leaves that print's numbers in
# $line (not in a subshell, so that its failure ends the run).
run_alternated() {
  for round in $(seq "$rounds"); do
    for build in old new; do
      program=$([ "$build" = old ] && echo "$old" || echo "$new")
      rm -rf "$scratch/config" "$scratch/data" && mkdir -p "$scratch/config" "$scratch/data"
      start_sky "$setup"
      for mode in horizontal geocentric heliocentric; do
        "$1" "$mode"
        echo "$round $build $mode $line" | tee -a "$results"
      done
      started=$(now_ms)
      close_window "$main"
      wait_program_end "$started" 60
    done
  done
}

# The medians of each mode and build over the rounds, of the fields from the fourth on; the heading
# names them.
print_medians() {
  echo "medians over $rounds rounds: mode build, $1"
  local fields
  fields=$(awk 'NR == 1 { print NF }' "$results")
  for mode in horizontal geocentric heliocentric; do
    for build in old new; do
      rows=$(awk -v m="$mode" -v b="$build" '$2 == b && $3 == m' "$results")
      echo "$mode $build $(for f in $(seq 4 "$fields"); do
        echo "$rows" | cut -d' ' -f"$f" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
      done | tr '\n' ' ')"
    done
  done
}
