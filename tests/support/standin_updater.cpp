// SPDX-License-Identifier: MIT
// A stand-in for the maker's updater in the update tests: a real program (an ELF file on Linux, a PE
// .exe on Windows) that the program starts as it would start the updater. Installed as Flashvane.exe
// (tests/support/StandinUpdater.h), it does what the text file Flashvane.actions beside it lists, in
// order, one action a line, its fields split by tabs, paths in UTF-8:
//   copy-script <to>              copies Flashvane.xml of its own folder to <to>
//   copy <name> <to>              copies the file <name> of its working folder to <to>
//   cwd <to>                      writes its working folder and a line end to <to>
//   append-address <to>           appends the <IP_Address_Dev> of the working folder's Flashvane.xml
//                                 and a line end to <to>
//   exit-if-address <addr> <n>    ends with status <n> when that address is <addr>
//   sleep <ms>                    sleeps <ms> milliseconds
//   crash                         ends as a crash (SIGKILL; on Windows an access violation's status)
//   exit <n>                      ends with status <n>
// After the last action it ends with status 0. An action that cannot be done ends it with status 120
// and a line on standard error, so the test sees it. No Qt: nothing to find at its start.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <climits>
#include <csignal>
#include <unistd.h>
#endif

namespace {

constexpr int Broken = 120;

#ifdef _WIN32
std::wstring wide(const std::string& utf8) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring out(std::size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), out.data(), n);
    return out;
}

std::string utf8(const std::wstring& w) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), out.data(), n, nullptr, nullptr);
    return out;
}

FILE* openFile(const std::string& path, const char* mode) {
    return _wfopen(wide(path).c_str(), wide(mode).c_str());
}

std::string ownFolder() {
    std::wstring buffer(32768, L'\0');
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
    buffer.resize(n);
    const std::size_t slash = buffer.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::string(".") : utf8(buffer.substr(0, slash));
}

std::string workingFolder() {
    std::wstring buffer(32768, L'\0');
    const DWORD n = GetCurrentDirectoryW(DWORD(buffer.size()), buffer.data());
    buffer.resize(n);
    return utf8(buffer);
}

[[noreturn]] void crash() {
    TerminateProcess(GetCurrentProcess(), 0xC0000005u);
    std::abort();
}
#else
FILE* openFile(const std::string& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}

std::string ownFolder() {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    const std::string self = n > 0 ? std::string(buffer, std::size_t(n)) : std::string();
    const std::size_t slash = self.rfind('/');
    return slash == std::string::npos ? std::string(".") : self.substr(0, slash);
}

// The physical folder, symbolic links resolved, as "pwd -P" shows it.
std::string workingFolder() {
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

[[noreturn]] void crash() {
    std::raise(SIGKILL);
    std::abort();
}
#endif

bool readFile(const std::string& path, std::string& out) {
    FILE* f = openFile(path, "rb");
    if (!f)
        return false;
    out.clear();
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        out.append(buffer, n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

bool writeFile(const std::string& path, const std::string& data, const char* mode = "wb") {
    FILE* f = openFile(path, mode);
    if (!f)
        return false;
    const bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    return std::fclose(f) == 0 && ok;
}

bool copyFile(const std::string& from, const std::string& to) {
    std::string data;
    return readFile(from, data) && writeFile(to, data);
}

// The text of the first <IP_Address_Dev> of the script in the working folder.
bool scriptAddress(std::string& out) {
    std::string script;
    if (!readFile("Flashvane.xml", script))
        return false;
    const std::string open = "<IP_Address_Dev>";
    const std::size_t start = script.find(open);
    if (start == std::string::npos)
        return false;
    const std::size_t end = script.find('<', start + open.size());
    if (end == std::string::npos)
        return false;
    out = script.substr(start + open.size(), end - start - open.size());
    return true;
}

std::vector<std::string> split(const std::string& line, char by) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = line.find(by, from);
        out.push_back(line.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos)
            return out;
        from = at + 1;
    }
}

int fail(const std::string& what) {
    std::fprintf(stderr, "stand-in updater: %s\n", what.c_str());
    return Broken;
}

} // namespace

int main() {
    const std::string own = ownFolder();
    std::string actions;
    if (!readFile(own + "/Flashvane.actions", actions))
        return fail("no Flashvane.actions in " + own);
    for (std::string line : split(actions, '\n')) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        const std::vector<std::string> f = split(line, '\t');
        const std::string& action = f[0];
        const std::size_t args = f.size() - 1;
        if (action == "copy-script" && args == 1) {
            if (!copyFile(own + "/Flashvane.xml", f[1]))
                return fail("cannot copy the script to " + f[1]);
        } else if (action == "copy" && args == 2) {
            if (!copyFile(f[1], f[2]))
                return fail("cannot copy " + f[1] + " to " + f[2]);
        } else if (action == "cwd" && args == 1) {
            if (!writeFile(f[1], workingFolder() + "\n"))
                return fail("cannot write " + f[1]);
        } else if (action == "append-address" && args == 1) {
            std::string address;
            if (!scriptAddress(address) || !writeFile(f[1], address + "\n", "ab"))
                return fail("cannot append the script's address to " + f[1]);
        } else if (action == "exit-if-address" && args == 2) {
            std::string address;
            if (!scriptAddress(address))
                return fail("no address in the script");
            if (address == f[1])
                return std::atoi(f[2].c_str());
        } else if (action == "sleep" && args == 1) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(f[1].c_str())));
        } else if (action == "crash" && args == 0) {
            crash();
        } else if (action == "exit" && args == 1) {
            return std::atoi(f[1].c_str());
        } else {
            return fail("unknown action: " + line);
        }
    }
    return 0;
}
