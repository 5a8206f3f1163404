/*
 * Keeps one DES key schedule for the whole process behind a mutex and runs single blocks through a
 * keyed ECB CipherHandle. deskey and usekey only replace the stored key and direction and mark the
 * cipher stale. des rebuilds and rekeys the cipher on the first block after such a change, so
 * restoring a saved schedule costs no key setup until a block is transformed.
 */
#include "credentials/DES.h"

#include <string.h>

#include <memory>
#include <mutex>

#include "credentials/CipherHandle.h"

namespace {

constexpr std::size_t kBlock = 8;

// The process-wide schedule and the keyed cipher that carries it out.
struct Schedule {
    std::mutex mutex;
    DESKeySchedule current;
    std::unique_ptr<CipherHandle> cipher;
    // False after every Load and true once the cipher holds the current key; a SetKey failure
    // leaves it false, so the next des tries again.
    bool cipherMatches = false;
};

Schedule& TheSchedule() {
    static Schedule schedule;
    return schedule;
}

void Load(Schedule& s, const DESKeySchedule& from) {
    s.current = from;
    s.cipherMatches = false;
}

} // namespace

void deskey(const unsigned char* key, short direction) {
    if (!key)
        return;
    DESKeySchedule next;
    memcpy(next.key.data(), key, kBlock);
    // Any direction other than EN0 is stored as DE1.
    next.direction = direction == EN0 ? EN0 : DE1;
    next.valid = true;
    Schedule& s = TheSchedule();
    std::lock_guard lock(s.mutex);
    Load(s, next);
    // The local copy of the key is wiped once it has been stored.
    explicit_bzero(next.key.data(), next.key.size());
}

void cpkey(DESKeySchedule* into) {
    if (!into)
        return;
    Schedule& s = TheSchedule();
    std::lock_guard lock(s.mutex);
    *into = s.current;
}

void usekey(const DESKeySchedule* from) {
    if (!from)
        return;
    Schedule& s = TheSchedule();
    std::lock_guard lock(s.mutex);
    Load(s, *from);
}

void des(const unsigned char* in, unsigned char* out) {
    if (!in || !out)
        return;
    Schedule& s = TheSchedule();
    std::lock_guard lock(s.mutex);
    bool done = false;
    if (s.current.valid) {
        if (!s.cipherMatches) {
            s.cipher = std::make_unique<CipherHandle>(CipherHandle::Algorithm::kDES,
                                                      CipherHandle::Mode::kECB);
            s.cipherMatches = s.cipher->SetKey(s.current.key);
        }
        unsigned char block[kBlock];
        memcpy(block, in, kBlock);
        if (s.cipherMatches)
            done = s.current.direction == EN0 ? s.cipher->Encrypt(block, {out, kBlock})
                                              : s.cipher->Decrypt(block, {out, kBlock});
        explicit_bzero(block, kBlock);
    }
    // No schedule, a key the cipher refused or a failed block all leave eight zero bytes in out.
    if (!done)
        memset(out, 0, kBlock);
}
