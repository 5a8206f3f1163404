// Loading shared libraries at run time (dlopen, dlsym, dlclose, dladdr).
#pragma once

#include <string>

namespace platform {

class DynamicLibrary {
public:
    enum class Binding { Lazy, Now };
    enum class Scope { Local, Global };
    // Resident: the code stays mapped after Close, for libraries whose
    // objects (values with their vtables) may outlive the handle.
    enum class Lifetime { Closable, Resident };

    DynamicLibrary() = default;
    ~DynamicLibrary();
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;
    DynamicLibrary(DynamicLibrary&& other) noexcept;
    DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;

    // Opens the library at `path`, closing one held before. False with
    // LastError() set when it cannot be opened.
    bool Open(const std::string& path, Binding binding = Binding::Now, Scope scope = Scope::Local,
              Lifetime lifetime = Lifetime::Closable);
    void Close();
    bool IsOpen() const { return mHandle != nullptr; }

    // The address of an exported symbol; null when the library is not open
    // or does not export it.
    void* Symbol(const char* name) const;
    template <typename Function> Function Get(const char* name) const {
        return reinterpret_cast<Function>(Symbol(name));
    }

    const std::string& LastError() const { return mError; }

    // The folder of the loaded file (executable or shared library) that holds
    // `address`; empty when none does.
    static std::string FolderContaining(const void* address);

private:
    void* mHandle = nullptr;
    mutable std::string mError;
};

} // namespace platform
