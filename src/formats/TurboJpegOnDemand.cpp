// TurboJPEG is loaded when a thumbnail is first decoded or a picture first turned, not at every
// start. These definitions stand in for the library's functions the program calls and pass
// each call on (see platform/OnDemandLibrary.h). Without the library, a decoder or transformer
// cannot be made (nullptr, as the library's own failure) and the error text says why; the
// other calls need a handle, so they cannot come before. (tjPixelSize is a table of the
// header itself, not of the library.)
#include <turbojpeg.h>

#include "platform/OnDemandLibrary.h"

namespace {

#define MB_TURBOJPEG_ENTRIES(X)                                                                                        \
    X(tjDecompress2)                                                                                                   \
    X(tjDecompressHeader3)                                                                                             \
    X(tjDestroy)                                                                                                       \
    X(tjFree)                                                                                                          \
    X(tjGetErrorCode)                                                                                                  \
    X(tjGetErrorStr2)                                                                                                  \
    X(tjGetScalingFactors)                                                                                             \
    X(tjInitDecompress)                                                                                                \
    X(tjInitTransform)                                                                                                 \
    X(tjTransform)

struct TurboJpegLibrary : OnDemandLibrary {
    MB_TURBOJPEG_ENTRIES(MB_ON_DEMAND_MEMBER)

    TurboJpegLibrary() : OnDemandLibrary("turbojpeg", 0)
    {
        MB_TURBOJPEG_ENTRIES(MB_ON_DEMAND_RESOLVE)
    }
};

constexpr auto Library = LibraryEntries<TurboJpegLibrary>;
constexpr auto Required = RequiredEntries<TurboJpegLibrary>;

} // namespace

tjhandle tjInitDecompress(void) { return Library().loaded() ? Library().tjInitDecompress() : nullptr; }

tjhandle tjInitTransform(void) { return Library().loaded() ? Library().tjInitTransform() : nullptr; }

char* tjGetErrorStr2(tjhandle handle)
{
    // The library keeps its texts for the run; so does this one.
    return Library().loaded() ? Library().tjGetErrorStr2(handle) : const_cast<char*>(Library().error().constData());
}

int tjDestroy(tjhandle handle) { return Required().tjDestroy(handle); }

void tjFree(unsigned char* buffer) { Required().tjFree(buffer); }

int tjGetErrorCode(tjhandle handle) { return Required().tjGetErrorCode(handle); }

tjscalingfactor* tjGetScalingFactors(int* numScalingFactors)
{
    return Required().tjGetScalingFactors(numScalingFactors);
}

int tjDecompressHeader3(tjhandle handle, const unsigned char* jpegBuf, unsigned long jpegSize, int* width, int* height,
                        int* jpegSubsamp, int* jpegColorspace)
{
    return Required().tjDecompressHeader3(handle, jpegBuf, jpegSize, width, height, jpegSubsamp, jpegColorspace);
}

int tjDecompress2(tjhandle handle, const unsigned char* jpegBuf, unsigned long jpegSize, unsigned char* dstBuf, int width,
                  int pitch, int height, int pixelFormat, int flags)
{
    return Required().tjDecompress2(handle, jpegBuf, jpegSize, dstBuf, width, pitch, height, pixelFormat, flags);
}

int tjTransform(tjhandle handle, const unsigned char* jpegBuf, unsigned long jpegSize, int n, unsigned char** dstBufs,
                unsigned long* dstSizes, tjtransform* transforms, int flags)
{
    return Required().tjTransform(handle, jpegBuf, jpegSize, n, dstBufs, dstSizes, transforms, flags);
}
