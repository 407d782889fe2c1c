#pragma once
// The DOS version this platform stands in for, for programs that ask for one.

namespace platform {

struct DosVersion {
  int major = 6;
  int minor = 22;
};

// Every service the programs need from DOS 3.0 on is there.
inline DosVersion dos_version() { return DosVersion{}; }

}  // namespace platform
