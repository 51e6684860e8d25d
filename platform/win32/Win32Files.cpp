// Files on Windows: opened without sharing, as the schedule's files always
// were, and used only when they are files on disk.
#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/Files.h"
#include "platform/win32/Text.h"

namespace platform {

namespace {

// The system's words for error.
std::string ErrorText(DWORD error)
{
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text itself and stores its address in text,
    // hence the cast of a pointer to the pointer; LocalFree releases it, and does nothing when the
    // call failed and text is still null.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring words = length > 0 && text != nullptr ? std::wstring(text, length) : std::wstring();
    LocalFree(text);
    // System messages end in a line break, which would split the line the caller puts the words
    // in.
    while (!words.empty() && (words.back() == L'\r' || words.back() == L'\n' || words.back() == L' ')) {
        words.pop_back();
    }
    return words.empty() ? "error " + std::to_string(error) : Narrow(words);
}

// A save killed between writing its file and renaming it leaves that file:
// the next save removes those of path's, once they are a minute old.
void RemoveLeftovers(const std::string& path)
{
    const std::string pattern = path + ".??????";
    WIN32_FIND_DATAA found{};
    const HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    // The search returns bare names, so the folder has to be put back in front: "C:\data\a.txt"
    // gives "C:\data\", and "a.txt" gives an empty folder, the current one.
    const std::size_t slash = path.find_last_of("\\/:");
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    const auto ticks = [](const FILETIME& time) {
        return (ULONGLONG{time.dwHighDateTime} << 32) | time.dwLowDateTime;
    };
    do {
        // File times count units of 100 ns, so a minute is 60 * 10,000,000 = 600,000,000 of them.
        // The wait spares the file of a save still under way in another process.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0
            && ticks(now) - ticks(found.ftLastWriteTime) > 60ULL * 10000000ULL) {
            DeleteFileA((folder + found.cFileName).c_str());
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

// Owns a handle for one scope: the destructor closes it on an early return, while Close does so
// sooner and reports whether it worked.
class ClosedHandle {
public:
    explicit ClosedHandle(HANDLE handle) : m_handle(handle) {}
    ~ClosedHandle()
    {
        if (m_handle != INVALID_HANDLE_VALUE) {
            CloseHandle(m_handle);
        }
    }
    ClosedHandle(const ClosedHandle&) = delete;
    ClosedHandle& operator=(const ClosedHandle&) = delete;
    HANDLE Get() const { return m_handle; }
    bool Close()
    {
        // The member is emptied before closing, so the destructor cannot close the same handle a
        // second time.
        const HANDLE handle = m_handle;
        m_handle = INVALID_HANDLE_VALUE;
        return CloseHandle(handle) != 0;
    }

private:
    HANDLE m_handle;
};

}  // namespace

FileReader::~FileReader()
{
    if (m_handle != -1) {
        CloseHandle(reinterpret_cast<HANDLE>(m_handle));
    }
}

bool FileReader::Open(const char* path, FileProblem& why)
{
    // A directory cannot be opened this way; a pipe or a device can, and is
    // refused by its type.
    const HANDLE file = CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // Read before GetFileAttributesA, which may set a last error of its own. The attributes
        // then tell a directory from a file that exists but cannot be opened.
        const DWORD error = GetLastError();
        const DWORD attributes = GetFileAttributesA(path);
        why = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
            ? FileProblem::kMissing
            : attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
            ? FileProblem::kNotRegular
            : FileProblem::kUnopenable;
        return false;
    }
    LARGE_INTEGER size{};
    BY_HANDLE_FILE_INFORMATION information{};
    // Type, size and identity are asked of the open handle, not the path, so they describe the
    // very file that Read will read.
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileSizeEx(file, &size)
        || !GetFileInformationByHandle(file, &information)) {
        CloseHandle(file);
        why = FileProblem::kNotRegular;
        return false;
    }
    // The members are set only once every check has passed; from here the destructor closes the
    // handle.
    m_handle = reinterpret_cast<std::intptr_t>(file);
    m_size = static_cast<std::uint64_t>(size.QuadPart);
    // Volume serial number and file index together name the file itself, so two paths to one file
    // compare alike. The high half is widened before the shift, which would not fit in 32 bits.
    m_identity = FileIdentity{information.dwVolumeSerialNumber,
                              (std::uint64_t{information.nFileIndexHigh} << 32)
                                  | information.nFileIndexLow};
    why = FileProblem::kNone;
    return true;
}

long FileReader::Read(void* buffer, std::size_t capacity)
{
    // At most 1 GiB a call, so the count fits both a DWORD and the 32-bit long returned. A caller
    // may get less than it asked for; 0 is the end of the file.
    const DWORD wanted = capacity > (1u << 30) ? (1u << 30) : static_cast<DWORD>(capacity);
    DWORD got = 0;
    if (!ReadFile(reinterpret_cast<HANDLE>(m_handle), buffer, wanted, &got, nullptr)) {
        return -1;
    }
    return static_cast<long>(got);
}

std::string FileTextAsUtf8(const std::string& bytes)
{
    // MultiByteToWideChar treats a length of zero as an error, so empty text is answered here.
    if (bytes.empty()) {
        return std::string();
    }
    const int length =
        MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), length);
    return Narrow(wide);
}

