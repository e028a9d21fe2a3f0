// Wakes the window's wait for events when a stop signal arrives. A signal handler may do
// nothing SDL offers (pushing an event is not async-signal-safe), so the handler writes to
// a pipe, and a small thread here, asleep in poll on that pipe, pushes an SDL event for it:
// the wait sleeps without a timeout and still wakes at once.
#pragma once

#include <atomic>
#include <cstdint>

struct SDL_Thread;

namespace wb {

class SignalWaker {
 public:
  // Starts the thread on wakeFd (a descriptor that becomes readable when a signal arrives);
  // Running() is false when it could not start or has stopped (after one last event), and
  // then the wait must look at the signals in steps.
  explicit SignalWaker(int wakeFd);
  ~SignalWaker();
  SignalWaker(const SignalWaker&) = delete;
  SignalWaker& operator=(const SignalWaker&) = delete;

  bool Running() const { return running_; }
  // The type of the events the thread pushes.

 private:
  static int Run(void* waker);
  // Reads the wake descriptor empty.
  void Drain() const;
  void PushWakeEvent() const;
  // The thread can no longer watch the descriptor: the wait is woken to take up its steps.
  int GiveUp();

  int wakeFd_;
  int stopFds_[2] = {-1, -1};  // written to end the thread
  uint32_t eventType_ = 0;
  SDL_Thread* thread_ = nullptr;
  std::atomic<bool> running_ = false;
};

}  // namespace wb
