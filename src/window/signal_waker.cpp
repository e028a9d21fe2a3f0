/*
 * Turns bytes arriving on a descriptor into SDL events, from a thread asleep in poll; a pipe of
 * its own lets the destructor end that thread.
 */
#include "window/signal_waker.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace wb {

SignalWaker::SignalWaker(int wakeFd) : wakeFd_(wakeFd) {
  if (wakeFd_ < 0 || pipe2(stopFds_, O_CLOEXEC) != 0) return;
  eventType_ = SDL_RegisterEvents(1);
  if (eventType_ == static_cast<uint32_t>(-1)) return;
  // Set before the thread exists, so that an early GiveUp is not overwritten.
  running_ = true;
  thread_ = SDL_CreateThread(Run, "signal waker", this);
  if (!thread_) running_ = false;
}

SignalWaker::~SignalWaker() {
  if (thread_) {
    const char stop = 1;
    [[maybe_unused]] const ssize_t written = write(stopFds_[1], &stop, 1);
    // The thread polls stopFds_ until it ends, so the close must come after this.
    SDL_WaitThread(thread_, nullptr);
  }
  for (const int fd : stopFds_) {
    if (fd >= 0) close(fd);
  }
}

void SignalWaker::Drain() const {
  char bytes[64];
  // Needs a non-blocking descriptor: on a blocking one, the read after the last byte would hang.
  while (read(wakeFd_, bytes, sizeof bytes) > 0) {
  }
}

void SignalWaker::PushWakeEvent() const {
  SDL_Event event{};
  event.type = eventType_;
  SDL_PushEvent(&event);
}

int SignalWaker::GiveUp() {
  // Cleared before the push, so the woken wait already sees false.
  running_ = false;
  PushWakeEvent();
  return 1;
}

int SignalWaker::Run(void* raw) {
  auto& waker = *static_cast<SignalWaker*>(raw);
  pollfd watched[2] = {{waker.wakeFd_, POLLIN, 0}, {waker.stopFds_[0], POLLIN, 0}};
  for (;;) {
    if (poll(watched, 2, -1) < 0) {
      if (errno == EINTR) continue;  // a signal that arrived in this thread: its byte waits
      return waker.GiveUp();
    }
    if (watched[1].revents != 0) return 0;
    if (watched[0].revents & POLLIN) {
      // Drained first: a byte landing after this makes poll return again, so its wake is not lost.
      waker.Drain();
      waker.PushWakeEvent();
    } else if (watched[0].revents != 0) {
      return waker.GiveUp();  // the descriptor is gone
    }
  }
}

}  // namespace wb
