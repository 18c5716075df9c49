#pragma once
// Takes every link the application hands to the desktop (a browser, the mail program, another
// program's scheme) while it lives, keeps them for the test to read, and answers as the desktop
// would: opened, or, with `opens` false, that the system could not open it.
#include <QUrl>

#include <vector>

class DesktopUrlRecorder final {
public:
    DesktopUrlRecorder();
    ~DesktopUrlRecorder();
    DesktopUrlRecorder(const DesktopUrlRecorder&) = delete;
    DesktopUrlRecorder& operator=(const DesktopUrlRecorder&) = delete;

    std::vector<QUrl> received;
    bool opens = true;
};
