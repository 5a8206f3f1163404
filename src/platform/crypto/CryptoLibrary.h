// Process-wide set-up of the cipher library (libgcrypt) that every cipher,
// digest and key derivation of the program runs on.
#pragma once

namespace platform {

// Initialises the library once per process, safe to call from any thread and
// any number of times. False when the installed library is older than the one
// the program was built against (nothing can then be encrypted).
bool InitCryptoLibrary();

} // namespace platform
