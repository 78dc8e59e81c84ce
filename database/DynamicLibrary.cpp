/*
 * Loads, looks up and unloads shared libraries, with one handle per owner. The platform calls
 * (LoadLibraryW, GetProcAddress and FreeLibrary on Windows; dlopen, dlsym and dlclose elsewhere)
 * sit behind OpenLibrary, FindSymbol and CloseLibrary. Load checks the path and, on failure,
 * returns an unloaded object together with the system's reason. After a failed load,
 * ForeignModuleBits tells whether the library found is of the other word size: on Windows from the
 * machine field of the module mapped as data, elsewhere from the loader's message.
 * ForeignModuleWords writes that size into an error text, and ForeignModuleBitsIn reads it back
 * from any message that carries those words.
 */
#include "database/DynamicLibrary.h"

#include <cstdint>
#include <string_view>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace lrf {

namespace {

#ifdef _WIN32
std::string LastErrorText() {
    // The code is read before any other call can replace it; if FormatMessageA yields no text, the
    // result is "error <code>".
    const DWORD code = GetLastError();
    char* text = nullptr;
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string result = length ? std::string(text, length) : "error " + std::to_string(code);
    LocalFree(text);
    // Trailing carriage returns, line feeds and spaces are trimmed so the text can be embedded in
    // longer messages.
    while (!result.empty() && (result.back() == '\r' || result.back() == '\n' || result.back() == ' '))
        result.pop_back();
    return result;
}

std::wstring WideFromUtf8(const std::string& path) {
    // Two passes: the first call, with no output buffer, returns the needed count, and the second
    // fills a buffer of that size.
    const int size = MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), wide.data(), size);
    return wide;
}

void* OpenLibrary(const std::string& path, std::string& error) {
    // LoadLibraryW takes UTF-16, so UTF-8 paths with non-ASCII names still load.
    HMODULE module = LoadLibraryW(WideFromUtf8(path).c_str());
    if (!module)
        error = LastErrorText();
    return reinterpret_cast<void*>(module);
}

void* FindSymbol(void* handle, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}

void CloseLibrary(void* handle) {
    FreeLibrary(static_cast<HMODULE>(handle));
}

// The header of the module the system finds under `path`, searched as LoadLibrary searches: loaded as
// data, any architecture maps.
std::uint16_t FoundModuleMachine(const std::string& path) {
    HMODULE data = LoadLibraryExW(WideFromUtf8(path).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    // If even the data mapping fails, the machine is reported as 0 (unknown).
    if (!data)
        return 0;
    // A module mapped as data is its file's view, at the handle's address without its low bits.
    const auto* view =
        reinterpret_cast<const unsigned char*>(reinterpret_cast<std::uintptr_t>(data) & ~std::uintptr_t{3});
    MEMORY_BASIC_INFORMATION region{};
    std::uint16_t machine = 0;
    if (VirtualQuery(view, &region, sizeof region) != 0) {
        // The size is limited to what remains of the queried region, so the header parser reads
        // only mapped bytes.
        const std::size_t size =
            region.RegionSize -
            static_cast<std::size_t>(view - static_cast<const unsigned char*>(region.BaseAddress));
        machine = WindowsModuleMachine(view, size);
    }
    FreeLibrary(data);
    return machine;
}
#else
void* OpenLibrary(const std::string& path, std::string& error) {
    // RTLD_NOW resolves every symbol at load time, so a missing one fails here and not at first
    // call; RTLD_LOCAL keeps the module's symbols out of later lookups.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        // dlerror can return null, so a fixed text fills the reason.
        error = reason ? reason : "unknown error";
    }
    return handle;
}

void* FindSymbol(void* handle, const char* name) {
    return dlsym(handle, name);
}

void CloseLibrary(void* handle) {
    dlclose(handle);
}
#endif

// Written by ForeignModuleWords and searched by ForeignModuleBitsIn; both sides depend on these
// exact texts.
constexpr std::string_view kForeignLead = "it is a ";
constexpr std::string_view kForeignTail = "-bit library, and this program is ";

// Reads from the last byte down, so the bytes {0x80, 0, 0, 0} give 0x80.
unsigned ReadLittleEndian(const unsigned char* bytes, int count) {
    unsigned value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

} // namespace

