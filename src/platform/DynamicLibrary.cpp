/*
 * Owns one dlopen handle and can only be moved. Open closes any handle held before, and the
 * destructor and move assignment release through Close. Errors from dlopen and dlsym are kept in
 * mError for LastError.
 */
#include "platform/DynamicLibrary.h"

#include <dlfcn.h>

#include <utility>

namespace platform {

DynamicLibrary::~DynamicLibrary() {
    Close();
}

// The moved-from object keeps a null handle, so its destructor does not dlclose the library a
// second time.
DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
    : mHandle(std::exchange(other.mHandle, nullptr)), mError(std::move(other.mError)) {}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept {
    if (this != &other) {
        Close();
        mHandle = std::exchange(other.mHandle, nullptr);
        mError = std::move(other.mError);
    }
    return *this;
}

bool DynamicLibrary::Open(const std::string& path, Binding binding, Scope scope, Lifetime lifetime) {
    Close();
    int flags = (binding == Binding::Now ? RTLD_NOW : RTLD_LAZY) |
                (scope == Scope::Global ? RTLD_GLOBAL : RTLD_LOCAL) |
                (lifetime == Lifetime::Resident ? RTLD_NODELETE : 0);
    mHandle = dlopen(path.c_str(), flags);
    if (!mHandle) {
        const char* error = dlerror();
        mError = error ? error : "cannot open " + path;
        return false;
    }
    mError.clear();
    return true;
}

void DynamicLibrary::Close() {
    if (mHandle)
        dlclose(mHandle);
    mHandle = nullptr;
}

void* DynamicLibrary::Symbol(const char* name) const {
    if (!mHandle)
        return nullptr;
    // Clears any earlier dlerror, so the message read after a null dlsym belongs to this lookup.
    dlerror();
    void* address = dlsym(mHandle, name);
    if (!address) {
        const char* error = dlerror();
        mError = error ? error : std::string("no symbol ") + name;
    }
    return address;
}

std::string DynamicLibrary::FolderContaining(const void* address) {
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname || !*info.dli_fname)
        return {};
    std::string file = info.dli_fname;
    // "/usr/lib/libx.so" gives "/usr/lib", "/libx.so" gives "/", and a bare "libx.so" gives ".".
    size_t slash = file.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : file.substr(0, slash);
}

} // namespace platform
