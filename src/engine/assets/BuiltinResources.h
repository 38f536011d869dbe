// BuiltinResources: the resources that ship with the program in its "builtin" folder (the
// root scene, start-up views, shaders, value-type scripts), available by path before any
// package is loaded. Paths are relative to the folder, with or without the file's extension
// ("Prefabs/ui_view_upgrade" or "Prefabs/ui_view_upgrade.json"); an absolute path or one with
// a ".." component is refused, since scripts pass these paths.
//
// The folders are searched in order, so a project's own folder placed before the program's
// replaces the files it has. By default the only folder is the one next to the program.
// A resource is loaded once and is the same object until Clear(). Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/Object.h"

namespace Pellor {

class BuiltinResources {
public:
    static void SetFolders(std::vector<std::string> folders);
    static const std::vector<std::string>& Folders();
    // "builtin" beside the running program.
    static std::string ProgramFolder();

    // The file a path names, searched through the folders; none when refused or absent.
    static std::optional<std::string> FindFile(std::string_view path);
    // A template or data asset for JSON, a BytesAsset for any other file; null, with the
    // reason logged, when there is no such file or it does not load.
    static std::shared_ptr<Object> Load(std::string_view path);
    // Forgets every loaded resource (those held elsewhere stay valid).
    static void Clear();
};

}  // namespace Pellor
