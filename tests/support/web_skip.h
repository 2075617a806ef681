#pragma once

#include <gtest/gtest.h>

// The web build runs the core tests under Node. A test of what a browser has not (the
// desktop's saves to disk with their locks, links, groups and special files; an allocator
// that never hands a freed address out again) is skipped there, with its reason.
#ifdef __EMSCRIPTEN__
#define KALN_SKIP_ON_WEB(reason) GTEST_SKIP() << "not in the web build: " << (reason)
#else
#define KALN_SKIP_ON_WEB(reason) static_cast<void>(0)
#endif

// Saving to disk: the web module has no file system, and Node's, under which its tests run,
// has no file locks, named pipes, sockets or groups and links files otherwise.
inline constexpr const char* WEB_HAS_NO_DISK_SAVES =
    "the web module saves to bytes; Node's file system has no locks, special files or groups";
