#pragma once
// A shared library loaded at run time (dlopen / LoadLibrary), unloaded when its owner goes.
#include <cstdint>
#include <string>
#include <string_view>

namespace lrf {

class DynamicLibrary {
public:
    DynamicLibrary() = default;
    ~DynamicLibrary();
    DynamicLibrary(DynamicLibrary&& other) noexcept;
    DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    // Loads `path` (a bare name is searched the platform's way). On failure the result is not
    // loaded and `error` holds the system's reason.
    static DynamicLibrary Load(const std::string& path, std::string& error);
    // After a failed Load of `path` with the system's reason `error`: the bits of the library the
    // system found under that name when it is of an architecture this program cannot load (32 for a
    // 32-bit DLL in this 64-bit program); 0 otherwise. On Windows the module's own header says it, on
    // Linux the loader's reason ("wrong ELF class").
    static int ForeignModuleBits(const std::string& path, const std::string& error);

    bool Loaded() const { return handle_ != nullptr; }
    // The exported symbol `name`, or nullptr.
    void* Symbol(const char* name) const;
    // Keeps the library in the process after this owner is gone: for libraries that start threads
    // of their own or register exit handlers, which must not outlive their code.
    void Pin() noexcept { handle_ = nullptr; }

private:
    explicit DynamicLibrary(void* handle) : handle_(handle) {}
    void Unload() noexcept;
    void* handle_ = nullptr;
};

// The words an error gives to a module of `bits` this program cannot load ("it is a 32-bit library, and this
// program is 64-bit"), and the bits read back from an error's text (0 when it holds no such words).
std::string ForeignModuleWords(int bits);
int ForeignModuleBitsIn(std::string_view text);

// The machine field of a Windows module's header held in `bytes` (a file's start, or a mapped module);
// 0 when they are not a Windows module's header.
std::uint16_t WindowsModuleMachine(const unsigned char* bytes, std::size_t size);
// The bits of a Windows module's machine: 32 (x86), 64 (x64, ARM64), 0 for any other.
int WindowsMachineBits(std::uint16_t machine);

} // namespace lrf
