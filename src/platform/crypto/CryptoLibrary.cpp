#include "platform/crypto/CryptoLibrary.h"

#include <gcrypt.h>

#include <mutex>

namespace platform {

bool InitCryptoLibrary() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] {
        if (!gcry_check_version(GCRYPT_VERSION))
            return;
        // The host application may have set the library up already; its
        // choices then stand.
        if (!gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P)) {
            // Secure memory needs privileges a print dialog does not have and
            // makes the library write warnings to stderr.
            gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
            gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
        }
        ready = true;
    });
    return ready;
}

} // namespace platform
