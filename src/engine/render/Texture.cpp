/*
 * Keeps pictures in memory and their GL objects in step, leaving GL work until a texture is asked
 * for. Writes to a Texture2D touch only memory; once marked for sending, they are uploaded by
 * NativeTexture. A RenderTexture builds its colour texture, framebuffer and optional depth buffer
 * together in Framebuffer. A GL name counts only with the context generation it was made under, so
 * both kinds compare generations and rebuild after a context change. Names no longer needed go to
 * Graphics::ReleaseLater, and returned temporary targets wait in a shared free list.
 */
#include "engine/render/Texture.h"

#include <GLES3/gl3.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>

#include <fmt/format.h>

#include "engine/object/Log.h"
#include "engine/render/Graphics.h"
#include "engine/render/Window.h"

namespace Pellor {

// ---- Texture --------------------------------------------------------------------------------------

Texture::~Texture() {
    // The generation goes along because a newer context may use the same number for another
    // object. A RenderTexture has already zeroed m_Name in its own destructor, so nothing is
    // handed over twice.
    if (m_Name) Graphics::ReleaseLater(Graphics::GpuObject::Texture, m_Name, m_Generation);
}

int Texture::ClampSize(int v) { return std::clamp(v, 1, kMaxSize); }

void Texture::setFilterMode(FilterMode f) {
    // An enum can hold a number outside its named values; such a number falls back to the default
    // mode.
    if (f != FilterMode::Point && f != FilterMode::Bilinear && f != FilterMode::Trilinear) f = FilterMode::Bilinear;
    // Or-ed in, so setting a mode and then setting it back before a draw leaves the flag raised,
    // which costs only a repeated GL call.
    m_SamplingDirty |= f != m_Filter;
    m_Filter = f;
}

void Texture::setWrapMode(TextureWrapMode w) {
    if (w != TextureWrapMode::Clamp && w != TextureWrapMode::Repeat) w = TextureWrapMode::Clamp;
    m_SamplingDirty |= w != m_Wrap;
    m_Wrap = w;
}

bool Texture::MakeName() {
    // A name from an older context is simply overwritten below, not deleted: it went away with
    // that context.
    if (m_Name && m_Generation == Window::ContextGeneration()) return false;
    GLuint n = 0;
    glGenTextures(1, &n);
    m_Name = n;
    m_Generation = Window::ContextGeneration();
    // A new GL texture starts with GL's own defaults, so the chosen modes have to be sent again.
    m_SamplingDirty = true;
    return true;
}

// Works on whatever is bound to GL_TEXTURE_2D, so the caller must bind this texture first. With
// force it sends the modes even when they are unchanged.
void Texture::ApplySampling(bool force) {
    if (!m_SamplingDirty && !force) return;
    m_SamplingDirty = false;
    // No mipmaps are kept, so trilinear samples as bilinear does.
    GLint filter = m_Filter == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    GLint wrap = m_Wrap == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

// ---- Texture2D ------------------------------------------------------------------------------------

Texture2D::Texture2D(int width, int height) {
    m_Width = ClampSize(width);
    m_Height = ClampSize(height);
    // Zero bytes are transparent black.
    m_Pixels.resize(static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height));
}

std::shared_ptr<Texture2D> Texture2D::Decode(std::string_view name, std::span<const uint8_t> bytes) {
    // The 1 x 1 size is a placeholder that LoadImage replaces. The name is set first because
    // LoadImage puts it in its error messages.
    auto t = std::make_shared<Texture2D>(1, 1);
    t->setName(std::string(name));
    if (!t->LoadImage(bytes)) return nullptr;
    return t;
}

bool Texture2D::PictureSize(std::span<const uint8_t> bytes, int& width, int& height) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) return false;
    int w = 0, h = 0, comp = 0;
    if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()), &w, &h,
                               &comp))
        return false;
    // Clamping means the reported size can differ from the header's: 20000 x 100 is given as 8192
    // x 100, although LoadImage refuses that picture.
    width = ClampSize(w);
    height = ClampSize(h);
    return true;
}

