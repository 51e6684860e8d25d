// Reference renderings of the clock face on Windows, through the same GDI
// painting as the window but into a bitmap:
//   face_render WIDTH HEIGHT OUT.bmp TEXT...   writes OUT.bmp for the first
// text, and OUT-1.bmp, OUT-2.bmp... for the others.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "clock/window/StaticClock.h"
#include "platform/win32/Win32PaintContext.h"

namespace {

bool WriteBitmap(const char* path, int width, int height, const void* bits)
{
    const DWORD stride = static_cast<DWORD>((width * 3 + 3) & ~3);
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    file.bfType = 0x4D42;  // "BM"
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + stride * static_cast<DWORD>(height);
    FILE* out = std::fopen(path, "wb");
    if (out == nullptr) {
        return false;
    }
    const bool written = std::fwrite(&file, sizeof file, 1, out) == 1
        && std::fwrite(&info, sizeof info, 1, out) == 1
        && std::fwrite(bits, stride * static_cast<DWORD>(height), 1, out) == 1;
    return std::fclose(out) == 0 && written;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: face_render WIDTH HEIGHT OUT.bmp TEXT...\n");
        return 2;
    }
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    const HDC screen = GetDC(nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    const HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ previous = SelectObject(dc, bitmap);
    int status = 0;
    platform::Win32FontCache fonts;  // kept across the renderings, as a face keeps it
    for (int i = 4; i < argc; ++i) {
        CStaticClock clock;
        clock.SetText(argv[i]);
        {
            platform::Win32PaintContext context(dc, width, height, fonts);
            clock.OnPaint(context);
        }
        GdiFlush();
        std::string path = argv[3];
        if (i > 4) {
            path = path.substr(0, path.size() - 4) + "-" + std::to_string(i - 4) + ".bmp";
        }
        status |= WriteBitmap(path.c_str(), width, height, bits) ? 0 : 1;
    }
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return status;
}
