// Files on Windows: opened without sharing, as the schedule's files always
// were, and used only when they are files on disk.
#include <windows.h>

#include "platform/Files.h"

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

}  // namespace platform
