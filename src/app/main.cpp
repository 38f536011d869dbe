// varnix: the one program. `varnix run APP` plays an application folder, `varnix pack
// PROJECT -o APP` builds one, `varnix patch OLD NEW -o SERVER` adds the update package
// from one application folder to the next to a server folder, `varnix describe` prints the
// reference of the script classes.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <regex>

#include "app/ClassReference.h"
#include "app/FrameworkClasses.h"
#include "app/Player.h"
#include "engine/EngineClasses.h"
#include "engine/assets/BuiltinResources.h"
#include "pack/Packer.h"
#include "pack/Patcher.h"

// Binds the options to plain structs, parses once, then runs the one subcommand that was given.
// Exit status: 0 for success or help, 1 when the work itself fails, 2 for a bad command line;
// `run` passes on what RunPlayer returns.
int main(int argc, char** argv) {
    CLI::App cli{"Varnix: plays and builds Lua games", "varnix"};
    // Exactly one subcommand: parse() throws when there is none, so the code after the try block
    // can count on one being set.
    cli.require_subcommand(1);
    Varnix::App::PlayerOptions run;
    // Kept as text because WxH is one argument for two fields; it is split after parsing, and when
    // empty the defaults of PlayerOptions stand.
    std::string size;
    CLI::App* cmd = cli.add_subcommand("run", "play an application folder");
    cmd->add_option("APP", run.app, "the application folder")->required();
    cmd->add_option("--data", run.data, "the persistent folder (default: under $XDG_DATA_HOME)");
    cmd->add_option("--size", size, "screen size WxH (default 450x900)");
    cmd->add_flag("--headless", run.headless, "no window, no sound device; frames of 1/60 s run at once");
    cmd->add_flag("--realtime", run.realtime, "with --headless: pace frames by the clock");
    cmd->add_flag("--draw", run.draw, "with --headless: draw every frame");
    // The check refuses negative numbers, so the default -1 can only mean that the option was not
    // given; 0 is accepted.
    cmd->add_option("--frames", run.frames, "quit N frames after start-up has ended")->check(CLI::NonNegativeNumber);
    cmd->add_option("--input", run.input, "device commands, one a line; - is standard input");
    cmd->add_option("--audio-out", run.audioOut, "with --headless: the mixed sound as a 16-bit WAV");
    cmd->add_option("--sdk-info", run.sdkInfo, "the SDK information the native side reports");
    cmd->add_option("--native-info", run.nativeInfo, "the native information the native side reports");
    Varnix::Pack::PackOptions pack;
    CLI::App* packCmd = cli.add_subcommand("pack", "build an application folder from a game project");
    packCmd->add_option("PROJECT", pack.project, "the project folder")->required();
    packCmd->add_option("-o", pack.output, "the application folder to write")->required();
    Varnix::Pack::PatchOptions patch;
    CLI::App* patchCmd = cli.add_subcommand("patch", "add the update package from one application folder to another");
    patchCmd->add_option("OLD_APP", patch.oldApp, "the application folder players have")->required();
    patchCmd->add_option("NEW_APP", patch.newApp, "the application folder to update them to")->required();
    patchCmd->add_option("-o", patch.server, "the update server's folder")->required();
    CLI::App* describeCmd = cli.add_subcommand("describe", "print the script classes and authored fields as Markdown");
    try {
        cli.parse(argc, argv);
        if (!size.empty()) {
            std::smatch m;
            // At most five digits a side, so std::stoi cannot overflow. "450x900" gives 450 and
            // 900; "0x900" fits the pattern but fails the test for at least 1.
            if (!std::regex_match(size, m, std::regex("([0-9]{1,5})x([0-9]{1,5})")) || std::stoi(m[1]) < 1 ||
                std::stoi(m[2]) < 1)
                throw CLI::ValidationError("--size", "expected WxH, such as 450x900");
            run.width = std::stoi(m[1]);
            run.height = std::stoi(m[2]);
        }
        // Thrown inside the try block, so this rule between two options is reported in the same
        // way as a parse error.
        if (!run.audioOut.empty() && !run.headless) throw CLI::ValidationError("--audio-out", "needs --headless");
    } catch (const CLI::ParseError& e) {
        // exit() prints the help or the error and returns CLI11's own code: 0 for --help, which
        // stays 0, while the various error codes all become 2.
        int code = cli.exit(e);
        return code == 0 ? 0 : 2;
    }
    if (cmd->parsed()) return Varnix::App::RunPlayer(run);
    if (packCmd->parsed()) {
        Pellor::RegisterEngineClasses();
        Varnix::App::RegisterFrameworkClasses();
        // The one pack option that does not come from the command line.
        pack.builtinFolder = Pellor::BuiltinResources::ProgramFolder();
        std::string error;
        if (!Varnix::Pack::PackProject(pack, error)) {
            std::fprintf(stderr, "varnix pack: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if (patchCmd->parsed()) {
        std::string error;
        if (!Varnix::Pack::MakePatch(patch, error)) {
            std::fprintf(stderr, "varnix patch: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if (describeCmd->parsed()) {
        Pellor::RegisterEngineClasses();
        Varnix::App::RegisterFrameworkClasses();
        std::string text = Varnix::App::WriteClassReference();
        std::fwrite(text.data(), 1, text.size(), stdout);
        // stdout is buffered, so a full disk or closed pipe may show only at the flush; ferror
        // also catches a failure during fwrite itself.
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    // Not reached while require_subcommand(1) stands, unless a new subcommand is added without a
    // branch above.
    return 2;
}
