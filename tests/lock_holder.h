#pragma once
// Another process holding the current directory's lock, as a drill or /C
// running there does: forked on construction, it takes the lock and says
// whether it got it, then holds it until Release (or the end of the scope).
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/files.h"

struct LockHolder {
  pid_t pid = -1;
  bool locked = false;  // the holder got the lock

  LockHolder() {
    if (pipe(ready_) != 0 || pipe(done_) != 0) return;
    pid = fork();
    if (pid == 0) {
      std::string ignored;
      char byte = LockCurrentDirectory(ignored) ? 'l' : 'n';
      if (write(ready_[1], &byte, 1) != 1 || read(done_[0], &byte, 1) < 0) _exit(1);
      _exit(0);
    }
    char byte = 0;
    locked = pid > 0 && read(ready_[0], &byte, 1) == 1 && byte == 'l';
  }
  ~LockHolder() { Release(); }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  // Lets the holder end, and waits for it: its lock goes with it.
  void Release() {
    if (pid > 0) {
      const char byte = 'x';
      [[maybe_unused]] const ssize_t written = write(done_[1], &byte, 1);
      waitpid(pid, nullptr, 0);
      pid = -1;
    }
    for (int* fd : {&ready_[0], &ready_[1], &done_[0], &done_[1]}) {
      if (*fd >= 0) close(*fd);
      *fd = -1;
    }
  }

 private:
  int ready_[2] = {-1, -1};
  int done_[2] = {-1, -1};
};
