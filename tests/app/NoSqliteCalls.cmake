# Fails when the program named by PROGRAM holds a call into SQLite. The widget program works on
# the shared file only: it must never open (or be able to open) the application's store.
#   cmake -DPROGRAM=path -P NoSqliteCalls.cmake
file(STRINGS "${PROGRAM}" calls REGEX "sqlite3_[a-z0-9_]+" LIMIT_COUNT 1)
if(calls)
    message(FATAL_ERROR "${PROGRAM} calls SQLite: ${calls}")
endif()
