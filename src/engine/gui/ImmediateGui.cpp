#include "engine/gui/ImmediateGui.h"

#include <imgui.h>

#include <algorithm>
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
    std::shared_ptr<Texture2D> atlas;
    std::vector<BatchVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<Graphics::OverlayCommand> commands;
};

State& S() {
    static State s;
    return s;
}

std::vector<uint8_t> ReadFont() {
    std::vector<std::string> candidates;
    if (auto f = BuiltinResources::FindFile("Fonts/DejaVuSans.ttf")) candidates.push_back(*f);
    candidates.push_back("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    for (const std::string& path : candidates) {
        std::ifstream in(path, std::ios::binary);
        if (in) return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    return {};
}

// The style and the font atlas for a scale: rebuilt only when the screen's scale changes.
void Configure(float scale) {
    State& s = S();
    if (s.scale == scale && s.atlas) return;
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
    if (s.fontBytes.empty()) s.fontBytes = ReadFont();
    ImFontConfig cfg;
    cfg.FontDataOwnedByAtlas = false;
    float size = std::round(kBaseFontSize * scale);
    if (!s.fontBytes.empty()) {
        // Latin with its supplements, and the box and arrow symbols of log lines.
        static const ImWchar ranges[] = {0x0020, 0x024F, 0x2000, 0x25FF, 0};
        io.Fonts->AddFontFromMemoryTTF(s.fontBytes.data(), static_cast<int>(s.fontBytes.size()), size, &cfg, ranges);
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

void RichText(std::string_view text) {
    if (!S().open) return;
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
