// Leaks one block on purpose; see CMakeLists.txt beside this file.
namespace {
char* volatile held = nullptr;
} // namespace

int main() {
    held = new char[64];
    held = nullptr;
    return 0;
}
