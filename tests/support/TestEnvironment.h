#pragma once
// The places a test program keeps its files, made fresh for each run: a scratch home with its
// config, data, cache and runtime folders, pointed at by HOME and the XDG variables before
// anything reads a setting, and removed when the run ends. So no run sees what an earlier one
// left behind, whether CTest started it or a person ran the program by hand, and nothing lands in
// the user's own folders. A test that starts its own program again (a child that crashes, a
// second process on the same store) shares the run's home with it: the child finds the home
// named in LW_TEST_HOME and keeps it.
#include <QTemporaryDir>

#include <memory>

class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    // The variable that hands the run's home to the test programs it starts.
    static constexpr const char* homeVariable = "LW_TEST_HOME";

private:
    // None in a child that shares its parent's home.
    std::unique_ptr<QTemporaryDir> home_;
};
