# The fuzz targets, each with the library it checks: fuzz/CMakeLists.txt builds them, the tests replay
# every input kept in fuzz/corpus/<target>, and scripts/fuzz runs them all by default.
set(KELVANE_FUZZ_TARGETS
    fuzz_object_database:kelvane_library
    fuzz_answer_file:kelvane_post
    fuzz_keyword_key:kelvane_library
    fuzz_engine_path:kelvane_run
    fuzz_command_line:kelvane_run
    fuzz_shell_quote:kelvane_batch
)
