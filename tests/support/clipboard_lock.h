#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// The X clipboard is shared by every test process on the same server, and ctest runs tests
// in parallel: a test that writes and reads the clipboard holds this lock while it does.
class ClipboardLock {
  public:
    ClipboardLock() : fd_(::open("/tmp/kaln3d-tests-clipboard.lock", O_CREAT | O_RDWR, 0666)) {
        if (fd_ >= 0)
            ::flock(fd_, LOCK_EX);
    }
    ~ClipboardLock() {
        if (fd_ >= 0) {
            ::flock(fd_, LOCK_UN);
            ::close(fd_);
        }
    }
    ClipboardLock(const ClipboardLock&) = delete;
    ClipboardLock& operator=(const ClipboardLock&) = delete;

  private:
    int fd_;
};
