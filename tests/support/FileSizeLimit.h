#pragma once
// While it lives, no file of this process can grow past `bytes` (the file-size limit of the
// process, which holds for every user, root included): a write beyond it fails the way a full
// disk fails it. Reads are not affected.
#include <sys/resource.h>

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};
