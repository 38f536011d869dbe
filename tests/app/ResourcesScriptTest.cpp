// Shaders, materials and decoded package assets as a game's scripts meet them: a project
// packed by `varnix pack` and run headless by the real player.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

using namespace TestSupport;

// 100 samples of 16-bit mono sound at 8000 Hz.
std::string Wav() {
    // Writes the value low byte first, as the RIFF format wants, whatever the byte order of the
    // machine: 8000 is 0x1F40 and comes out as 40 1F 00 00.
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    // Two bytes a sample make 200 bytes for 100 samples; all zero, so the sound is silence.
    std::string data(200, '\0');
    // The RIFF size leaves out its own first 8 bytes, so the 44-byte header adds 36 to the data.
    // The byte rate is 8000 samples * 1 channel * 2 bytes = 16000. These fields must agree with
    // each other, as the script prints 8000, 1 and 100 from the decoded clip.
    return "RIFF" + u32(36 + 200) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(1) + u32(8000) + u32(16000) + u16(2) +
           u16(16) + "data" + u32(200) + data;
}

// MainStart sets `started` to 0, which counts as true in Lua, so MainUpdate begins counting only
// from then and runs the checks once, on its third call. Each result is printed behind "res:" for
// the test to find. The brackets around gsub drop its second result, the number of replacements,
// and turning newlines into "|" keeps the shader list on one line.
constexpr const char* kMain = R"(
function MainAwake() end
function OnHandleEvent() end
function OnHandleProtocol() end
local function say(...) print("res:", ...) end
function MainStart()
    -- The shader manager's start call, which loads the shader package, comes after this one.
    say("before start", Varnix.ShaderManager.GetInstance():Find("Game/Fx/Glow") == nil)
    started = 0
end
function MainUpdate()
    -- A few frames on, start-up is over.
    if not started then return end
    started = started + 1
    if started ~= 3 then return end
    local sm = Varnix.ShaderManager.GetInstance()
    local assets = Varnix.AssetSystem.GetInstance()
    local glow = sm:Find("Game/Fx/Glow")
    say("glow", glow.name, glow.renderQueue, glow == sm:GetShader("Game/Fx/Glow"))
    say("engine", sm:Find("Game/GUI/UIPreview").name, sm:CheckShader("Game/None"), sm:PreLoad("Default/UI"))
    say("grey", sm:FindWithType("Game/Fx/Glow", "Grey").name, sm:FindWithType("Default/UI", "None") == nil)
    local a = sm:GetShareMaterial("Default/UI")
    say("shared", a == sm:GetShareMaterial("Default/UI"), sm:GetMaterial("Default/UI") ~= a,
        sm:GetShareMaterial("Game/None") == nil)
    say("named", sm:GetUIGreyMaterial(true).shader.name, sm:GetRayMaterial(false).shader.name,
        sm:GetUIZWMaterial(true).shader.name, sm:GetUIModelMaterial(false).shader.name,
        sm:GetUIGreyMaterialText(true).shader.name, sm:GetUIPreviewMaterial(false).shader.name)
    local sword = assets:LoadObjectImage("icons@sword")
    say("texture", sword.width, sword.height)
    a.mainTexture = sword
    say("material texture", a.mainTexture == sword)
    local click = assets:LoadObjectImage("sfx@click")
    say("sound", click.frequency, click.channels, click.samples)
    say("broken", assets:LoadObjectImage("icons@broken") == nil)
    sm:SetShaderLOD("Default/UI", 300)
    say("info", (sm:GetShadersInfo():gsub("\n", "|")))
    sm:ResetShader(Pellor.SceneObject.Find("UI Root"))
    assets:ClearAll(true)
    say("after clear", sm:Find("Game/Fx/Other").renderQueue)
end
)";

