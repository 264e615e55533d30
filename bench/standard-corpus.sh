# Sourced by the extraction benchmarks, with $root and $work set: makes the standard corpus of
# make_corpus.py (5000 files, 256 MB) in $work once, and its sorted list in $work/corpus.list.
make_corpus="${MAKE_CORPUS:-$root/../shared/bench/make_corpus.py}"
mkdir -p "$work"
if [ ! -f "$work/corpus.list" ]; then
  python3 "$make_corpus" "$work/corpus" --files 5000 --total-mb 256
  find "$work/corpus" -type f | sort > "$work/corpus.list"
fi