bool Texture2D::LoadImage(std::span<const uint8_t> bytes) {
    // stb_image takes the length as an int, so a longer buffer must be turned away before the cast
    // below.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) {
        Log::Error(fmt::format("Texture \"{0}\": not a picture (no data)", name()));
        return false;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    int len = static_cast<int>(bytes.size());
    int w = 0, h = 0, comp = 0;
    // The header alone first: a picture that claims a huge size is refused before any
    // pixel memory is taken.
    if (!stbi_info_from_memory(data, len, &w, &h, &comp)) {
        Log::Error(fmt::format("Texture \"{0}\": cannot decode the picture ({1})", name(), stbi_failure_reason()));
        return false;
    }
    if (w < 1 || h < 1 || w > kMaxSize || h > kMaxSize) {
        Log::Error(fmt::format("Texture \"{0}\": the picture is {1} x {2}, beyond {3} x {3}", name(), w, h, kMaxSize));
        return false;
    }
    // The final 4 asks for RGBA whatever the file holds, so each decoded pixel fills one Color32.
    // Members are still untouched here, which keeps the old picture intact if decoding fails.
    stbi_uc* px = stbi_load_from_memory(data, len, &w, &h, &comp, 4);
    if (!px) {
        Log::Error(fmt::format("Texture \"{0}\": cannot decode the picture ({1})", name(), stbi_failure_reason()));
        return false;
    }
    m_Width = w;
    m_Height = h;
    m_Pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    // Files start with the top row; ours with the bottom one.
    for (int y = 0; y < h; ++y)
        std::memcpy(&m_Pixels[static_cast<size_t>(y) * static_cast<size_t>(w)],
                    px + static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) * 4, static_cast<size_t>(w) * 4);
    stbi_image_free(px);
    m_Dirty = true;
    return true;
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
    std::vector<uint8_t> out;
    // PNG rows run from the top, so the rows are reversed in a copy: with height 4, output row 0
    // comes from stored row 3.
    std::vector<Color32> flipped(m_Pixels.size());
    for (int y = 0; y < m_Height; ++y)
        std::memcpy(&flipped[static_cast<size_t>(y) * static_cast<size_t>(m_Width)],
                    &m_Pixels[static_cast<size_t>(m_Height - 1 - y) * static_cast<size_t>(m_Width)],
                    static_cast<size_t>(m_Width) * 4);
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            auto* o = static_cast<std::vector<uint8_t>*>(ctx);
            // The writer may deliver the data in several pieces, so each is appended.
            o->insert(o->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &out, m_Width, m_Height, 4, flipped.data(), m_Width * 4);
    return out;
}

Color32 Texture2D::GetPixel32(int x, int y) const {
    // Checking both axes matters: in a texture 4 wide, x = 5, y = 0 would otherwise reach index 5,
    // which is pixel (1, 1).
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height) return Color32(0, 0, 0, 0);
    return m_Pixels[static_cast<size_t>(y) * static_cast<size_t>(m_Width) + static_cast<size_t>(x)];
}

void Texture2D::SetPixel32(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height) return;
    m_Pixels[static_cast<size_t>(y) * static_cast<size_t>(m_Width) + static_cast<size_t>(x)] = c;
}

Color Texture2D::GetPixel(int x, int y) const { return GetPixel32(x, y).ToColor(); }
void Texture2D::SetPixel(int x, int y, Color c) { SetPixel32(x, y, Color32::FromColor(c)); }

bool Texture2D::SetPixels32(const std::vector<Color32>& pixels) {
    if (pixels.size() != m_Pixels.size()) {
        Log::Error(fmt::format("Texture \"{0}\": {1} pixels given for a texture of {2} x {3}", name(), pixels.size(),
                               m_Width, m_Height));
        return false;
    }
    // Copied element by element because the two vectors use different allocators and cannot be
    // swapped or moved. As with the other pixel writes, the upload waits for Apply or ApplyRows.
    m_Pixels.assign(pixels.begin(), pixels.end());
    return true;
}

