// Classes the asset tests author templates and data assets with: one field of each kind a
// template can set.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/object/AuthoredEvent.h"
#include "engine/object/Component.h"
#include "engine/object/SceneObject.h"

namespace Pellor::AssetTest {

enum class Mood { Calm = 0, Angry = 5 };
// The pointer only selects the overload for Mood; it is not read, so null will do.
const EnumInfo& DescribeEnum(Mood*);

struct TplStats {
    PELLOR_RECORD(TplStats)
    int hp = 0;
    float speed = 0;
    std::vector<int> levels;
    // A scene reference inside a record, so references nested in `stats` have to be resolved like
    // those directly on the component.
    Ref<SceneObject> focus;
};

class TplProbe : public Behaviour {
    PELLOR_CLASS(TplProbe)
public:
    int count = 0;
    float speed = 0;
    std::string label;
    bool flag = false;
    Vector3 offset;
    Color tint;
    Mood mood = Mood::Calm;
    TplStats stats;
    std::vector<std::string> names;
    Ref<SceneObject> target;
    Ref<Transform> anchor;
    // Takes a component of whatever class, where `anchor` and `peer` ask for a certain one.
    Ref<Component> any;
    Ref<TplProbe> peer;
    std::shared_ptr<BytesAsset> clip;
    AuthoredEvent m_OnShow;
    Value extra;

    int woke = 0;
    // Shared by all probes and never emptied here, so entries from earlier calls remain until a
    // test clears it.
    static std::vector<std::string> calls;
    void Awake() override { ++woke; }
    void Say(std::string s) { calls.push_back(sceneObject()->name() + ":" + s); }
};

class TplOther : public Behaviour {
    PELLOR_CLASS(TplOther)
public:
    int n = 0;
};

class TplTable : public Asset {
    PELLOR_CLASS(TplTable)
public:
    std::string title;
    std::vector<TplStats> rows;
    std::shared_ptr<BytesAsset> icon;
    // Tables can form a chain; a ring of them would keep itself alive, as shared pointers do.
    std::shared_ptr<TplTable> next;
};

void RegisterTestClasses();

}  // namespace Pellor::AssetTest
