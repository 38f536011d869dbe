/*
 * Draws the scene with OpenGL ES: cameras in depth order, each gathering its renderers' pieces,
 * sorting them and merging neighbours of equal material and texture into batches. Two engine
 * stages drive it, one drawing the screen at most once a frame, the other saving screenshots and
 * presenting the window. All state sits in one State object, and each draw runs between BeginDraw
 * and EndDraw, which do not nest. GL names are tied to the context generation they were made
 * under, and names released by assets wait in a locked list until a draw or Shutdown empties it.
 */
#include "engine/render/Graphics.h"

#include <GLES3/gl3.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <type_traits>

#include <fmt/format.h>

#include "engine/device/Device.h"
#include "engine/object/Engine.h"
#include "engine/object/Log.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"

namespace Pellor::Graphics {

namespace {

// One piece of one renderer in a camera's draw, with its sort keys copied in so that the
// comparison calls nothing on the renderer. The raw pointers are used only within that draw.
struct DrawItem {
    Renderer* renderer;
    Material* material;
    Texture* texture;
    int piece;
    int order;
    int queue;
    float depth;
    int64_t hierarchy;
    // Place in the gathering order; the last tie-break, needed because std::sort does not keep
    // equal items in order.
    uint32_t seq;
};

// The GPU copy of one batch of one camera, and the bytes it holds, against which the next
// frame's batch in the same place is compared.
struct BatchBuffer {
    GLuint vao = 0, vbo = 0, ibo = 0;
    size_t vboBytes = 0, iboBytes = 0;
    uint32_t generation = 0;  // of the context the names were made under
    bool valid = false;       // the buffers hold `vertices` and `indices`
    std::vector<BatchVertex> vertices;
    std::vector<uint32_t> indices;
};

// Buffers are matched to batches by position in the camera's draw, so inserting a batch early
// shifts the later ones and usually costs them a fresh upload. The instance id holds no reference
// to the camera.
struct CameraBuffers {
    uint64_t camera = 0;  // instance id
    int lastFrame = 0;
    std::vector<BatchBuffer> batches;
};

// Buffers of a camera not drawn for this many frames are given back.
constexpr int kIdleBufferFrames = 120;

struct Trash {
    GpuObject kind;
    uint32_t name, generation;
};

struct State {
    bool installed = false;
    bool every = false;
    bool drawing = false;            // a draw in progress: cameras asked to render inside it wait
    const Camera* camera = nullptr;  // the one drawing now
    int drawnFrame = -1;
    std::vector<Ref<Camera>> cameras;
    std::vector<Ref<Renderer>> renderers;
    // Scratch kept between frames, so that an unchanged scene allocates nothing.
    std::vector<Camera*> order;
    std::vector<DrawItem> items;
    Batch batch;
    std::vector<std::string> screenshots;
    std::shared_ptr<RenderTexture> screen;  // the screen without a window
    std::shared_ptr<Texture2D> white;
    std::vector<CameraBuffers> buffers;
    CameraBuffers* drawingBuffers = nullptr;  // the camera drawing now
    size_t batchIndex = 0;                    // of the next batch in its draw
    std::mutex trashMutex;                    // assets may be let go of on any thread
    // ReleaseLater appends to the first under the mutex; the second is used by EmptyTrash alone.
    std::vector<Trash> trash, trashing;
    // Counts gather in current and become last when a draw ends, so LastStats does not show a
    // half-finished draw.
    Stats last, current;
    BatchBuffer overlay;  // the immediate-mode GUI's geometry, sent whole each time it draws
    // What the GL state is now, so that batches change only what differs.
    const Shader* program = nullptr;
    RenderState gl;
    bool glKnown = false;
};
// Never destroyed: assets freed during exit still hand their GL names in.
State& S() {
    static State* s = new State;
    return *s;
}

void EmptyTrash() {
    State& s = S();
    {
        // The lock covers only the swap, so other threads can hand in names while the GL calls
        // run. trashing is empty here because each pass clears it, and both lists keep their
        // capacity.
        std::lock_guard lock(s.trashMutex);
        if (s.trash.empty()) return;
        s.trashing.swap(s.trash);
    }
    uint32_t gen = Window::ContextGeneration();
    for (const Trash& t : s.trashing) {
        if (t.generation != gen || !Window::HasContext()) continue;  // gone with its context
        GLuint n = t.name;
        switch (t.kind) {
            case GpuObject::Texture:
                glDeleteTextures(1, &n);
                break;
            case GpuObject::Framebuffer:
                glDeleteFramebuffers(1, &n);
                break;
            case GpuObject::Renderbuffer:
                glDeleteRenderbuffers(1, &n);
                break;
            case GpuObject::Program:
                glDeleteProgram(n);
                break;
        }
    }
    s.trashing.clear();
}

// Things every draw needs: the white texture that stands in for a missing one.
void MakeShared() {
    State& s = S();
    if (!s.white) {
        s.white = std::make_shared<Texture2D>(1, 1);
        s.white->setName("white");
        s.white->Fill(Color32(255, 255, 255, 255));
    }
}

void DeleteBuffers(BatchBuffer& b) {
    // Once a context is replaced, the same numbers may name other objects in the new one, so stale
    // names are only forgotten, not deleted.
    if (b.vao && b.generation == Window::ContextGeneration() && Window::HasContext()) {
        glDeleteVertexArrays(1, &b.vao);
        glDeleteBuffers(1, &b.vbo);
        glDeleteBuffers(1, &b.ibo);
    }
    b.vao = b.vbo = b.ibo = 0;
    b.vboBytes = b.iboBytes = 0;
    b.valid = false;
}

// The vertex array of one batch's buffers, made under the current context.
void MakeBuffers(BatchBuffer& b) {
    // Existing buffers return here without being bound, so callers bind the vertex array
    // themselves.
    if (b.vao && b.generation == Window::ContextGeneration()) return;
    b.vao = b.vbo = b.ibo = 0;  // names of an earlier context went with it
    b.generation = Window::ContextGeneration();
    b.vboBytes = b.iboBytes = 0;
    b.valid = false;
    glGenVertexArrays(1, &b.vao);
    glGenBuffers(1, &b.vbo);
    glGenBuffers(1, &b.ibo);
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    // Bound while the vertex array is, which records it: later draws need only bind the vertex
    // array to get their indices.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
    auto stride = static_cast<GLsizei>(sizeof(BatchVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(BatchVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(BatchVertex, uv)));
    glEnableVertexAttribArray(2);
    // Four bytes, normalised: 255 reaches the shader as 1.0. Locations 0 to 2 must match the
    // attributes that shaders declare.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(BatchVertex, color)));
}

template <typename T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b) {
    static_assert(std::is_trivially_copyable_v<T>);
    // Compares bit patterns, so 0.0 and -0.0 count as different; that costs an upload, not a wrong
    // picture. The empty check spares memcmp null pointers.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// The buffers of the batch about to be drawn, brought up to date with it: sent only when
// the batch differs from what they hold. The batch's vectors are swapped into the
// buffer's copy, so neither side allocates once their capacities have grown.
BatchBuffer& BufferFor(Batch& batch) {
    State& s = S();
    std::vector<BatchBuffer>& list = s.drawingBuffers->batches;
    if (s.batchIndex >= list.size()) list.emplace_back();
    BatchBuffer& b = list[s.batchIndex++];
    MakeBuffers(b);
    glBindVertexArray(b.vao);
    // On a match the batch keeps its own copy of the geometry, which Flush then clears.
    if (b.valid && SameBytes(batch.vertices, b.vertices) && SameBytes(batch.indices, b.indices)) return b;
    size_t vbytes = batch.vertices.size() * sizeof(BatchVertex), ibytes = batch.indices.size() * sizeof(uint32_t);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    if (vbytes > b.vboBytes) {
        // At least doubles, so that slow growth does not reallocate each frame: 1000 bytes needing
        // 1200 become 2000, while a need of 5000 takes 5000. The old contents are lost, which does
        // no harm as the whole batch is sent next.
        b.vboBytes = std::max(vbytes, b.vboBytes * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.vboBytes), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), batch.vertices.data());
    // The element buffer binding belongs to the bound vertex array.
    if (ibytes > b.iboBytes) {
        b.iboBytes = std::max(ibytes, b.iboBytes * 2);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.iboBytes), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), batch.indices.data());
    b.vertices.swap(batch.vertices);
    b.indices.swap(batch.indices);
    b.valid = true;
    ++s.current.uploads;
    s.current.uploadBytes += vbytes + ibytes;
    return b;
}

