// FreeImage is loaded when a picture first needs it, not when the program starts: the library
// and the codecs it brings (raw, EXR, JPEG 2000, WebP, ...) bind all their symbols at load,
// which costs every start a few milliseconds though most sessions decode no TIFF or PSD.
// The program calls FreeImage by its own names; these definitions stand in for the library's
// and pass each call on to it, loaded and resolved once on the first call.
#include <FreeImage.h>

#include "platform/OnDemandLibrary.h"

namespace {

// Every FreeImage function the program calls, as one X-macro list. The struct below expands it
// with MB_ON_DEMAND_MEMBER for its members and with MB_ON_DEMAND_RESOLVE in its constructor, so an
// entry added here gets both. Its forwarding definition further down is written by hand.
#define MB_FREEIMAGE_ENTRIES(X)                                                                                        \
    X(FreeImage_AcquireMemory)                                                                                         \
    X(FreeImage_CloseMemory)                                                                                           \
    X(FreeImage_ConvertTo24Bits)                                                                                       \
    X(FreeImage_ConvertTo32Bits)                                                                                       \
    X(FreeImage_FIFSupportsNoPixels)                                                                                   \
    X(FreeImage_GetBPP)                                                                                                \
    X(FreeImage_GetFileType)                                                                                           \
    X(FreeImage_GetHeight)                                                                                             \
    X(FreeImage_GetMetadata)                                                                                           \
    X(FreeImage_GetScanLine)                                                                                           \
    X(FreeImage_GetTagLength)                                                                                          \
    X(FreeImage_GetTagValue)                                                                                           \
    X(FreeImage_GetVersion)                                                                                            \
    X(FreeImage_GetWidth)                                                                                              \
    X(FreeImage_HasPixels)                                                                                             \
    X(FreeImage_Load)                                                                                                  \
    X(FreeImage_LoadFromMemory)                                                                                        \
    X(FreeImage_MakeThumbnail)                                                                                         \
    X(FreeImage_OpenMemory)                                                                                            \
    X(FreeImage_SaveToMemory)                                                                                          \
    X(FreeImage_Unload)

// Derives from OnDemandLibrary, passing the name "freeimage" and FREEIMAGE_MAJOR_VERSION from the
// FreeImage.h this file was compiled with.
struct FreeImageLibrary : OnDemandLibrary {
    // One member per listed function. Each forwarding definition below calls through the member of
    // its own name. Naming the function itself there would call back into that same definition.
    MB_FREEIMAGE_ENTRIES(MB_ON_DEMAND_MEMBER)

    FreeImageLibrary() : OnDemandLibrary("freeimage", FREEIMAGE_MAJOR_VERSION)
    {
        // Resolution runs in the constructor, so all listed names are resolved together when the
        // object is built, not one by one as each is first called.
        MB_FREEIMAGE_ENTRIES(MB_ON_DEMAND_RESOLVE)
    }
};

// Every picture path needs the library: without it the program stops, saying why.
constexpr auto Library = RequiredEntries<FreeImageLibrary>;

} // namespace

// Each definition from here on keeps the exact signature and DLL_CALLCONV of its declaration in
// FreeImage.h, so callers compiled against the header bind to it. It takes the entry from
// Library() and passes the arguments and the result through unchanged.
BOOL DLL_CALLCONV FreeImage_AcquireMemory(FIMEMORY* stream, BYTE** data, DWORD* size_in_bytes)
{
    return Library().FreeImage_AcquireMemory(stream, data, size_in_bytes);
}

// Reached from FreeImageMemoryCloser whenever a FreeImageMemory is released.
void DLL_CALLCONV FreeImage_CloseMemory(FIMEMORY* stream) { Library().FreeImage_CloseMemory(stream); }

// Returns a new bitmap, so the caller then holds two bitmaps to unload.
FIBITMAP* DLL_CALLCONV FreeImage_ConvertTo24Bits(FIBITMAP* dib) { return Library().FreeImage_ConvertTo24Bits(dib); }