void Texture2D::Fill(Color32 c) { std::fill(m_Pixels.begin(), m_Pixels.end(), c); }

void Texture2D::Resize(int width, int height, Color32 fill) {
    int w = ClampSize(width), h = ClampSize(height);
    if (w == m_Width && h == m_Height) return;
    // A new buffer is needed because a changed width moves every row after the first. Going from 4
    // x 4 to 6 x 3, the start of row 1 moves from index 4 to index 6, and columns 4 and 5 keep the
    // fill.
    std::vector<Color32, ZeroedPixelAllocator<Color32>> pixels(static_cast<size_t>(w) * static_cast<size_t>(h), fill);
    int keepW = std::min(w, m_Width), keepH = std::min(h, m_Height);
    for (int y = 0; y < keepH; ++y)
        std::copy_n(m_Pixels.begin() + static_cast<ptrdiff_t>(y) * m_Width, keepW,
                    pixels.begin() + static_cast<ptrdiff_t>(y) * w);
    m_Pixels = std::move(pixels);
    m_Width = w;
    m_Height = h;
}

void Texture2D::ReadPixels(Rect source, int destX, int destY) {
    // In 64 bits: a script may pass anything, and nothing here may overflow.
    int64_t sx = Mathf::FloorToInt(source.x), sy = Mathf::FloorToInt(source.y);
    int64_t sw = Mathf::RoundToInt(source.width), sh = Mathf::RoundToInt(source.height);
    int64_t dx = destX, dy = destY;
    // Only what lands inside this texture is read.
    if (dx < 0) sx -= dx, sw += dx, dx = 0;
    if (dy < 0) sy -= dy, sh += dy, dy = 0;
    sw = std::min<int64_t>(sw, m_Width - dx);
    sh = std::min<int64_t>(sh, m_Height - dy);
    if (sw <= 0 || sh <= 0) return;
    // The source rectangle is clipped to the target; what is cut off its left or bottom
    // shifts where the rest lands.
    int64_t offX = sx < 0 ? -sx : 0, offY = sy < 0 ? -sy : 0;
    if (offX >= sw || offY >= sh) return;
    // Halving the int range lets a position and a size be added without overflow.
    auto clampInt = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2)); };
    std::vector<Color32> px;
    int gotW = 0, gotH = 0;
    std::shared_ptr<RenderTexture> src = RenderTexture::active();
    if (!Graphics::ReadPixels(src.get(), clampInt(sx), clampInt(sy), clampInt(sw), clampInt(sh), px, gotW, gotH))
        return;
    // The loop follows the size that came back, which may be smaller than asked. With sx = -5 and
    // sw = 8, offX is 5, so the first returned column lands at dx + 5.
    for (int y = 0; y < gotH; ++y)
        for (int x = 0; x < gotW; ++x)
            SetPixel32(static_cast<int>(dx + offX + x), static_cast<int>(dy + offY + y),
                       px[static_cast<size_t>(y) * static_cast<size_t>(gotW) + static_cast<size_t>(x)]);
}

// Leaves the texture bound to GL_TEXTURE_2D. Without a context it returns before clearing any
// mark, so pending changes are still sent once there is one.
uint32_t Texture2D::NativeTexture() {
    if (!Window::HasContext()) return 0;
    bool made = MakeName();
    glBindTexture(GL_TEXTURE_2D, m_Name);
    bool rows = m_DirtyRowsFrom < m_DirtyRowsTo;
    // Rows can be replaced only inside storage of the same size, so after a resize marked rows
    // cause a full upload. A resize with nothing marked sends nothing, and the GPU keeps the old
    // picture.
    if (made || m_Dirty || (rows && (m_SentWidth != m_Width || m_SentHeight != m_Height))) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, m_Width, m_Height, 0, GL_RGBA, GL_UNSIGNED_BYTE, m_Pixels.data());
        m_SentWidth = m_Width;
        m_SentHeight = m_Height;
    } else if (rows) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // Marked rows form one span: ApplyRows(10, 14) and ApplyRows(40, 42) together send rows 10
        // to 41, including the unmarked ones between.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, m_DirtyRowsFrom, m_Width, m_DirtyRowsTo - m_DirtyRowsFrom, GL_RGBA,
                        GL_UNSIGNED_BYTE, m_Pixels.data() + static_cast<size_t>(m_DirtyRowsFrom) * m_Width);
    }
    m_Dirty = false;
    // From above To stands for no rows, and lets the min and max in ApplyRows start afresh.
    m_DirtyRowsFrom = INT_MAX;
    m_DirtyRowsTo = 0;
    ApplySampling(made);
    return m_Name;
}