// The buffer list of a camera, made at its first draw.
CameraBuffers& BuffersOf(const Camera& cam) {
    // Adding an entry can move the list, so the reference holds only until the next call or
    // PruneBuffers; refusing nested draws keeps the one in DrawCamera valid.
    State& s = S();
    uint64_t id = cam.GetInstanceID();
    for (CameraBuffers& c : s.buffers)
        if (c.camera == id) return c;
    s.buffers.push_back({});
    s.buffers.back().camera = id;
    return s.buffers.back();
}

// Gives back the buffers of cameras that stopped drawing (disabled or destroyed), and
// those of batches a camera no longer draws.
void PruneBuffers() {
    State& s = S();
    for (size_t i = s.buffers.size(); i-- > 0;) {
        CameraBuffers& c = s.buffers[i];
        // Last drawn in frame 100, a camera keeps its buffers through frame 220 and loses them in
        // a draw from 221 on.
        if (Time::frameCount - c.lastFrame <= kIdleBufferFrames) continue;
        for (BatchBuffer& b : c.batches) DeleteBuffers(b);
        s.buffers.erase(s.buffers.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void ApplyState(const RenderState& want) {
    State& s = S();
    RenderState& have = s.gl;
    // With the state unknown, each setting is sent whatever the record says.
    bool all = !s.glKnown;
    if (all || want.blend != have.blend) {
        if (want.blend == BlendMode::Alpha) {
            glEnable(GL_BLEND);
            // Colour blends by alpha; the target's alpha only grows, so an opaque screen stays so.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            glDisable(GL_BLEND);
        }
    }
    if (all || want.depthTest != have.depthTest) {
        if (want.depthTest) {
            glEnable(GL_DEPTH_TEST);
            // Equal depth passes, so pieces in one plane cover each other in drawing order.
            glDepthFunc(GL_LEQUAL);
        } else {
            glDisable(GL_DEPTH_TEST);
        }
    }
    if (all || want.depthWrite != have.depthWrite) glDepthMask(want.depthWrite ? GL_TRUE : GL_FALSE);
    if (all || want.cull != have.cull) {
        if (want.cull == CullMode::Back) {
            glEnable(GL_CULL_FACE);
            // Front faces are the clockwise ones, the reverse of GL's default.
            glFrontFace(GL_CW);
            glCullFace(GL_BACK);
        } else {
            glDisable(GL_CULL_FACE);
        }
    }
    have = want;
    s.glKnown = true;
}

void Flush(Material* material, Texture* texture, const Matrix4x4& viewProj) {
    State& s = S();
    Batch& b = s.batch;
    // DrawCamera's first call arrives with no material and an empty batch, and ends here.
    if (b.indices.empty()) {
        b.Clear();
        return;
    }
    Shader* shader = material ? material->shader().get() : nullptr;
    // Use comes before the uniforms, since glUniform calls act on the program in use. Without a
    // usable shader the geometry is dropped, so it cannot leak into the next batch.
    if (!shader || !shader->Use()) {
        b.Clear();
        return;
    }
    if (s.program != shader) s.program = shader;
    ApplyState(shader->state());
    if (shader->matrixLocation() >= 0) glUniformMatrix4fv(shader->matrixLocation(), 1, GL_FALSE, viewProj.m);
    for (const Shader::Uniform& u : shader->uniforms()) {
        switch (u.kind) {
            case Shader::UniformKind::Float:
                glUniform1f(u.location, material->GetFloat(u.property));
                break;
            case Shader::UniformKind::Vector: {
                Vector4 v = material->GetVector(u.property);
                glUniform4f(u.location, v.x, v.y, v.z, v.w);
                break;
            }
            case Shader::UniformKind::Texture: {
                // The main texture comes from the piece, as batches are split by it; other
                // textures come from the material.
                Texture* t = u.property == Material::kMainTex() ? texture : material->PeekTexture(u.property);
                glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.unit));
                // No bind call follows, so NativeTexture is relied on to bind to the unit made
                // active just above. A missing texture samples as white.
                if (!t || !t->NativeTexture()) s.white->NativeTexture();
                break;
            }
            case Shader::UniformKind::Other:
                break;
        }
    }
    glActiveTexture(GL_TEXTURE0);
    // After this the buffer's copy holds the batch's geometry.
    const BatchBuffer& buffer = BufferFor(b);
    // Counts are read from the buffer, since an upload has swapped the batch's vectors for the
    // previous ones. The null pointer is offset 0 in the bound index buffer.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(buffer.indices.size()), GL_UNSIGNED_INT, nullptr);
    ++s.current.drawCalls;
    s.current.vertices += static_cast<int>(buffer.vertices.size());
    b.Clear();
}

// The framebuffer of the screen and its size in pixels.
GLuint ScreenTarget(int& w, int& h) {
    State& s = S();
    if (Window::IsOpen()) {
        w = Window::DrawableWidth();
        h = Window::DrawableHeight();
        return 0;
    }
    if (!s.screen) {
        s.screen = std::make_shared<RenderTexture>(Device::ScreenWidth(), Device::ScreenHeight());
        s.screen->setName("screen");
    }
    s.screen->SetSize(Device::ScreenWidth(), Device::ScreenHeight());
    w = s.screen->width();
    h = s.screen->height();
    return s.screen->Framebuffer();
}

void DrawCamera(Camera& cam) {
    State& s = S();
    const std::shared_ptr<RenderTexture>& target = cam.targetTexture();
    int tw = 0, th = 0;
    GLuint fb = 0;
    if (target) {
        fb = target->Framebuffer();
        tw = target->width();
        th = target->height();
        if (!fb) return;
    } else {
        fb = ScreenTarget(tw, th);
        if (!Window::IsOpen() && !fb) return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    // The viewport in the target's own pixels (a window's drawable may be finer than the screen).
    Rect n = cam.rect();
    auto edge = [](float v, int size) {
        float c = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
        return Mathf::RoundToInt(c * static_cast<float>(size));
    };
    // Rounds edges rather than widths, so cameras side by side share a pixel edge: on a target 101
    // wide, 0 to 0.5 and 0.5 to 1 meet at the same rounded 50.5.
    int x0 = edge(n.x, tw), y0 = edge(n.y, th), x1 = edge(n.x + n.width, tw), y1 = edge(n.y + n.height, th);
    if (x1 <= x0 || y1 <= y0) return;
    glViewport(x0, y0, x1 - x0, y1 - y0);
    if (cam.clearFlags() != CameraClearFlags::Nothing) {
        // glClear ignores the viewport but obeys the scissor, which confines the clear to this
        // camera's part of the target.
        glEnable(GL_SCISSOR_TEST);
        glScissor(x0, y0, x1 - x0, y1 - y0);
        // glClear also obeys the depth mask; left off by an earlier batch, it would keep the old
        // depths. The change is recorded so that ApplyState can turn it off again.
        glDepthMask(GL_TRUE);
        s.gl.depthWrite = true;
        GLbitfield bits = GL_DEPTH_BUFFER_BIT;
        if (cam.clearFlags() == CameraClearFlags::SolidColor) {
            Color c = cam.backgroundColor();
            glClearColor(c.r, c.g, c.b, c.a);
            bits |= GL_COLOR_BUFFER_BIT;
        }
        glClear(bits);
        glDisable(GL_SCISSOR_TEST);
    }
    ++s.current.cameras;

    Matrix4x4 view = cam.worldToCameraMatrix();
    Matrix4x4 viewProj = cam.projectionMatrix() * view;
    s.items.clear();
    uint32_t seq = 0;
    for (const Ref<Renderer>& ref : s.renderers) {
        Renderer* r = ref.Get();
        if (!r || r->IsDestroying() || !r->isActiveAndEnabled()) continue;
        SceneObject* o = r->sceneObject();
        if (!o || o->IsDestroying() || !r->VisibleTo(cam)) continue;
        // One depth per renderer, taken from its transform's position, so its own pieces tie on
        // it.
        float depth = view.MultiplyPoint3x4(r->transform()->position()).z;
        int pieces = r->PieceCount();
        for (int i = 0; i < pieces; ++i) {
            Material* m = nullptr;
            Texture* t = nullptr;
            if (!r->Piece(i, m, t) || !m) continue;
            s.items.push_back({r, m, t, i, r->sortingOrder(), m->renderQueue(), depth, r->hierarchyOrder(), seq++});
        }
    }
    // Sorting order, then queue, then back to front (UI graphics: hierarchy order); ties
    // keep the order renderers came in.
    std::sort(s.items.begin(), s.items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.hierarchy >= 0 && b.hierarchy >= 0)
            return a.hierarchy != b.hierarchy ? a.hierarchy < b.hierarchy : a.seq < b.seq;
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.seq < b.seq;
    });
    Material* batchMaterial = nullptr;
    Texture* batchTexture = nullptr;
    Renderer* lastRenderer = nullptr;
    // Set before any geometry is written, so that renderers can ask DrawingCamera which view they
    // are drawn for.
    s.camera = &cam;
    CameraBuffers& buffers = BuffersOf(cam);
    buffers.lastFrame = Time::frameCount;
    s.drawingBuffers = &buffers;
    s.batchIndex = 0;
    for (const DrawItem& it : s.items) {
        // Only neighbours merge, as reordering would change what covers what: materials A, A, B, A
        // make three batches.
        if (it.material != batchMaterial || it.texture != batchTexture) {
            Flush(batchMaterial, batchTexture, viewProj);
            batchMaterial = it.material;
            batchTexture = it.texture;
        }
        it.renderer->WriteGeometry(it.piece, s.batch);
        if (it.renderer != lastRenderer) ++s.current.renderers;
        lastRenderer = it.renderer;
    }
    // The loop flushes only on a change, so the last batch is still pending.
    Flush(batchMaterial, batchTexture, viewProj);
    s.camera = nullptr;
    s.drawingBuffers = nullptr;
}