DynamicLibrary DynamicLibrary::Load(const std::string& path, std::string& error) {
    // Cleared first, so a successful load leaves the error empty.
    error.clear();
    if (path.empty()) {
        error = "no library name given";
        return DynamicLibrary();
    }
    // A NUL inside the name would cut short the C string handed to the system, so such a name is
    // refused.
    if (path.find('\0') != std::string::npos) {
        error = "the library name holds a NUL character";
        return DynamicLibrary();
    }
    return DynamicLibrary(OpenLibrary(path, error));
}

int DynamicLibrary::ForeignModuleBits([[maybe_unused]] const std::string& path,
                                      [[maybe_unused]] const std::string& error) {
    constexpr int kOwnBits = static_cast<int>(sizeof(void*) * 8);
#ifdef _WIN32
    const int bits = WindowsMachineBits(FoundModuleMachine(path));
#else
    const int bits = error.find("wrong ELF class: ELFCLASS32") != std::string::npos   ? 32
                     : error.find("wrong ELF class: ELFCLASS64") != std::string::npos ? 64
                                                                                      : 0;
#endif
    // An unknown size, or one equal to this program's, gives 0; a 64-bit library in a 64-bit
    // program is not foreign.
    return bits != 0 && bits != kOwnBits ? bits : 0;
}

std::string ForeignModuleWords(int bits) {
    return std::string(kForeignLead) + std::to_string(bits) + std::string(kForeignTail) +
           std::to_string(sizeof(void*) * 8) + "-bit";
}

// Expects exactly two digits right before the tail, preceded by the lead. "it is a 32-bit library,
// and this program is 64-bit" gives 32; a size with another number of digits gives 0.
int ForeignModuleBitsIn(std::string_view text) {
    const std::size_t tail = text.find(kForeignTail);
    // This bound keeps the substr calls below inside the text.
    if (tail == std::string_view::npos || tail < kForeignLead.size() + 2)
        return 0;
    const std::string_view lead = text.substr(tail - kForeignLead.size() - 2, kForeignLead.size());
    const std::string_view digits = text.substr(tail - 2, 2);
    if (lead != kForeignLead || digits[0] < '0' || digits[0] > '9' || digits[1] < '0' || digits[1] > '9')
        return 0;
    return (digits[0] - '0') * 10 + (digits[1] - '0');
}

std::uint16_t WindowsModuleMachine(const unsigned char* bytes, std::size_t size) {
    // The DOS header's "MZ", its pointer to the "PE\0\0" signature, and the machine right after it.
    if (size < 0x40 || bytes[0] != 'M' || bytes[1] != 'Z')
        return 0;
    const std::size_t pe = ReadLittleEndian(bytes + 0x3C, 4);
    // Six bytes are needed: four for the signature and two for the machine. "size - pe < 6" is
    // tested after "pe > size", so the subtraction cannot wrap.
    if (pe > size || size - pe < 6 || bytes[pe] != 'P' || bytes[pe + 1] != 'E' || bytes[pe + 2] != 0 ||
        bytes[pe + 3] != 0)
        return 0;
    return static_cast<std::uint16_t>(ReadLittleEndian(bytes + pe + 4, 2));
}

int WindowsMachineBits(std::uint16_t machine) {
    switch (machine) {
    case 0x014C: // x86
    case 0x01C4: // ARM Thumb-2
        return 32;
    case 0x8664: // x64
    case 0xAA64: // ARM64
        return 64;
    default:
        return 0;
    }
}

DynamicLibrary::~DynamicLibrary() {
    Unload();
}

// The moved-from object gets a null handle, so only one owner ever closes the library.
DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)) {}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept {
    if (this != &other) {
        // The current library is unloaded before the other's handle is taken.
        Unload();
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

void* DynamicLibrary::Symbol(const char* name) const {
    return handle_ ? FindSymbol(handle_, name) : nullptr;
}

void DynamicLibrary::Unload() noexcept {
    // The handle is nulled before closing, so a second Unload does nothing.
    if (handle_)
        CloseLibrary(std::exchange(handle_, nullptr));
}

} // namespace lrf