// ---- RenderTexture --------------------------------------------------------------------------------

namespace {
// Holds a share of the active target, which therefore stays alive until setActive replaces it.
std::shared_ptr<RenderTexture>& Active() {
    static std::shared_ptr<RenderTexture> a;
    return a;
}
}  // namespace

RenderTexture::RenderTexture(int width, int height, int depthBits) {
    m_Width = ClampSize(width);
    m_Height = ClampSize(height);
    // Any positive request becomes 24 bits, so 16 and 24 give the same kind of target.
    m_Depth = depthBits > 0 ? 24 : 0;
}

RenderTexture::~RenderTexture() { Release(); }

void RenderTexture::SetSize(int width, int height) {
    width = ClampSize(width);
    height = ClampSize(height);
    if (width == m_Width && height == m_Height) return;
    // The GL objects have the old size, so they are given up here and Framebuffer makes new ones
    // at the next use. Setting the same size returns earlier and keeps the contents.
    Release();
    m_Width = width;
    m_Height = height;
}

std::shared_ptr<RenderTexture> RenderTexture::active() { return Active(); }
void RenderTexture::setActive(std::shared_ptr<RenderTexture> rt) { Active() = std::move(rt); }

namespace {
// Never destroyed: freeing its targets at exit would reach the draw stage's own state
// after it is gone.
std::vector<std::shared_ptr<RenderTexture>>& FreeTemporaries() {
    static auto* free = new std::vector<std::shared_ptr<RenderTexture>>();
    return *free;
}
}  // namespace

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depthBits) {
    width = ClampSize(width);
    height = ClampSize(height);
    // Rounded as in the constructor, or a request for 16 bits would never match a free target,
    // whose depth is 0 or 24.
    int depth = depthBits > 0 ? 24 : 0;
    auto& free = FreeTemporaries();
    for (size_t i = 0; i < free.size(); ++i) {
        const std::shared_ptr<RenderTexture>& rt = free[i];
        if (rt->m_Width != width || rt->m_Height != height || rt->m_Depth != depth) continue;
        // Copied before the erase, since rt refers to the list element being removed. The target
        // comes back as its last borrower left it, sampling modes included; nothing here clears
        // it.
        std::shared_ptr<RenderTexture> out = rt;
        free.erase(free.begin() + static_cast<std::ptrdiff_t>(i));
        out->m_Temporary = true;
        return out;
    }
    auto rt = std::make_shared<RenderTexture>(width, height, depth);
    rt->setName(fmt::format("TempBuffer {0}x{1}", width, height));
    rt->m_Temporary = true;
    return rt;
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& rt) {
    if (!rt || !rt->m_Temporary) return;
    // Cleared before the target is listed, so giving it back twice is ignored and it cannot be
    // lent to two borrowers.
    rt->m_Temporary = false;
    auto& free = FreeTemporaries();
    if (free.size() >= kMaxFreeTemporaries) {
        // With 8 already waiting, this one gives up its GL objects and is not listed; the object
        // itself lives while someone holds it.
        rt->Release();
        return;
    }
    free.push_back(rt);
}

size_t RenderTexture::freeTemporaryCount() { return FreeTemporaries().size(); }

