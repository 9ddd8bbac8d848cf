// Owning handles for the few GDI and USER objects the backend makes.
#pragma once

#include <windows.h>
// The toolkit layer has a TextOut of its own; call the GDI one as TextOutA.
#undef TextOut

#include <memory>
#include <type_traits>

namespace vantrel::win32 {

struct TGdiObjectDeleter {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
struct TDcDeleter {
    void operator()(HDC dc) const { DeleteDC(dc); }
};

using TFontHandle = std::unique_ptr<std::remove_pointer_t<HFONT>, TGdiObjectDeleter>;
using TBitmapHandle = std::unique_ptr<std::remove_pointer_t<HBITMAP>, TGdiObjectDeleter>;
using TBrushHandle = std::unique_ptr<std::remove_pointer_t<HBRUSH>, TGdiObjectDeleter>;
using TMemoryDc = std::unique_ptr<std::remove_pointer_t<HDC>, TDcDeleter>;

// Selects an object into a DC for the life of this guard, then puts the old one back.
class TSelectGuard {
public:
    TSelectGuard(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
    ~TSelectGuard() { SelectObject(dc_, old_); }
    TSelectGuard(const TSelectGuard&) = delete;
    TSelectGuard& operator=(const TSelectGuard&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

} // namespace vantrel::win32
