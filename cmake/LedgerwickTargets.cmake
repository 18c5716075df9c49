# Target helpers: every library, program and test of the project goes through these,
# so warnings, sanitizers and the test environment are set in one place.

function(lw_apply_defaults target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
    if(ENABLE_ASAN)
        target_compile_options(${target} PRIVATE -fsanitize=address -fno-omit-frame-pointer)
        target_link_options(${target} PRIVATE -fsanitize=address)
    endif()
    if(ENABLE_UBSAN)
        target_compile_options(${target} PRIVATE -fsanitize=undefined -fno-sanitize-recover=undefined)
        target_link_options(${target} PRIVATE -fsanitize=undefined)
    endif()
endfunction()

# lw_add_library(<name> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# One static library per source folder; its folder's parent (src/) is the include root,
# so code includes "platform/DispatchQueue.h", "store/Record.h" and so on.
function(lw_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    lw_apply_defaults(${name})
endfunction()

# add_unit_test(<name> SOURCES ... [DEPS ...] [ENV ...] [SHARDS n] [GUI] [NO_MAIN] [DESKTOP])
# A GoogleTest executable registered with CTest. The shared main starts a QCoreApplication
# (QApplication with GUI) so queues, timers and screens work, in a scratch home (config, data,
# runtime) made afresh for each run so nothing touches the user's files or outlives the run.
# Screens run under the offscreen platform; with DESKTOP the test needs a real desktop and runs
# on one of its own only (add_desktop_test). With SHARDS n the program's tests are dealt out to n
# CTest tests (<name>_1 ... <name>_n, GoogleTest's shards) that run side by side.
function(add_unit_test name)
    cmake_parse_arguments(ARG "GUI;NO_MAIN;DESKTOP" "SHARDS" "SOURCES;DEPS;ENV" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
    if(ARG_NO_MAIN)
        set(test_main "")
    elseif(ARG_GUI)
        set(test_main lw_test_main_gui)
    else()
        set(test_main lw_test_main)
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} ${test_main} lw_test_support GTest::gtest GTest::gmock)
    lw_apply_defaults(${name})
    if(ARG_DESKTOP)
        add_desktop_test(${name} COMMAND $<TARGET_FILE:${name}> ENV ${ARG_ENV})
        return()
    endif()
    if(NOT ARG_SHARDS)
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${ARG_ENV}"
            TIMEOUT 900)
        return()
    endif()
    foreach(shard RANGE 1 ${ARG_SHARDS})
        math(EXPR index "${shard} - 1")
        add_test(NAME ${name}_${shard} COMMAND ${name})
        set_tests_properties(${name}_${shard} PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index};${ARG_ENV}"
            TIMEOUT 900)
    endforeach()
endfunction()

# add_desktop_test(<name> COMMAND <program> [args...] [SCREEN WxH] [ENV ...])
# A test on a real desktop of its own: tools/desktop-session starts an X server (Xvfb, SCREEN
# 1600x1000 unless given), a window manager, a D-Bus session and an unlocked Secret Service keyring
# for this test alone, runs the program under Qt's xcb platform and ends them all with it. The
# test fails when an element of the desktop cannot start. Desktop tests carry the label "desktop"
# (`ctest -L desktop` runs them alone); the program finds LW_DESKTOP_SESSION set.
function(add_desktop_test name)
    cmake_parse_arguments(ARG "" "SCREEN" "COMMAND;ENV" ${ARGN})
    if(NOT ARG_SCREEN)
        set(ARG_SCREEN 1600x1000)
    endif()
    add_test(NAME ${name}
        COMMAND ${PROJECT_SOURCE_DIR}/tools/desktop-session --screen ${ARG_SCREEN} -- ${ARG_COMMAND})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=xcb;${ARG_ENV}"
        LABELS desktop
        TIMEOUT 900)
endfunction()

# add_refusal_test(<name> <check> <fixture folder> <expected line>)
# A check of the whole tree proven to refuse: run on a small fixture tree holding one fault, it
# must print the line that names that fault.
function(add_refusal_test name check fixture expected)
    add_test(NAME ${name} COMMAND ${check} ${fixture})
    set_tests_properties(${name} PROPERTIES PASS_REGULAR_EXPRESSION "${expected}")
endfunction()
