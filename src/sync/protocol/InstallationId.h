#pragma once
// The installation id that the User-Agent carries: made once per installation from two random
// 32-bit halves, written as a signed 64-bit decimal, and kept in the standard user defaults
// under "app_instance_id_v2".
#include <QString>

class InstallationId {
public:
    // The stored id, created and stored first when there is none.
    static QString current();
};
