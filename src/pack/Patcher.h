// Patcher: `varnix patch OLD_APP NEW_APP -o SERVER`. Compares the installed resources two
// application folders ship (their base archives, or their raw shipped files) and writes
// the update package that turns the one into the other into SERVER: a zip whose root holds
// the patch list "res_version.txt" (the new version, then one "A", "D" or "M" line per
// changed file) and the payloads, "/" written "#" and binary patches ending in ".patch".
// It then adds the package's line to SERVER/res_version.txt, with the archive's SHA-256
// as third field, and copies the new base archive there for the net install. Files in
// SERVER are written to temporary names, synced and renamed. Main thread.
#pragma once

#include <string>

namespace Varnix::Pack {

struct PatchOptions {
    std::string oldApp;
    std::string newApp;
    std::string server;
    std::string name = "res";  // package names are NAME-VERSION
    int level = 19;            // zstd level of the binary patches
};

// True once SERVER holds the package and its line; false with the reason in `error`.
bool MakePatch(const PatchOptions& options, std::string& error);

}  // namespace Varnix::Pack
