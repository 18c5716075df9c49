#pragma once
// Creates the private runtime directory CTest points XDG_RUNTIME_DIR at, with the
// mode Qt insists on, so local sockets and lock files work inside tests.
void prepareTestEnvironment();