// Builds a small project on disk, packs it, runs it in a child process and judges it by the exit
// status and by the text the script printed.
TEST(ResourcesScript, ShadersMaterialsAndDecodedAssetsReachTheGameThroughTheRealPlayer) {
    fs::path dir = fs::temp_directory_path() / ("varnix-resscript-" + std::to_string(getpid()));
    if (!HasFailure()) fs::remove_all(dir);
    fs::path game = dir / "game";
    WriteFile(game / "settings.ini", "[APP]\nAPP_VERSION=1\nINS_MODE=raw\n[DEBUG]\nCONSOLE=1\n");
    WriteFile(game / "Runtimes/Main.lua", kMain);
    WriteFile(game / "Assets/Glow.glsl",
              "#pragma queue 3100\n#pragma kind Grey Game/GUI/UIDefaultGrey\n"
              "precision mediump float;\nout vec4 o_Color;\nvoid main() { o_Color = vec4(1.0); }\n");
    // The script first asks for this shader after ClearAll(true), so its 3200 can only be printed
    // if the lookup still works by then.
    WriteFile(game / "Assets/Other.glsl", "#pragma queue 3200\nprecision mediump float;\nvoid main() {}\n");
    // The sides differ so that a swapped width and height would show up in the "texture" line.
    Pellor::Texture2D picture(6, 2);
    std::vector<uint8_t> png = picture.EncodeToPNG();
    WriteFile(game / "Assets/icons/icons@sword.png", std::string(png.begin(), png.end()));
    // Packing must still succeed with this file in place; the failure is expected later, when the
    // script loads it and gets nil.
    WriteFile(game / "Assets/icons/icons@broken.png", "not a picture");
    WriteFile(game / "Assets/sfx/sfx@click.wav", Wav());
    WriteFile(game / "Assets/obj_landatabase.json", R"({"type": "AssetsLanDataBase", "m_LanDatas": []})");
    // An assertion, since without a packed app there is nothing to run; the packer's own error
    // output becomes the failure message.
    ASSERT_EQ(RunVarnix({"pack", game.string(), "-o", (dir / "app").string()}, dir / "pack.out", dir / "pack.err"), 0)
        << ReadFile(dir / "pack.err");
    // Ten frames have to leave room for the third update after MainStart, where nearly all the
    // checks sit. A run that ended sooner would lack those lines and fail below.
    int status = RunVarnix({"run", (dir / "app").string(), "--headless", "--frames", "10", "--sdk-info",
                            "{APP_CHECK=\"1\"}", "--data", (dir / "data").string()},
                           dir / "out.txt", dir / "err.txt");
    std::string out = ReadFile(dir / "out.txt"), err = ReadFile(dir / "err.txt");
    EXPECT_EQ(status, 0) << err;
    // Each piece is looked for anywhere in the output, so their order is not checked. Lua's print
    // puts a tab between its arguments, hence the \t: say("texture", 6, 2) gives "res:",
    // "texture", "6" and "2" with tabs between. The piece that begins with "|" is one row of the
    // shader list, holding the 300 that SetShaderLOD has just set.
    for (const char* line : {
             "res:\tbefore start\ttrue",
             "res:\tglow\tGlow\t3100\ttrue",  // from the shader package, by its last name
             "res:\tengine\tGame/GUI/UIPreview\tfalse\ttrue", "res:\tgrey\tGame/GUI/UIDefaultGrey\ttrue",
             "res:\tshared\ttrue\ttrue\ttrue",
             "res:\tnamed\tGame/GUI/UIDefaultGrey\tGame/Transparent/RayTransparent\tGame/GUI/UIColorZW\t"
             "Game/GUI/UIOpauqueMask\tGame/GUI/UIDefaultGreyText\tGame/GUI/UIPreview",
             "res:\ttexture\t6\t2", "res:\tmaterial texture\ttrue", "res:\tsound\t8000\t1\t100", "res:\tbroken\ttrue",
             "|\tDefault/UI | true | 300|",
             "res:\tafter clear\t3200",  // the shader package was loaded again
         })
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out << err;
    // Asking for the material of an unknown shader gives the script nil and also leaves this
    // message on standard error.
    EXPECT_NE(err.find("GetShareMaterial Failed, Shader[Game/None] is null"), std::string::npos);
    EXPECT_NE(err.find("icons@broken"), std::string::npos) << "the corrupt picture is named";
    // After a failure the folder stays, with the project, the packed app and the captured output
    // in it.
    if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
