// A guard for tests that put a named pipe where the game reads a file: if the
// game ever blocks opening it (waiting for a writer that never comes), the
// test goes on and fails on what the game read, instead of hanging. After a
// grace time it keeps opening the pipes for a moment, which frees a reader
// waiting in open; it never fires when the game does not wait.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class PipeWaitBreaker {
 public:
  explicit PipeWaitBreaker(std::vector<std::string> pipes) : pipes(std::move(pipes)), breaker([this] { run(); }) {}
  ~PipeWaitBreaker() {
    {
      std::lock_guard<std::mutex> hold(mutex);
      done = true;
    }
    doneChanged.notify_all();
    breaker.join();
  }
  PipeWaitBreaker(const PipeWaitBreaker&) = delete;
  PipeWaitBreaker& operator=(const PipeWaitBreaker&) = delete;

 private:
  void run() {
    std::unique_lock<std::mutex> lock(mutex);
    if (doneChanged.wait_for(lock, std::chrono::seconds(2), [this] { return done; })) return;
    while (!doneChanged.wait_for(lock, std::chrono::milliseconds(50), [this] { return done; }))
      for (const std::string& pipe : pipes) {
        // Read and write at once: never waits, and counts as the writer.
        const int fd = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
      }
  }
  const std::vector<std::string> pipes;
  std::mutex mutex;
  std::condition_variable doneChanged;
  bool done = false;
  std::thread breaker;
};
