// The timing library's exports: a 16-bit sync time and a 32-bit tick count that a periodic 10 ms callback
// advances. The program loads the library by name and binds these by name; no memory crosses between them.
#pragma once

#include <cstdint>

extern "C" {
using SetSyncTimeFn = std::uint16_t (*)(std::uint16_t value);
using GetSyncTimeFn = std::uint16_t (*)();
using IncSyncTimeFn = void (*)(std::uint32_t timerId, std::uint32_t message, std::uintptr_t user,
                               std::uintptr_t reserved1, std::uintptr_t reserved2);
using DecSyncTimeFn = void (*)();
using GetSyncSystemFn = std::uint32_t (*)();
}
