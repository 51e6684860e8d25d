// Files on Windows: opened without sharing, as the schedule's files always
// were, and used only when they are files on disk.
#include <windows.h>

#include "platform/Files.h"
#include "platform/win32/Text.h"

namespace platform {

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
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileSizeEx(file, &size)
        || !GetFileInformationByHandle(file, &information)) {
        CloseHandle(file);
        why = FileProblem::kNotRegular;
        return false;
    }
    m_handle = reinterpret_cast<std::intptr_t>(file);
    m_size = static_cast<std::uint64_t>(size.QuadPart);
    m_identity = FileIdentity{information.dwVolumeSerialNumber,
                              (std::uint64_t{information.nFileIndexHigh} << 32)
                                  | information.nFileIndexLow};
    why = FileProblem::kNone;
    return true;
}

long FileReader::Read(void* buffer, std::size_t capacity)
{
    const DWORD wanted = capacity > (1u << 30) ? (1u << 30) : static_cast<DWORD>(capacity);
    DWORD got = 0;
    if (!ReadFile(reinterpret_cast<HANDLE>(m_handle), buffer, wanted, &got, nullptr)) {
        return -1;
    }
    return static_cast<long>(got);
}

std::string FileTextAsUtf8(const std::string& bytes)
{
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
    if (length <= 0 || lost) {
        return false;
    }
    bytes.resize(static_cast<std::size_t>(length));
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                        bytes.data(), length, nullptr, &lost);
    return !lost;
}

}  // namespace platform
