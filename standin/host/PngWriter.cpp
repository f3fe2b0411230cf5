/*
 * Packs four-byte pixels into 24-bit rows and passes them through the Windows Imaging Component
 * into a PNG file. One result runs through the whole chain: after a failure the later stages are
 * skipped, the releases still run, and the message names the stage that failed. COM must be
 * initialised on the calling thread.
 */
#include "standin/host/PngWriter.h"
#include <windows.h>
#include <wincodec.h>
#include <vector>

namespace {

template <typename Interface>
void Release(Interface*& object)
{
    // Accepts null, so objects that a failed chain never created need no special case.
    if (object)
        object->Release();
    object = nullptr;
}

std::wstring Wide(const std::string& text)
{
    int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    // The length counts the closing zero: "abc" gives 4, and the string gets 3 characters. A
    // failed conversion gives 0 and an empty string.
    std::wstring wide(length > 0 ? length - 1 : 0, L'\0');
    if (length > 1)
        MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], length);
    return wide;
}

}

bool WritePng(const std::string& path, const unsigned char* pixels, int width, int height, std::string& problem)
{
    // Three bytes a pixel, each row padded to four bytes, as the encoder takes them.
    UINT stride = (static_cast<UINT>(width) * 3 + 3) & ~3u;
    // A width of 5 needs 15 bytes; 15 + 3 = 18 rounds down to 16, so each row ends in one zero
    // byte of padding.
    std::vector<BYTE> rows(stride * height);
    // The fourth byte is dropped. At width 5, pixel (2, 1) is read from byte 28 and written to
    // byte 22.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int channel = 0; channel < 3; ++channel)
                rows[y * stride + x * 3 + channel] = pixels[(y * width + x) * 4 + channel];

    IWICImagingFactory* factory = nullptr;
    IWICStream* stream = nullptr;
    IWICBitmapEncoder* encoder = nullptr;
    IWICBitmapFrameEncode* frame = nullptr;
    IPropertyBag2* properties = nullptr;
    HRESULT result = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IWICImagingFactory, reinterpret_cast<void**>(&factory));
    // Moves on only while the chain succeeds, so after a failure it still describes the failing
    // stage.
    const char* step = "the imaging component is not available";
    if (SUCCEEDED(result)) {
        step = "cannot open the file";
        result = factory->CreateStream(&stream);
    }
    if (SUCCEEDED(result))
        result = stream->InitializeFromFilename(Wide(path).c_str(), GENERIC_WRITE);
    if (SUCCEEDED(result)) {
        step = "no PNG encoder";
        result = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder);
    }
    if (SUCCEEDED(result)) {
        step = "the encoder failed";
        result = encoder->Initialize(stream, WICBitmapEncoderNoCache);
    }
    if (SUCCEEDED(result))
        result = encoder->CreateNewFrame(&frame, &properties);
    if (SUCCEEDED(result))
        result = frame->Initialize(properties);
    if (SUCCEEDED(result))
        result = frame->SetSize(width, height);
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    // SetPixelFormat may replace the format with one that the encoder prefers. The comparison
    // below catches that, since these rows fit only 24-bit BGR.
    if (SUCCEEDED(result))
        result = frame->SetPixelFormat(&format);
    if (SUCCEEDED(result) && !IsEqualGUID(format, GUID_WICPixelFormat24bppBGR)) {
        step = "the encoder does not take 24-bit pixels";
        result = E_FAIL;
    }
    if (SUCCEEDED(result))
        result = frame->WritePixels(height, stride, static_cast<UINT>(rows.size()), rows.data());
    // The frame has to be committed before the encoder, which then completes the file.
    if (SUCCEEDED(result))
        result = frame->Commit();
    if (SUCCEEDED(result))
        result = encoder->Commit();
    // Released in reverse order of creation, on success and failure alike.
    Release(properties);
    Release(frame);
    Release(encoder);
    Release(stream);
    Release(factory);
    if (FAILED(result)) {
        char code[16];
        wsprintfA(code, "0x%08lX", static_cast<unsigned long>(result));
        problem = path + ": " + step + " (" + code + ")";
        return false;
    }
    return true;
}
