// What the executable and the window module (the SDL display, a shared library loaded only
// when a window opens) agree on: one table of C functions, looked up by name. Nothing else
// crosses between them; in particular no exception does, since the module has a C++ runtime
// of its own. The surface passed to present is the executable's, read in place: both sides
// come from the same build, which the version checks.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// Raised whenever the table or a structure in it changes.
inline constexpr uint32_t kWindowApiVersion = 2;

// What the module may ask the executable about the stop signals.
struct WbWindowHost {
  // Nonzero when SIGTERM or SIGHUP arrived: a wait for a key gives up and returns 0.
  int (*stopPending)();
  // Nonzero once for each SIGINT not taken yet: the window turns it into Esc.
  int (*takeInterrupt)();
  // A file descriptor that becomes readable when one of those signals arrives, or -1: the
  // window sleeps in its wait for events until then (it reads the descriptor empty), instead
  // of waking to look at the signals.
  int (*stopSignalWakeFd)();
};

struct WbWindowOptions {
  // Accept SDL's "offscreen" and "dummy" drivers, which show nothing (for tests without a
  // display).
  int allowInvisibleDriver;
};

struct WbWindow;

// What the mouse did at a point of the surface: kind 0 a click, 1 a double click, 2 a turn of
// the wheel by notches (positive away from the user).
struct WbPointerEvent {
  uint8_t kind;
  int16_t x;
  int16_t y;
  int16_t notches;
};

// For tests: what the window did.
struct WbWindowCounters {
  uint64_t framesPresented;  // frames converted, uploaded and presented
  uint64_t repaints;         // the frame presented again, unchanged, after the window lost it
  uint64_t wakeUps;          // returns from the wait for an event
};

struct WbWindowApi {
  uint32_t version;
  // A started window (hidden until the surface opens), or null with a reason in error (a
  // terminated text of at most errorSize bytes).
  WbWindow* (*open)(const WbWindowHost* host, const char* title, WbWindowOptions options,
                    char* error, std::size_t errorSize);
  void (*close)(WbWindow* window);
  int (*keyAvailable)(WbWindow* window);
  // A key, or 0 when a stop signal ended the wait; 0xFFFF when the mouse did something, which
  // lastPointer then tells (nonzero when it wrote the event).
  uint16_t (*waitKey)(WbWindow* window);
  int (*lastPointer)(WbWindow* window, WbPointerEvent* event);
  // surface is a const wb::Surface*; its record of changes is reset.
  void (*present)(WbWindow* window, const void* surface);
  void (*surfaceOpened)(WbWindow* window, int maxColor);
  // A title in code page 437, of length bytes.
  void (*setTitle)(WbWindow* window, const char* title, std::size_t length);

  // For tests: the frame shown (640x480x3 bytes of RGB written to rgb; 0 when it could not
  // be read), the window's title in UTF-8 (the length; at most size bytes written), its
  // size, full screen, and its counters.
  int (*readBackFrame)(WbWindow* window, uint8_t* rgb);
  std::size_t (*windowTitle)(WbWindow* window, char* utf8, std::size_t size);
  void (*windowSize)(WbWindow* window, int* width, int* height);
  int (*isFullScreen)(WbWindow* window);
  void (*counters)(WbWindow* window, WbWindowCounters* counters);
};

// The one symbol the module exports.
using WbWindowApiEntry = const WbWindowApi* (*)();
inline constexpr const char* kWindowApiEntryName = "wrenchbay_window_api";
}