// Cameras sorted by depth; equal depths keep the order they were enabled in.
void SortedCameras() {
    State& s = S();
    s.order.clear();
    for (const Ref<Camera>& c : s.cameras)
        if (Camera* cam = c.Get(); cam && !cam->IsDestroying() && cam->isActiveAndEnabled()) s.order.push_back(cam);
    // An insertion sort: stable, and unlike std::stable_sort it takes no scratch memory.
    for (size_t i = 1; i < s.order.size(); ++i)
        for (size_t j = i; j > 0 && s.order[j]->depth() < s.order[j - 1]->depth(); --j)
            std::swap(s.order[j], s.order[j - 1]);
}

bool BeginDraw() {
    State& s = S();
    // False means either a draw in progress or no context. After true the caller must reach
    // EndDraw on each path, or drawing stays set and later draws are refused.
    if (s.drawing || !Window::EnsureContext()) return false;
    s.drawing = true;
    EmptyTrash();
    MakeShared();
    s.glKnown = false;  // others may have changed the state since
    s.current = {};
    return true;
}

void EndDraw() {
    State& s = S();
    // Unbound so that an index buffer bound by other code does not land in this vertex array.
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    PruneBuffers();
    s.last = s.current;
    s.drawing = false;
}

void DrawStage() {
    State& s = S();
    if (s.every || !s.screenshots.empty()) DrawScreenIfNeeded();
}

bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    // Written beside the target so the rename stays within one file system, where it replaces the
    // old file in one step: a reader finds the old picture or the whole new one. The fsync
    // precedes the rename, so the name does not come to point at unsaved data.
    std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A signal before any byte was written is no failure; a short write just advances done and
        // goes round again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = std::strerror(errno);
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0 || ::rename(tmp.c_str(), path.c_str()) != 0) {
        error = std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

void ScreenshotStage() {
    State& s = S();
    if (!s.screenshots.empty()) {
        std::vector<std::string> paths;
        paths.swap(s.screenshots);
        std::vector<Color32> px;
        int w = 0, h = 0;
        // The oversized request is clamped to the whole target, and one read serves all the paths.
        bool ok = ReadPixels(nullptr, 0, 0, INT32_MAX / 2, INT32_MAX / 2, px, w, h);
        // A screen shows no alpha: what blended pieces left in the target's alpha is not
        // part of the picture.
        for (Color32& p : px) p.a = 255;
        for (const std::string& path : paths) {
            if (!ok) {
                Log::Error(fmt::format("screenshot {0}: nothing was drawn (no OpenGL ES context)", path));
                continue;
            }
            Texture2D shot(w, h);
            shot.SetPixels32(px);
            std::string error;
            if (!WriteFileAtomically(path, shot.EncodeToPNG(), error))
                Log::Error(fmt::format("screenshot {0}: cannot write it: {1}", path, error));
        }
    }
    // Presents after the read, as a back buffer's contents are undefined once swapped, and only
    // when this frame was drawn, so the earlier picture stays up otherwise.
    if (Window::IsOpen() && s.drawnFrame == Time::frameCount) Window::Present();
}

}  // namespace

