/*
 * Answers the tests' questions about files and runs commands for them, through Win32 calls. FIFOs
 * and sparse files are reported as not made. RunInFolder takes its arguments in POSIX shell form:
 * ShellWords splits them and Quoted wraps each again, since CreateProcessW takes one command line,
 * not a list of words. The child's output and errors land in out.txt and err.txt in its folder.
 */
#include <windows.h>

#include <csignal>
#include <optional>
#include <string>
#include <utility>

#include "platform/win32/wide_text.h"
#include "support/host.h"

namespace wb::test {

bool MakeFifo(const std::filesystem::path&) {
  return false;
}

namespace {

BY_HANDLE_FILE_INFORMATION InformationOf(const std::filesystem::path& path) {
  // Backup semantics let CreateFileW open folders as well as files.
  const HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  // Stays all zero when the open fails, so FileIdOf and HardLinkCount then give 0.
  BY_HANDLE_FILE_INFORMATION info{};
  if (file != INVALID_HANDLE_VALUE) {
    GetFileInformationByHandle(file, &info);
    CloseHandle(file);
  }
  return info;
}

}  // namespace

uint64_t FileIdOf(const std::filesystem::path& path) {
  const BY_HANDLE_FILE_INFORMATION info = InformationOf(path);
  // Widened before the shift, as a DWORD has only 32 bits: high 1 and low 2 give 0x100000002.
  return (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
}

bool CanMakeSymlinks() {
  // Probed once per process and remembered; the process id keeps test programs running side by
  // side off each other's link.
  static const bool can = [] {
    std::error_code failed;
    const std::filesystem::path link =
        std::filesystem::temp_directory_path(failed) /
        ("wrenchbay-link-probe-" + std::to_string(GetCurrentProcessId()));
    std::filesystem::create_symlink("nowhere", link, failed);
    if (failed) return false;
    std::filesystem::remove(link, failed);
    return true;
  }();
  return can;
}

uint64_t HardLinkCount(const std::filesystem::path& path) {
  return InformationOf(path).nNumberOfLinks;
}

bool MakeSparseFile(const std::filesystem::path&, uint64_t, const std::vector<DataAt>&) {
  return false;
}

uint64_t AllocatedBytes(const std::filesystem::path& path) {
  DWORD high = 0;
  const DWORD low = GetCompressedFileSizeW(path.c_str(), &high);
  return (static_cast<uint64_t>(high) << 32) | low;
}

// What the C runtime raises; the console's own events (closing it, logging off, shutting
// down) come from outside the process and are not raised here.
std::vector<EndingSignal> EndingSignals() {
  // The middle number is 128 plus the signal: SIGTERM is 15, SIGINT 2.
  return {{SIGTERM, 143, "SIGTERM"}, {SIGINT, 130, "SIGINT"}};
}

namespace {

// The words of a command line as a POSIX shell splits them: blanks between words, '...'
// taken as it stands, "..." with \" and \\ inside, a backslash elsewhere taking the next
// character as it is.
std::vector<std::string> ShellWords(const std::string& line) {
  std::vector<std::string> words;
  // No value means between words, an empty string means a word has begun: '' gives an empty
  // argument, a run of blanks gives none.
  std::optional<std::string> word;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\n') {
      if (word) words.push_back(*std::exchange(word, std::nullopt));
      continue;
    }
    if (!word) word.emplace();
    if (c == '\'') {
      while (++i < line.size() && line[i] != '\'') word->push_back(line[i]);
    } else if (c == '"') {
      while (++i < line.size() && line[i] != '"') {
        if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
          ++i;
        }
        word->push_back(line[i]);
      }
    } else if (c == '\\' && i + 1 < line.size()) {
      word->push_back(line[++i]);
    } else {
      word->push_back(c);
    }
  }
  if (word) words.push_back(*word);
  return words;
}

// One argument as the C runtime's reading of a command line gives it back whole.
std::wstring Quoted(const std::wstring& argument) {
  // An empty argument needs its quotes, or it would vanish from the command line.
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes escape only ahead of a quote: one before a quote becomes three, one before a
    // letter stays one.
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted.push_back(c);
  }
  quoted.append(2 * backslashes, L'\\');
  return quoted + L"\"";
}

HANDLE Inheritable(const std::wstring& path, DWORD access, DWORD disposition) {
  // TRUE makes the handle inheritable; the child could not use it as a standard stream otherwise.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     &inherit, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

int RunInFolder(const std::filesystem::path& folder, const std::string& executable,
                const std::string& arguments, const std::string& input,
                const std::string& environment) {
  if (!environment.empty()) return -1;  // no such commands here
  std::wstring commandLine = Quoted(win32::WideOfUtf8(executable));
  for (const std::string& word : ShellWords(arguments)) {
    commandLine += L" " + Quoted(win32::WideOfUtf8(word));
  }
  // With no input named, NUL gives the child end of file at once.
  const HANDLE in = Inheritable(input.empty() ? std::wstring(L"NUL") : (folder / input).wstring(),
                                GENERIC_READ, OPEN_EXISTING);
  const HANDLE out = Inheritable((folder / "out.txt").wstring(), GENERIC_WRITE, CREATE_ALWAYS);
  const HANDLE err = Inheritable((folder / "err.txt").wstring(), GENERIC_WRITE, CREATE_ALWAYS);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line, so it gets the string's own buffer.
  const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0,
                                      nullptr, folder.c_str(), &startup, &process);
  // The child holds its own copies by now; these are closed whether or not it started.
  for (const HANDLE handle : {in, out, err}) {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
  if (!started) return -1;
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exitCode = 0;
  GetExitCodeProcess(process.hProcess, &exitCode);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(exitCode);
}

}  // namespace wb::test
