// JsonAsset: turns the JSON of a template or a data asset into engine objects, through the
// class descriptions alone. Parsing may run on any thread (the package worker does it);
// building makes objects and runs on the main thread.
//
// A template becomes a hidden scene tree held by a Template: objects with name, tag, layer,
// active flag, position, euler angles, scale and an optional "rect" (authored fields of the
// registered "RectTransform" class), components made with ClassRegistry::Find(type) and
// their authored fields set from the JSON. A data asset (top-level "type") is made the same
// way, from a class derived from Asset.
//
// Values follow the field's type: numbers, booleans and texts as such, vectors, quaternions,
// colours (3 or 4 numbers, 0 to 1) and rectangles as arrays, enumerations by name or number,
// records as nested objects, lists as arrays. {"object": "a/b"} refers into the template
// (path from its root, "" the root; "component": TYPE picks a component where the field's
// type leaves a choice) and {"asset": "hero@body"} to another asset, found by the resolver.
// Authored events are lists of { "object": path, "component", "method", "argument" },
// bound to the tree once it exists. Every error names the file and the field.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/object/Object.h"

namespace Pellor {

// Finds another asset by its full name; null when there is none.
using AssetResolver = std::function<std::shared_ptr<Object>(std::string_view name)>;

class JsonDocument;  // a parsed JSON text; its definition stays in JsonAsset.cpp

namespace JsonAsset {
// Null, with the reason in `error`, for text that is not one JSON object.
std::shared_ptr<const JsonDocument> Parse(std::span<const uint8_t> bytes, std::string& error);
// True when the document has a top-level "type": a data asset rather than a template.
bool IsData(const JsonDocument& doc);

struct Source {
    std::string name;       // the asset's full name: a data asset's name, a template root's default
    std::string file;       // names the file in errors: "PACKAGE: ASSET", or a path
    AssetResolver resolve;  // for {"asset": ...}; without one, such references are errors
};
// A Template or a data asset; null, with the reason in `error` (which names the file and
// the field), when anything is wrong.
std::shared_ptr<Object> Build(const JsonDocument& doc, const Source& source, std::string& error);
}  // namespace JsonAsset

}  // namespace Pellor