void Install() {
    State& s = S();
    // Registering a camera or renderer calls Install, so the guard keeps the stages from being
    // added again.
    if (s.installed) return;
    s.installed = true;
    Engine::Get().AddStageCall(Engine::Stage::Draw, &DrawStage);
    Engine::Get().AddStageCall(Engine::Stage::Screenshot, &ScreenshotStage);
}

void SetDrawEveryFrame(bool every) {
    Install();
    S().every = every;
}
bool DrawEveryFrame() { return S().every; }

void DrawScreenIfNeeded() {
    State& s = S();
    if (s.drawnFrame == Time::frameCount) return;
    // A failure here leaves the frame unmarked, so a later call in it can try again.
    if (!BeginDraw()) return;
    s.drawnFrame = Time::frameCount;
    SortedCameras();
    // Without a camera the screen is black.
    int w = 0, h = 0;
    GLuint fb = ScreenTarget(w, h);
    if (Window::IsOpen() || fb) {
        glBindFramebuffer(GL_FRAMEBUFFER, fb);
        glViewport(0, 0, w, h);
        glDepthMask(GL_TRUE);
        s.gl.depthWrite = true;
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (size_t i = 0; i < s.order.size(); ++i) DrawCamera(*s.order[i]);
    EndDraw();
}

void RenderCamera(Camera& camera) {
    if (!BeginDraw()) {
        if (S().drawing) Log::Error("Camera.Render inside a draw is ignored");
        return;
    }
    // Leaves drawnFrame alone, so the frame's own screen draw can still happen, and it clears what
    // this put on the screen.
    DrawCamera(camera);
    EndDraw();
}

bool ReadPixels(RenderTexture* source, int x, int y, int width, int height, std::vector<Color32>& out, int& outWidth,
                int& outHeight) {
    outWidth = outHeight = 0;
    out.clear();
    if (!Window::EnsureContext()) return false;
    int tw = 0, th = 0;
    GLuint fb = 0;
    if (source) {
        fb = source->Framebuffer();
        tw = source->width();
        th = source->height();
    } else {
        // The screen is brought up to date first, so a read early in the frame sees this frame's
        // picture.
        DrawScreenIfNeeded();
        fb = ScreenTarget(tw, th);
        if (!Window::IsOpen() && !fb) return false;
    }
    if (source && !fb) return false;
    int x0 = std::clamp(x, 0, tw), y0 = std::clamp(y, 0, th);
    // Added in 64 bits, so x + width cannot overflow. The rect is cut to the target: x -10 with
    // width 30 reads columns 0 to 19.
    int x1 = static_cast<int>(std::clamp<int64_t>(int64_t{x} + width, 0, tw));
    int y1 = static_cast<int>(std::clamp<int64_t>(int64_t{y} + height, 0, th));
    if (x1 <= x0 || y1 <= y0) return true;
    outWidth = x1 - x0;
    outHeight = y1 - y0;
    out.resize(static_cast<size_t>(outWidth) * static_cast<size_t>(outHeight));
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(x0, y0, outWidth, outHeight, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

void CaptureScreenshot(std::string path) {
    Install();
    S().screenshots.push_back(std::move(path));
}

const Camera* DrawingCamera() { return S().camera; }

const Stats& LastStats() { return S().last; }

int ScreenWidth() { return Device::ScreenWidth(); }
int ScreenHeight() { return Device::ScreenHeight(); }

void RegisterCamera(Camera* c) {
    Install();
    S().cameras.emplace_back(c);
}

void UnregisterCamera(Camera* c) {
    auto& v = S().cameras;
    Ref<Camera> r(c);
    // Removes each matching entry and keeps the others in order, which the tie between cameras of
    // equal depth relies on.
    v.erase(std::remove(v.begin(), v.end(), r), v.end());
}

void RegisterRenderer(Renderer* r) {
    Install();
    S().renderers.emplace_back(r);
}

void UnregisterRenderer(Renderer* r) {
    auto& v = S().renderers;
    Ref<Renderer> ref(r);
    v.erase(std::remove(v.begin(), v.end(), ref), v.end());
}

void ReleaseLater(GpuObject kind, uint32_t name, uint32_t generation) {
    State& s = S();
    // Makes no GL call, so a thread without the context may come here; generation must be that of
    // the context the name was made under.
    std::lock_guard lock(s.trashMutex);
    s.trash.push_back({kind, name, generation});
}

bool ScreenDrawnThisFrame() { return S().drawnFrame == Time::frameCount; }

bool DrawOverlay(const std::vector<BatchVertex>& vertices, const std::vector<uint32_t>& indices,
                 const std::vector<OverlayCommand>& commands) {
    State& s = S();
    // The overlay clears nothing, so it needs this frame's scene beneath it.
    if (!ScreenDrawnThisFrame() || indices.empty() || vertices.empty()) return false;
    std::shared_ptr<Shader> shader = Shader::Find("Default/UI");
    if (!shader || !BeginDraw()) return false;
    int w = 0, h = 0;
    GLuint fb = ScreenTarget(w, h);
    if (!Window::IsOpen() && !fb) {
        EndDraw();
        return false;
    }
    if (!shader->Use()) {
        EndDraw();
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    glViewport(0, 0, w, h);
    ApplyState(shader->state());
    // Pixels of the device's screen, top left origin, onto the target (whose size may differ in a window).
    float sw = static_cast<float>(std::max(1, Device::ScreenWidth()));
    float sh = static_cast<float>(std::max(1, Device::ScreenHeight()));
    Matrix4x4 proj;
    // Maps x 0..sw to -1..1 and y 0..sh to 1..-1, the minus sign turning the top left origin over:
    // at sw 1000, x 250 becomes -0.5.
    proj.m[0] = 2.0f / sw;
    proj.m[5] = -2.0f / sh;
    proj.m[12] = -1.0f;
    proj.m[13] = 1.0f;
    if (shader->matrixLocation() >= 0) glUniformMatrix4fv(shader->matrixLocation(), 1, GL_FALSE, proj.m);
    int texUnit = 0;
    for (const Shader::Uniform& u : shader->uniforms()) {
        if (u.kind == Shader::UniformKind::Vector) glUniform4f(u.location, 1, 1, 1, 1);
        if (u.kind == Shader::UniformKind::Texture && u.property == Material::kMainTex()) texUnit = u.unit;
    }
    BatchBuffer& b = s.overlay;
    MakeBuffers(b);
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(BatchVertex)), vertices.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STREAM_DRAW);
    glEnable(GL_SCISSOR_TEST);
    float kx = static_cast<float>(w) / sw, ky = static_cast<float>(h) / sh;
    for (const OverlayCommand& c : commands) {
        // The sum is taken in 64 bits, where it cannot wrap. Of 300 indices, a command from 290
        // with 12 would end at 302 and is skipped.
        if (c.indexCount == 0 || uint64_t{c.firstIndex} + c.indexCount > indices.size()) continue;
        int x0 = std::max(0, static_cast<int>(c.clip.x * kx));
        int y0 = std::max(0, static_cast<int>(c.clip.y * ky));
        // Low edges round down and high ones up, so partly covered pixels are kept.
        int x1 = std::min(w, static_cast<int>(std::ceil(c.clip.xMax() * kx)));
        int y1 = std::min(h, static_cast<int>(std::ceil(c.clip.yMax() * ky)));
        if (x1 <= x0 || y1 <= y0) continue;
        // The scissor counts from the bottom: with h 1000, y0 100 and y1 300 start at 700 and rise
        // 200.
        glScissor(x0, h - y1, x1 - x0, y1 - y0);
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(texUnit));
        if (!c.texture || !c.texture->NativeTexture()) s.white->NativeTexture();
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(c.firstIndex) * sizeof(uint32_t)));
        ++s.current.drawCalls;
    }
    glDisable(GL_SCISSOR_TEST);
    glActiveTexture(GL_TEXTURE0);
    Stats kept = s.last;
    EndDraw();
    s.last = kept;  // the overlay is no part of the scene's cost
    return true;
}

void Shutdown() {
    State& s = S();
    DeleteBuffers(s.overlay);
    // The shared textures go before EmptyTrash, so that names they hand in are deleted while the
    // context still lives; closing the window comes last for the same reason.
    s.screen.reset();
    s.white.reset();
    RenderTexture::setActive(nullptr);
    if (Window::HasContext()) {
        EmptyTrash();
        for (CameraBuffers& c : s.buffers)
            for (BatchBuffer& b : c.batches) DeleteBuffers(b);
    }
    s.buffers.clear();
    Window::Close();
}

}  // namespace Pellor::Graphics