void RenderTexture::Release() {
    using Graphics::GpuObject;
    if (m_Name) Graphics::ReleaseLater(GpuObject::Texture, m_Name, m_Generation);
    if (m_Framebuffer) Graphics::ReleaseLater(GpuObject::Framebuffer, m_Framebuffer, m_Generation);
    if (m_DepthBuffer) Graphics::ReleaseLater(GpuObject::Renderbuffer, m_DepthBuffer, m_Generation);
    // Zeroing makes a second Release do nothing and makes Framebuffer rebuild everything. Size,
    // depth and sampling modes stay.
    m_Name = m_Framebuffer = m_DepthBuffer = 0;
}

uint32_t RenderTexture::NativeTexture() {
    // Sampling needs the same storage as drawing, so Framebuffer makes it on first use. That also
    // binds the new framebuffer.
    if (!Framebuffer()) return 0;
    glBindTexture(GL_TEXTURE_2D, m_Name);
    ApplySampling(false);
    return m_Name;
}

// Binds the framebuffer only when it makes one; an existing one is returned without touching GL
// state, so callers must not count on it being bound.
uint32_t RenderTexture::Framebuffer() {
    if (!Window::HasContext()) return 0;
    if (m_Framebuffer && m_Generation == Window::ContextGeneration()) return m_Framebuffer;
    m_Name = m_Framebuffer = m_DepthBuffer = 0;  // names of an older context are gone with it
    MakeName();
    glBindTexture(GL_TEXTURE_2D, m_Name);
    // The null pointer reserves storage without filling it, so the contents are undefined until
    // something is drawn or cleared.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, m_Width, m_Height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    ApplySampling(true);
    GLuint fb = 0;
    glGenFramebuffers(1, &fb);
    m_Framebuffer = fb;
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_Name, 0);
    if (m_Depth > 0) {
        GLuint db = 0;
        glGenRenderbuffers(1, &db);
        m_DepthBuffer = db;
        glBindRenderbuffer(GL_RENDERBUFFER, db);
        // Uses the same size as the colour texture, which is why SetSize drops all three objects
        // together.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, m_Width, m_Height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, db);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error(
            fmt::format("RenderTexture \"{0}\" ({1} x {2}) is not a complete target", name(), m_Width, m_Height));
    return m_Framebuffer;
}

// ---- descriptions ---------------------------------------------------------------------------------

const EnumInfo& DescribeEnum(FilterMode*) {
    // The numbers must follow the order of the enumerators in FilterMode.
    static const EnumInfo e("FilterMode", {{"Point", 0}, {"Bilinear", 1}, {"Trilinear", 2}});
    return e;
}
const EnumInfo& DescribeEnum(TextureWrapMode*) {
    static const EnumInfo e("TextureWrapMode", {{"Clamp", 0}, {"Repeat", 1}});
    return e;
}

void Texture::Describe(Class<Texture>& c) {
    c.Property<&Texture::width>("width")
        .Property<&Texture::height>("height")
        .Property<&Texture::filterMode, &Texture::setFilterMode>("filterMode")
        .Property<&Texture::wrapMode, &Texture::setWrapMode>("wrapMode");
}
PELLOR_DEFINE_CLASS(Texture)

void Texture2D::Describe(Class<Texture2D>& c) {
    c.Base<Texture>()
        .Method<&Texture2D::GetPixel>("GetPixel")
        .Method<&Texture2D::SetPixel>("SetPixel")
        .Method<&Texture2D::Apply>("Apply")
        .Method<&Texture2D::ReadPixels>("ReadPixels");
}
PELLOR_DEFINE_CLASS(Texture2D)

void RenderTexture::Describe(Class<RenderTexture>& c) {
    c.Base<Texture>()
        .Property<&RenderTexture::depth>("depth")
        .Property<&RenderTexture::active, &RenderTexture::setActive>("active")
        .Method<&RenderTexture::Release>("Release");
}
PELLOR_DEFINE_CLASS(RenderTexture)

}  // namespace Pellor