bool Utf8AsFileText(const std::string& utf8, std::string& bytes)
{
    const std::wstring wide = Widen(utf8);
    bytes.clear();
    if (wide.empty()) {
        return true;
    }
    // No best fit: a character the code page lacks is refused, never
    // written as a look-alike.
    BOOL lost = FALSE;
    const int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(),
                                           static_cast<int>(wide.size()), nullptr, 0, nullptr, &lost);
    // The measuring call already reports a lost character, so a refusal here leaves bytes empty.
    if (length <= 0 || lost) {
        return false;
    }
    bytes.resize(static_cast<std::size_t>(length));
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                        bytes.data(), length, nullptr, &lost);
    return !lost;
}

// The bytes go to a new file beside path, which is renamed over it only when written, flushed and
// closed: a failure before the rename leaves the old file as it was. The same folder keeps the
// rename on one volume.
bool ReplaceFileWith(const std::string& path, const std::string& bytes, std::string& why)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        why = "not a regular file";
        return false;
    }
    RemoveLeftovers(path);
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string temporary;
    HANDLE made = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 16 && made == INVALID_HANDLE_VALUE; ++attempt) {
        ULONGLONG seed = GetTickCount64() * 2654435761ULL + GetCurrentProcessId() + attempt * 7919ULL;
        temporary = path + ".";
        // The seed's base-36 digits, lowest first: 38 gives 38 % 36 = 2, then 1, then zeros, so
        // "cbaaaa".
        for (int i = 0; i < 6; ++i, seed /= 36) {
            temporary += kLetters[seed % 36];
        }
        made = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        // CREATE_NEW refuses a name already taken, and only that is worth another name; a missing
        // folder or denied access would fail the same way each time.
        if (made == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) {
            break;
        }
    }
    ClosedHandle file(made);
    if (file.Get() == INVALID_HANDLE_VALUE) {
        why = ErrorText(GetLastError());
        return false;
    }
    std::size_t written = 0;
    bool ok = true;
    while (ok && written < bytes.size()) {
        // Pieces of at most 1 MiB: 2.5 MiB goes out as 1, 1 and 0.5. Empty bytes skip the loop and
        // make an empty file.
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1u << 20));
        DWORD done = 0;
        ok = WriteFile(file.Get(), bytes.data() + written, wanted, &done, nullptr) != 0 && done > 0;
        written += done;
    }
    ok = ok && FlushFileBuffers(file.Get()) != 0;
    // Kept now, because closing the file may change the last error.
    const DWORD failure = ok ? 0 : GetLastError();
    // Close stands first so that it runs even after a failed write: opened without sharing, the
    // file can be neither renamed nor deleted while this handle is open.
    ok = file.Close() && ok
        && MoveFileExA(temporary.c_str(), path.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!ok) {
        // A failure of 0 means that writing went well and the close or the rename failed, whose
        // error is still the last one; it is read before DeleteFileA can replace it.
        why = ErrorText(failure != 0 ? failure : GetLastError());
        DeleteFileA(temporary.c_str());
        return false;
    }
    return true;
}

const char* SystemLineEnd()
{
    return "\r\n";
}

}  // namespace platform
