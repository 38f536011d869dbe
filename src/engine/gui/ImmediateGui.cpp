#include "engine/gui/ImmediateGui.h"

#include <imgui.h>
#include <utf8.h>

#include <algorithm>
#include <bitset>
#include <cfloat>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/BuiltinResources.h"
#include "engine/device/Device.h"
#include "engine/object/Log.h"
#include "engine/object/Time.h"
#include "engine/render/Graphics.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace Pellor::ImmediateGui {

namespace {

// The font size on the smallest portrait screen the tools are laid out for.
constexpr float kBaseFontSize = 15.0f;

struct State {
    ImGuiContext* context = nullptr;
    bool open = false;
    int built = 0;
    float scale = 0;
    std::vector<uint8_t> fontBytes;  // the atlas reads the font from here while it builds
    // The fallback faces (read when a character first needs them) and the characters beyond
    // the first face's ranges that the tools were given to draw.
    std::vector<std::vector<uint8_t>> fallbackBytes;
    bool fallbackRead = false;
    std::bitset<0x10000> extra;  // by code point
    size_t extraCount = 0;
    bool extraChanged = false;
    int extraBuiltAt = -1;          // the GUI frame that last built the font for new characters
    ImVector<ImWchar> extraRanges;  // of the font as built (the atlas keeps a pointer to them)
    std::shared_ptr<Texture2D> atlas;
    std::vector<BatchVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<Graphics::OverlayCommand> commands;
};

State& S() {
    static State s;
    return s;
}

// A face by its file name under the built-in Fonts/ folder, or the system's copy.
std::vector<uint8_t> ReadFont(const char* file, const char* system) {
    std::vector<std::string> candidates;
    if (auto f = BuiltinResources::FindFile(std::string("Fonts/") + file)) candidates.push_back(*f);
    candidates.push_back(system);
    for (const std::string& path : candidates) {
        std::ifstream in(path, std::ios::binary);
        if (in) return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    return {};
}

// The first face's characters: Latin with its supplements, and the box and arrow symbols of
// log lines. Behind it, the faces that the game's text falls back on, in the same order.
constexpr ImWchar kBaseRanges[] = {0x0020, 0x024F, 0x2000, 0x25FF, 0};
constexpr struct {
    const char* file;
    const char* system;
} kFallbackFaces[] = {
    {"DroidSansFallback.ttf", "/usr/share/fonts-droid-fallback/truetype/DroidSansFallback.ttf"},
    {"Symbola.ttf", "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf"},
};
constexpr size_t kMaxExtra = 8192;
constexpr int kRebuildFrames = 30;

bool InBase(char32_t c) {
    for (size_t i = 0; kBaseRanges[i]; i += 2)
        if (c >= kBaseRanges[i] && c <= kBaseRanges[i + 1]) return true;
    return false;
}

// The style and the font atlas for a scale: rebuilt when the screen's scale changes, and for
// characters newly given to draw: at once the first time, then at most every kRebuildFrames
// frames, since a log that streams in new characters would otherwise rebuild it every frame.
void Configure(float scale) {
    State& s = S();
    bool forExtra = s.extraChanged && (s.extraBuiltAt < 0 || s.built - s.extraBuiltAt >= kRebuildFrames);
    if (s.scale == scale && s.atlas && !forExtra) return;
    if (s.extraChanged) s.extraBuiltAt = s.built;
    s.extraChanged = false;
    s.scale = scale;
    ImGuiStyle style;
    ImGui::StyleColorsDark(&style);
    style.WindowRounding = 0;
    style.FrameRounding = 2;
    style.ScrollbarSize = 18;
    style.ItemSpacing = ImVec2(4, 4);
    style.WindowPadding = ImVec2(4, 4);
    style.ScaleAllSizes(scale);
    ImGui::GetStyle() = style;

    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->Clear();
    if (s.fontBytes.empty())
        s.fontBytes = ReadFont("DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ImFontConfig cfg;
    cfg.FontDataOwnedByAtlas = false;
    float size = std::round(kBaseFontSize * scale);
    // The characters beyond the base ranges, from the first face that has them: a merged face
    // adds only the glyphs the font still lacks.
    ImVector<ImWchar>& extra = s.extraRanges;
    extra.clear();
    if (s.extraCount > 0) {
        ImFontGlyphRangesBuilder builder;
        for (size_t c = 0; c < s.extra.size(); ++c)
            if (s.extra[c]) builder.AddChar(static_cast<ImWchar>(c));
        builder.BuildRanges(&extra);
        if (!s.fallbackRead) {
            for (const auto& f : kFallbackFaces) s.fallbackBytes.push_back(ReadFont(f.file, f.system));
            s.fallbackRead = true;
        }
    }
    if (!s.fontBytes.empty()) {
        io.Fonts->AddFontFromMemoryTTF(s.fontBytes.data(), static_cast<int>(s.fontBytes.size()), size, &cfg,
                                       kBaseRanges);
        if (!extra.empty()) {
            ImFontConfig merged = cfg;
            merged.MergeMode = true;
            io.Fonts->AddFontFromMemoryTTF(s.fontBytes.data(), static_cast<int>(s.fontBytes.size()), size, &merged,
                                           extra.Data);
            for (auto& bytes : s.fallbackBytes)
                if (!bytes.empty())
                    io.Fonts->AddFontFromMemoryTTF(bytes.data(), static_cast<int>(bytes.size()), size, &merged,
                                                   extra.Data);
        }
    } else {
        cfg.SizePixels = size;
        io.Fonts->AddFontDefault(&cfg);
    }
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    // Row r of the atlas is texture row r, so the GUI's texture coordinates apply as they are.
    auto atlas = std::make_shared<Texture2D>(w, h);
    atlas->setName("gui font atlas");
    std::vector<Color32> px(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = Color32(pixels[i * 4], pixels[i * 4 + 1], pixels[i * 4 + 2], pixels[i * 4 + 3]);
    atlas->SetPixels32(px);
    atlas->Apply();
    io.Fonts->SetTexID(static_cast<ImTextureID>(atlas.get()));
    io.Fonts->ClearTexData();
    s.atlas = std::move(atlas);
}

void FeedInput() {
    ImGuiIO& io = ImGui::GetIO();
    const std::vector<Touch>& touches = Device::Touches();
    const Touch* first = touches.empty() ? nullptr : &touches[0];
    float h = static_cast<float>(Device::ScreenHeight());
    if (first) {
        io.MousePos = ImVec2(first->position.x, h - first->position.y);
        io.MouseDown[0] = first->phase != TouchPhase::Ended && first->phase != TouchPhase::Canceled;
    } else {
        io.MouseDown[0] = false;
        io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    }
    const std::string& typed = Device::InputString();
    if (!typed.empty()) io.AddInputCharactersUTF8(typed.c_str());
}

void Render() {
    State& s = S();
    ImDrawData* data = ImGui::GetDrawData();
    if (!data || data->CmdListsCount == 0 || !Graphics::ScreenDrawnThisFrame()) return;
    s.vertices.clear();
    s.indices.clear();
    s.commands.clear();
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        auto base = static_cast<uint32_t>(s.vertices.size());
        auto firstIndex = static_cast<uint32_t>(s.indices.size());
        for (const ImDrawVert& v : list->VtxBuffer) {
            BatchVertex bv;
            bv.position = Vector3(v.pos.x, v.pos.y, 0);
            bv.uv = Vector2(v.uv.x, v.uv.y);
            bv.color = Color32(static_cast<uint8_t>(v.col & 0xFF), static_cast<uint8_t>((v.col >> 8) & 0xFF),
                               static_cast<uint8_t>((v.col >> 16) & 0xFF), static_cast<uint8_t>((v.col >> 24) & 0xFF));
            s.vertices.push_back(bv);
        }
        for (ImDrawIdx i : list->IdxBuffer) s.indices.push_back(base + i);
        for (const ImDrawCmd& c : list->CmdBuffer) {
            if (c.UserCallback) continue;
            Graphics::OverlayCommand oc;
            oc.texture = static_cast<Texture2D*>(c.GetTexID());
            oc.clip = Rect(c.ClipRect.x, c.ClipRect.y, c.ClipRect.z - c.ClipRect.x, c.ClipRect.w - c.ClipRect.y);
            oc.firstIndex = firstIndex + c.IdxOffset;
            oc.indexCount = c.ElemCount;
            s.commands.push_back(oc);
        }
    }
    Graphics::DrawOverlay(s.vertices, s.indices, s.commands);
}

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool BeginFrame() {
    State& s = S();
    if (s.open) return false;
    if (!s.context) {
        s.context = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;  // the tools keep their own places; nothing is written
        io.LogFilename = nullptr;
    }
    ImGui::SetCurrentContext(s.context);
    int w = std::max(1, Device::ScreenWidth()), h = std::max(1, Device::ScreenHeight());
    float scale = std::max(1.0f, std::min(static_cast<float>(w) / 450.0f, static_cast<float>(h) / 900.0f));
    Configure(scale);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(w), static_cast<float>(h));
    float dt = Time::unscaledDeltaTime;
    io.DeltaTime = std::isfinite(dt) && dt > 0 ? dt : 1.0f / 60.0f;
    FeedInput();
    ImGui::NewFrame();
    s.open = true;
    ++s.built;
    return true;
}

void EndFrame() {
    State& s = S();
    if (!s.open) return;
    s.open = false;
    ImGui::Render();
    Render();
}

int FramesBuilt() { return S().built; }

float Scale() { return S().scale > 0 ? S().scale : 1.0f; }

bool ParseColor(std::string_view name, unsigned& abgr) {
    struct Named {
        std::string_view name;
        unsigned rgba;
    };
    static constexpr Named kNames[] = {
        {"white", 0xFFFFFFFF},  {"black", 0x000000FF},  {"red", 0xFF0000FF},    {"green", 0x00FF00FF},
        {"blue", 0x0000FFFF},   {"yellow", 0xFFEB04FF}, {"cyan", 0x00FFFFFF},   {"magenta", 0xFF00FFFF},
        {"grey", 0x808080FF},   {"gray", 0x808080FF},   {"orange", 0xFFA500FF}, {"lime", 0x00FF00FF},
        {"purple", 0x800080FF},
    };
    unsigned rgba = 0;
    bool found = false;
    if (!name.empty() && name[0] == '#' && (name.size() == 7 || name.size() == 9)) {
        found = true;
        for (size_t i = 1; i < name.size(); ++i) {
            int d = Hex(name[i]);
            if (d < 0) return false;
            rgba = (rgba << 4) | static_cast<unsigned>(d);
        }
        if (name.size() == 7) rgba = (rgba << 8) | 0xFF;
    } else {
        for (const Named& n : kNames)
            if (n.name == name) {
                rgba = n.rgba;
                found = true;
            }
    }
    if (!found) return false;
    abgr = ((rgba >> 24) & 0xFF) | (((rgba >> 16) & 0xFF) << 8) | (((rgba >> 8) & 0xFF) << 16) | ((rgba & 0xFF) << 24);
    return true;
}

bool Cover(std::string_view text) {
    if (std::all_of(text.begin(), text.end(), [](char b) { return static_cast<unsigned char>(b) < 0x80; }))
        return false;
    // Malformed bytes read as the replacement character, as the GUI itself reads them.
    std::string valid;
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(valid));
    State& s = S();
    bool added = false;
    for (auto it = valid.begin(); it != valid.end();) {
        char32_t c = utf8::unchecked::next(it);
        // The font's characters are those of the first plane.
        if (c < 0x80 || c > 0xFFFF || s.extra[c] || InBase(c) || s.extraCount >= kMaxExtra) continue;
        s.extra[c] = true;
        ++s.extraCount;
        added = true;
    }
    if (added) s.extraChanged = true;
    return added;
}

bool Draws(char32_t c) {
    State& s = S();
    if (!s.context || !s.atlas || c > 0xFFFF) return false;
    ImGuiContext* was = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(s.context);
    ImFont* font = ImGui::GetIO().Fonts->Fonts.empty() ? nullptr : ImGui::GetIO().Fonts->Fonts[0];
    bool has = font && font->FindGlyphNoFallback(static_cast<ImWchar>(c)) != nullptr;
    ImGui::SetCurrentContext(was);
    return has;
}

void RichText(std::string_view text) {
    if (!S().open) return;
    Cover(text);
    std::vector<unsigned> stack;  // the colours of the open spans
    unsigned base = ImGui::GetColorU32(ImGuiCol_Text);
    bool lineStarted = false;
    auto emit = [&](std::string_view piece) {
        if (piece.empty()) return;
        if (lineStarted) ImGui::SameLine(0, 0);
        ImGui::PushStyleColor(ImGuiCol_Text, stack.empty() ? base : stack.back());
        ImGui::TextUnformatted(piece.data(), piece.data() + piece.size());
        ImGui::PopStyleColor();
        lineStarted = true;
    };
    size_t i = 0, start = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '\n') {
            emit(text.substr(start, i - start));
            if (!lineStarted) ImGui::TextUnformatted("");
            lineStarted = false;
            start = ++i;
            continue;
        }
        if (c == '<') {
            std::string_view rest = text.substr(i);
            size_t close = rest.find('>');
            if (close != std::string_view::npos) {
                std::string_view tag = rest.substr(1, close - 1);
                unsigned col = 0;
                if (tag.rfind("color=", 0) == 0 && ParseColor(tag.substr(6), col)) {
                    emit(text.substr(start, i - start));
                    stack.push_back(col);
                    i += close + 1;
                    start = i;
                    continue;
                }
                if (tag == "/color" && !stack.empty()) {
                    emit(text.substr(start, i - start));
                    stack.pop_back();
                    i += close + 1;
                    start = i;
                    continue;
                }
            }
        }
        ++i;
    }
    emit(text.substr(start));
    if (!lineStarted && start >= text.size() && (text.empty() || text.back() != '\n')) ImGui::TextUnformatted("");
}

}  // namespace Pellor::ImmediateGui
