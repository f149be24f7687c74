# Sourced by the sanitized test and fuzz scripts: every sanitizer finding
# stops the program with a report (and a non-zero status).
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
