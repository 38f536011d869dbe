// Textures: pictures the renderer samples. Texture2D keeps its pixels in memory (row 0 at
// the bottom), writable, uploaded by an explicit Apply() at the next draw; it decodes PNG
// and JPEG with a bound on the size, and encodes PNG. RenderTexture is a target cameras
// draw into. Assets: held by shared pointers; their GL objects are made at first draw on
// the main thread and given back there when the last holder lets go.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/object/Class.h"

namespace Pellor {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Clamp, Repeat };
const EnumInfo& DescribeEnum(FilterMode*);
const EnumInfo& DescribeEnum(TextureWrapMode*);

class Texture : public Object {
    PELLOR_CLASS(Texture)
public:
    // Neither side of a texture goes beyond this, whatever a file or a script asks for.
    static constexpr int kMaxSize = 8192;

    int width() const { return m_Width; }
    int height() const { return m_Height; }
    FilterMode filterMode() const { return m_Filter; }
    void setFilterMode(FilterMode f);
    TextureWrapMode wrapMode() const { return m_Wrap; }
    void setWrapMode(TextureWrapMode w);

    // The GL texture, made or brought up to date now; 0 without a context. Main thread.
    virtual uint32_t NativeTexture() = 0;
    ~Texture() override;

protected:
    Texture() = default;
    // Makes the GL name when there is none under the current context; true when it did.
    bool MakeName();
    // Sets the sampling parameters of the bound texture when they changed.
    void ApplySampling(bool force);
    static int ClampSize(int v);
    int m_Width = 0, m_Height = 0;
    FilterMode m_Filter = FilterMode::Bilinear;
    TextureWrapMode m_Wrap = TextureWrapMode::Clamp;
    bool m_SamplingDirty = true;
    uint32_t m_Name = 0, m_Generation = 0;
};

// Pixel memory that comes zeroed from the system and that growing leaves as it is: a large
// blank texture (a glyph atlas, say) costs neither writes nor resident memory until it is
// drawn into. Only for trivially copyable pixels whose all-zero bytes are a valid value.
template <class T>
struct ZeroedPixelAllocator {
    using value_type = T;
    ZeroedPixelAllocator() = default;
    template <class U>
    ZeroedPixelAllocator(const ZeroedPixelAllocator<U>&) {}
    T* allocate(size_t n) {
        if (void* p = std::calloc(n, sizeof(T))) return static_cast<T*>(p);
        throw std::bad_alloc();
    }
    void deallocate(T* p, size_t) { std::free(p); }
    // No arguments: keep the zero bytes instead of writing a default value over them.
    template <class U>
    void construct(U*) noexcept {}
    template <class U, class... A>
    void construct(U* p, A&&... a) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
    template <class U>
    bool operator==(const ZeroedPixelAllocator<U>&) const {
        return true;
    }
};

class Texture2D : public Texture {
    PELLOR_CLASS(Texture2D)
public:
    Texture2D() : Texture2D(1, 1) {}
    // Sides outside 1..kMaxSize are clamped into it. Pixels start transparent black.
    Texture2D(int width, int height);

    // Decodes a PNG or JPEG. A corrupt or oversized picture logs an error that names it
    // and gives null.
    static std::shared_ptr<Texture2D> Decode(std::string_view name, std::span<const uint8_t> bytes);
    // The size a PNG or JPEG says it has, read from its header alone (clamped as above);
    // false when it is not one.
    static bool PictureSize(std::span<const uint8_t> bytes, int& width, int& height);
    // Replaces size and pixels with the decoded picture; false (logged, unchanged) on failure.
    bool LoadImage(std::span<const uint8_t> bytes);
    std::vector<uint8_t> EncodeToPNG() const;

    // Outside the texture, reads give transparent black and writes do nothing.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    Color32 GetPixel32(int x, int y) const;
    void SetPixel32(int x, int y, Color32 c);
    std::vector<Color32> GetPixels32() const { return {m_Pixels.begin(), m_Pixels.end()}; }
    // Needs width * height pixels; other sizes are refused with an error.
    bool SetPixels32(const std::vector<Color32>& pixels);
    void Fill(Color32 c);
    // Changes the size (clamped like the constructor's), keeping the pixels that both sizes
    // share at their places and giving the new ones `fill`. Needs Apply() to show.
    void Resize(int width, int height, Color32 fill);
    // Sends the pixels to the GPU at the next draw.
    void Apply() { m_Dirty = true; }
    // Sends only rows y0 .. y1 - 1 (with any others so marked) at the next draw, when the GPU
    // copy has the texture's size; else, or after Apply(), all of it.
    void ApplyRows(int y0, int y1) {
        m_DirtyRowsFrom = std::min(m_DirtyRowsFrom, std::max(y0, 0));
        m_DirtyRowsTo = std::max(m_DirtyRowsTo, std::min(y1, m_Height));
    }

    // Copies a rectangle of the active render target (RenderTexture::active(), or the
    // screen) into the pixels at (destX, destY). Like any write, it needs Apply() to show.
    void ReadPixels(Rect source, int destX, int destY);

    uint32_t NativeTexture() override;

private:
    // Sized only on fresh (zeroed) memory or overwritten whole after a resize.
    std::vector<Color32, ZeroedPixelAllocator<Color32>> m_Pixels;
    bool m_Dirty = true;
    int m_DirtyRowsFrom = INT_MAX, m_DirtyRowsTo = 0;
    int m_SentWidth = 0, m_SentHeight = 0;  // the GPU copy's size
};

class RenderTexture : public Texture {
    PELLOR_CLASS(RenderTexture)
public:
    RenderTexture() : RenderTexture(256, 256) {}
    RenderTexture(int width, int height, int depthBits = 24);
    ~RenderTexture() override;

    int depth() const { return m_Depth; }
    // Changes the size; the contents are lost.
    void SetSize(int width, int height);

    // Where ReadPixels reads from; null is the screen.
    static std::shared_ptr<RenderTexture> active();
    static void setActive(std::shared_ptr<RenderTexture> rt);

    uint32_t NativeTexture() override;
    // The framebuffer to draw into, made now; 0 without a context. Main thread.
    uint32_t Framebuffer();
    // Gives back the GL objects (they are made again at the next use).
    void Release();

    // Targets lent out for a while (previews, effects): a free one of the same size and
    // depth is handed out again before a new one is made. A given-back target keeps its GL
    // objects for its next borrower; at most kMaxFreeTemporaries wait, the rest are freed.
    static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depthBits = 24);
    // Null, or a target that is not lent out, is ignored.
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& rt);
    static constexpr size_t kMaxFreeTemporaries = 8;
    static size_t freeTemporaryCount();

private:
    bool m_Temporary = false;  // lent out by GetTemporary, not yet given back
    int m_Depth = 24;
    uint32_t m_Framebuffer = 0, m_DepthBuffer = 0;
};

}  // namespace Pellor