FIBITMAP* DLL_CALLCONV FreeImage_ConvertTo32Bits(FIBITMAP* dib) { return Library().FreeImage_ConvertTo32Bits(dib); }

// Whether the format can be loaded with FIF_LOAD_NOPIXELS, giving header and metadata without
// decoding pixels.
BOOL DLL_CALLCONV FreeImage_FIFSupportsNoPixels(FREE_IMAGE_FORMAT fif)
{
    return Library().FreeImage_FIFSupportsNoPixels(fif);
}

unsigned DLL_CALLCONV FreeImage_GetBPP(FIBITMAP* dib) { return Library().FreeImage_GetBPP(dib); }

FREE_IMAGE_FORMAT DLL_CALLCONV FreeImage_GetFileType(const char* filename, int size)
{
    return Library().FreeImage_GetFileType(filename, size);
}

unsigned DLL_CALLCONV FreeImage_GetHeight(FIBITMAP* dib) { return Library().FreeImage_GetHeight(dib); }

BOOL DLL_CALLCONV FreeImage_GetMetadata(FREE_IMAGE_MDMODEL model, FIBITMAP* dib, const char* key, FITAG** tag)
{
    return Library().FreeImage_GetMetadata(model, dib, key, tag);
}

// The pointer refers to the bitmap's own pixels and is valid only until FreeImage_Unload of dib.
BYTE* DLL_CALLCONV FreeImage_GetScanLine(FIBITMAP* dib, int scanline)
{
    return Library().FreeImage_GetScanLine(dib, scanline);
}

DWORD DLL_CALLCONV FreeImage_GetTagLength(FITAG* tag) { return Library().FreeImage_GetTagLength(tag); }

// Points into a tag that the bitmap owns; FreeImage_GetTagLength gives how many bytes it holds.
const void* DLL_CALLCONV FreeImage_GetTagValue(FITAG* tag) { return Library().FreeImage_GetTagValue(tag); }

// Declared with (void) as in the header's C declaration, so the signatures match exactly.
const char* DLL_CALLCONV FreeImage_GetVersion(void) { return Library().FreeImage_GetVersion(); }

unsigned DLL_CALLCONV FreeImage_GetWidth(FIBITMAP* dib) { return Library().FreeImage_GetWidth(dib); }

// False for a bitmap loaded with FIF_LOAD_NOPIXELS, which has a header but no pixel buffer.
BOOL DLL_CALLCONV FreeImage_HasPixels(FIBITMAP* dib) { return Library().FreeImage_HasPixels(dib); }

FIBITMAP* DLL_CALLCONV FreeImage_Load(FREE_IMAGE_FORMAT fif, const char* filename, int flags)
{
    return Library().FreeImage_Load(fif, filename, flags);
}

FIBITMAP* DLL_CALLCONV FreeImage_LoadFromMemory(FREE_IMAGE_FORMAT fif, FIMEMORY* stream, int flags)
{
    return Library().FreeImage_LoadFromMemory(fif, stream, flags);
}

FIBITMAP* DLL_CALLCONV FreeImage_MakeThumbnail(FIBITMAP* dib, int max_pixel_size, BOOL convert)
{
    return Library().FreeImage_MakeThumbnail(dib, max_pixel_size, convert);
}

// The memory stream reads data in place, so data must outlive the stream and the FreeImageMemory
// that closes it.
FIMEMORY* DLL_CALLCONV FreeImage_OpenMemory(BYTE* data, DWORD size_in_bytes)
{
    return Library().FreeImage_OpenMemory(data, size_in_bytes);
}

BOOL DLL_CALLCONV FreeImage_SaveToMemory(FREE_IMAGE_FORMAT fif, FIBITMAP* dib, FIMEMORY* stream, int flags)
{
    return Library().FreeImage_SaveToMemory(fif, dib, stream, flags);
}

// Reached from FreeImageBitmapUnloader whenever a FreeImageBitmap is released.
void DLL_CALLCONV FreeImage_Unload(FIBITMAP* dib) { Library().FreeImage_Unload(dib); }
