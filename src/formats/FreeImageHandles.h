// FreeImage bitmaps and memory streams held by unique_ptr, so that every early return releases
// them.
#pragma once

#include <FreeImage.h>
#include <memory>

struct FreeImageBitmapUnloader {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};
struct FreeImageMemoryCloser {
    void operator()(FIMEMORY* memory) const { FreeImage_CloseMemory(memory); }
};
using FreeImageBitmap = std::unique_ptr<FIBITMAP, FreeImageBitmapUnloader>;
using FreeImageMemory = std::unique_ptr<FIMEMORY, FreeImageMemoryCloser>;
