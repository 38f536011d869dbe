/*
 * Builds engine objects from JSON text and checks them field by field. Text goes through Parse and
 * then Build: a top-level "type" makes a data asset of that class, and text without one makes a
 * Template, a hidden object tree that Instantiate copies into the scene. Object references are
 * paths within the template, while asset references go to a resolver that the fixture supplies. A
 * failed build gives null and a message with the file and the field. The last test loads from a
 * written package instead, where assets refer to one another by name.
 */
#include "engine/assets/JsonAsset.h"

#include <gtest/gtest.h>

#include "engine/toolkit/RectTransform.h"

#include "AssetTestSupport.h"
#include "engine/assets/Template.h"

namespace Pellor {
namespace {

using AssetTest::Bytes;
using AssetTest::Mood;
using AssetTest::TplOther;
using AssetTest::TplProbe;
using AssetTest::TplTable;

class JsonAssetTest : public AssetTest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        // The list of calls is static, so entries from an earlier test would otherwise be counted
        // in this one.
        TplProbe::calls.clear();
        clip = std::make_shared<BytesAsset>(Bytes("wav"));
        clip->setName("common@click");
    }
    // Build runs only if Parse gave a document, and both report through the same error text.
    // "ui_view_shop" becomes the asset's name, and "shop.json" is what messages begin with.
    std::shared_ptr<Object> Load(std::string_view json, std::string* errorOut = nullptr) {
        std::string error;
        auto doc = JsonAsset::Parse(Bytes(json), error);
        std::shared_ptr<Object> out;
        if (doc) {
            // Records each name it is asked for, so a test can check which lookups took place. It
            // knows two names: the shared clip, and a new TplTable per request that serves as an
            // asset of the wrong class for a clip field. Other names give null, which Build
            // reports as a missing asset.
            JsonAsset::Source src{"ui_view_shop", "shop.json", [this](std::string_view n) -> std::shared_ptr<Object> {
                                      resolved.emplace_back(n);
                                      if (n == "common@click") return clip;
                                      if (n == "common@table") return std::make_shared<TplTable>();
                                      return nullptr;
                                  }};
            out = JsonAsset::Build(*doc, src, error);
        }
        if (errorOut) *errorOut = error;
        return out;
    }
    // A failure is recorded with EXPECT, since ASSERT cannot be used in a function that returns a
    // value. Callers still get null then and have to check for it.
    std::shared_ptr<Template> LoadTemplate(std::string_view json) {
        std::string error;
        auto t = std::dynamic_pointer_cast<Template>(Load(json, &error));
        EXPECT_NE(t, nullptr) << error;
        return t;
    }
    std::shared_ptr<BytesAsset> clip;
    std::vector<std::string> resolved;
};

// The components stand before the children they refer to, so "title" and "list/item" cannot be
// resolved while reading straight through; the tree has to exist first. The path "" here means the
// root, which also owns the component. Inside "extra", a field of free form, an {"object": ...}
// entry is a reference too.
constexpr const char* kShop = R"({
  "name": "shop", "tag": "View", "layer": 5,
  "position": [1, 2, 3], "euler": [0, 90, 0], "scale": [2, 2, 2],
  "components": [{
    "type": "TplProbe", "count": 7, "speed": 2.5, "label": "Shop", "flag": true,
    "offset": [0.5, 1, -1], "tint": [1, 0, 0], "mood": "Angry",
    "stats": {"hp": 30, "levels": [1, 2, 3], "focus": {"object": "title"}},
    "names": ["a", "b"],
    "target": {"object": "title"}, "anchor": {"object": "list/item"}, "peer": {"object": ""},
    "any": {"object": "title", "component": "TplOther"},
    "clip": {"asset": "common@click"},
    "extra": {"n": 1, "who": {"object": "list"}},
    "m_OnShow": [{"object": "title", "component": "TplProbe", "method": "Say", "argument": "shown"},
                 {"object": "", "component": "TplProbe", "method": "Say", "argument": "root"}]
  }],
  "children": [
    {"name": "title", "components": [{"type": "TplProbe"}, {"type": "TplOther", "n": 2}]},
    {"name": "list", "active": false, "children": [{"name": "item"}]}
  ]
})";

TEST_F(JsonAssetTest, TemplateIsAHiddenTreeWithFieldsSetThroughDescriptions) {
    auto t = LoadTemplate(kShop);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->name(), "ui_view_shop");
    SceneObject* root = t->root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), "shop");
    EXPECT_EQ(root->tag(), "View");
    EXPECT_EQ(root->layer(), 5);
    EXPECT_TRUE(root->activeSelf());
    // The root's own flag stays as authored, so a copy can start active, while the hidden tree as
    // a whole counts as inactive.
    EXPECT_FALSE(root->activeInHierarchy());
    EXPECT_TRUE(root->isHidden());
    EXPECT_TRUE(root->transform()->Find("list/item")->sceneObject()->isHidden());
    // Lookups of the scene do not see it.
    EXPECT_EQ(SceneObject::Find("shop"), nullptr);
    EXPECT_EQ(SceneObject::Find("shop/title"), nullptr);
    for (Transform* r : Scene::Get().roots()) EXPECT_NE(r, root->transform());
    EXPECT_EQ(Scene::Get().hiddenRootCount(), 1u);

    Transform* tr = root->transform();
    EXPECT_EQ(tr->localPosition(), Vector3(1, 2, 3));
    EXPECT_NEAR(tr->localEulerAngles().y, 90, 1e-4);
    EXPECT_EQ(tr->localScale(), Vector3(2, 2, 2));

    auto* p = root->GetComponent<TplProbe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->woke, 0);  // template objects never wake
    EXPECT_EQ(p->count, 7);
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_EQ(p->label, "Shop");
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->offset, Vector3(0.5f, 1, -1));
    EXPECT_EQ(p->tint.r, 1);
    // The tint was written with three numbers, so its alpha falls back to 1.
    EXPECT_EQ(p->tint.a, 1);
    EXPECT_EQ(p->mood, Mood::Angry);
    EXPECT_EQ(p->stats.hp, 30);
    EXPECT_EQ(p->stats.levels, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(p->names, (std::vector<std::string>{"a", "b"}));
    SceneObject* title = tr->Find("title")->sceneObject();
    EXPECT_EQ(p->target.Get(), title);
    EXPECT_EQ(p->stats.focus.Get(), title);
    EXPECT_EQ(p->anchor.Get(), tr->Find("list/item"));
    // The field's type picks the component on the named object: peer holds a TplProbe and "" is
    // the root, so it finds p itself. The any field accepts every kind of component, so its JSON
    // has to name one.
    EXPECT_EQ(p->peer.Get(), p);
    EXPECT_EQ(p->any.Get(), title->GetComponent<TplOther>());
    EXPECT_EQ(title->GetComponent<TplOther>()->n, 2);
    EXPECT_EQ(p->clip, clip);
    EXPECT_EQ(p->extra["n"].AsInt(), 1);
    EXPECT_EQ(p->extra["who"].AsObject(), tr->Find("list")->sceneObject());
    EXPECT_EQ(p->m_OnShow.authoredCount(), 2u);
    EXPECT_EQ(p->m_OnShow.authoredCall(0)->target.Get(), title);
    // Only the one asset reference reached the resolver; object references are settled inside the
    // template.
    EXPECT_EQ(resolved, std::vector<std::string>{"common@click"});
}

TEST_F(JsonAssetTest, InstantiatingCopiesTheTreeIntoTheSceneAndPointsReferencesAtTheCopy) {
    auto t = LoadTemplate(kShop);
    ASSERT_NE(t, nullptr);
    SceneObject* a = t->Instantiate();
    // A second copy shows that each gets references of its own and does not share the first one's.
    SceneObject* b = t->Instantiate();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_FALSE(a->isHidden());
    EXPECT_EQ(SceneObject::Find("shop"), a);
    EXPECT_FALSE(a->transform()->Find("list")->sceneObject()->activeSelf());  // as authored

    auto* p = a->GetComponent<TplProbe>();
    EXPECT_EQ(p->woke, 1);
    SceneObject* title = a->transform()->Find("title")->sceneObject();
    EXPECT_EQ(p->target.Get(), title);
    EXPECT_EQ(p->stats.focus.Get(), title);
    EXPECT_EQ(p->peer.Get(), p);
    EXPECT_EQ(p->any.Get(), title->GetComponent<TplOther>());
    EXPECT_EQ(p->clip, clip);
    // Instantiating woke the copy's component once and must leave the template's own asleep.
    EXPECT_EQ(t->root()->GetComponent<TplProbe>()->woke, 0);

    // The event's calls reach the copy's objects: its own title and root.
    p->m_OnShow.Invoke();
    b->GetComponent<TplProbe>()->m_OnShow.Invoke();
    EXPECT_EQ(TplProbe::calls, (std::vector<std::string>{"title:shown", "shop:root", "title:shown", "shop:root"}));
    // Both copies have the same names, so the recorded texts cannot tell which copy's title spoke.
    // This checks that the second points into its own tree.
    EXPECT_EQ(b->GetComponent<TplProbe>()->target.Get(), b->transform()->Find("title")->sceneObject());
    EXPECT_TRUE(errors.empty()) << AllErrors();
}

TEST_F(JsonAssetTest, DataAssetsAreMadeThroughTheRegistry) {
    std::string error;
    auto obj = Load(R"({"type": "TplTable", "title": "Shop",
                        "rows": [{"hp": 1, "speed": 0.5}, {"levels": [4]}], "icon": {"asset": "common@click"}})",
                    &error);
    auto table = std::dynamic_pointer_cast<TplTable>(obj);
    ASSERT_NE(table, nullptr) << error;
    // The text gives no name, so the source's name is used; "title" is an ordinary field of the
    // class.
    EXPECT_EQ(table->name(), "ui_view_shop");
    EXPECT_EQ(table->title, "Shop");
    ASSERT_EQ(table->rows.size(), 2u);
    EXPECT_FLOAT_EQ(table->rows[0].speed, 0.5f);
    EXPECT_EQ(table->rows[1].levels, std::vector<int>{4});
    EXPECT_EQ(table->icon, clip);
    EXPECT_EQ(Scene::Get().hiddenRootCount(), 0u);
}

TEST_F(JsonAssetTest, ErrorsNameTheFileAndTheFieldAndLeaveNoTree) {
    // Each error is a fragment looked for anywhere in the message. Locations read from the outside
    // in, with the child's index, the component's index and class, and then the field, as in
    // children[0].components[0](ConeVolume). In the row for "any" the text adds just one
    // component, yet the reference is ambiguous, because the object's Transform is a component as
    // well.
    struct Case {
        const char* json;
        const char* error;
    } cases[] = {
        {R"({"children": [{"components": [{"type": "ConeVolume", "size": [1, 1, 1]}]}]})",
         "shop.json: children[0].components[0](ConeVolume): unknown type \"ConeVolume\""},
        {R"({"components": [{"type": "TplProbe", "nope": 1}]})",
         "shop.json: components[0](TplProbe).nope: TplProbe has no authored field \"nope\""},
        {R"({"components": [{"type": "TplProbe", "count": "x"}]})",
         "components[0](TplProbe).count: expected a number, found a text"},
        {R"({"components": [{"type": "TplProbe", "offset": [1, 2]}]})", "offset: expected an array of 3 numbers"},
        {R"({"components": [{"type": "TplProbe", "mood": "Sad"}]})", "mood: Mood has no value named \"Sad\""},
        {R"({"components": [{"type": "TplProbe", "stats": {"mana": 1}}]})", "stats.mana: TplStats has no field"},
        {R"({"components": [{"type": "TplProbe", "target": {"object": "nope"}}]})",
         "target: the template has no object \"nope\""},
        {R"({"components": [{"type": "TplProbe", "any": {"object": ""}}]})",
         "any: \"\" has several components that are a Component"},
        {R"({"components": [{"type": "TplProbe", "peer": {"object": "a"}}], "children": [{"name": "a"}]})",
         "peer: \"a\" has no TplProbe"},
        {R"({"components": [{"type": "TplProbe", "clip": {"asset": "common@none"}}]})",
         "clip: no asset \"common@none\""},
        {R"({"components": [{"type": "TplProbe", "clip": {"asset": "common@table"}}]})",
         "clip: asset \"common@table\" is a TplTable, not a BytesAsset"},
        {R"({"components": [{"type": "TplProbe", "m_OnShow": [{"object": "zz", "method": "Say"}]}]})",
         "m_OnShow[0].object: the template has no object \"zz\""},
        {R"({"components": [{"type": "TplTable"}]})", "components[0](TplTable): TplTable is not a component"},
        {R"({"components": [{"type": "Transform"}]})", "Transform is not a component"},
        {R"({"components": [{"count": 1}]})", "components[0]: a component needs its \"type\""},
        {R"({"children": [{"name": "x", "rect": {"anchor": [0, 0]}}]})", "children[0].rect.anchor"},
        {R"({"layer": 40})", "layer: expected a whole number from 0 to 31"},
        {R"({"colour": [1, 0, 0]})", "shop.json: colour: not a property of a scene object"},
        {R"({"type": "Nothing"})", "shop.json: type: unknown type \"Nothing\""},
        {R"({"type": "TplProbe"})", "type: TplProbe is not an asset class"},
        {R"({"type": "TplTable", "rows": [{"focus": {"object": ""}}]})",
         "rows[0].focus: only a template's fields may refer to objects"},
        {R"({"name": "a", )", "not valid JSON"},
        {R"([1, 2])", "not a JSON object"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(Load(c.json, &error), nullptr) << c.json;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.json << "\n  gave: " << error;
    }
    // Pending destruction is carried out first, so the count shows only trees that a failed build
    // really left behind.
    Scene::Get().FlushDestroyed();
    EXPECT_EQ(Scene::Get().hiddenRootCount(), 0u);
}

TEST_F(JsonAssetTest, RectanglesArePlacedFromTheirAuthoredValues) {
    std::string error;
    auto t = std::dynamic_pointer_cast<Template>(Load(R"({"rect": {"sizeDelta": [400, 200]},
        "children": [{"name": "badge", "rect": {"anchorMin": [1, 1], "anchorMax": [1, 1],
                                                "anchoredPosition": [-10, -5], "sizeDelta": [20, 20]}}]})",
                                                      &error));
    ASSERT_TRUE(t) << error;
    // A "rect" entry gives the object a RectTransform in place of a plain Transform, so the cast
    // succeeds.
    auto* badge = dynamic_cast<RectTransform*>(t->root()->transform()->Find("badge"));
    ASSERT_NE(badge, nullptr);
    // The parent is 400 by 200 and measured from its centre, so its top right corner is at (200,
    // 100). Adding the anchored position (-10, -5) gives (190, 95).
    EXPECT_EQ(badge->localPosition(), Vector3(190, 95, 0)) << "the parent's top right corner, moved in";
    EXPECT_EQ(badge->anchoredPosition(), Vector2(-10, -5));
}

// An object's keys are read in time linear in their number, in their written order; a key
// written twice keeps its first place and its last value.
TEST_F(JsonAssetTest, AnObjectOfManyKeysIsReadInOrder) {
    // Comparing each key with all the earlier ones would take about 200000 * 200000 / 2, or 20
    // billion, comparisons, which makes a slow reader plain to see.
    const int n = 200000;
    std::string json = R"({"name": "big", "components": [{"type": "TplProbe", "extra": {"twice": 1, )";
    // The names count down while the values count up, from "k200000": 0 to "k1": 199999, so a
    // table sorted by name would not pass for one in written order.
    for (int i = 0; i < n; ++i) json += "\"k" + std::to_string(n - i) + "\": " + std::to_string(i) + ", ";
    json += R"("twice": 2}}]})";
    auto t = LoadTemplate(json);
    ASSERT_NE(t, nullptr);
    const ValueTable& extra = t->root()->GetComponent<TplProbe>()->extra.AsTable();
    // The n numbered keys plus "twice", which is written two times but held once. It takes index
    // 0, so the numbered keys fill 1 to n.
    ASSERT_EQ(extra.size(), static_cast<size_t>(n) + 1);
    EXPECT_EQ(extra[0].first, "twice");
    EXPECT_EQ(extra[0].second.AsInt(), 2);
    EXPECT_EQ(extra[1].first, "k" + std::to_string(n));
    EXPECT_EQ(extra[n].first, "k1");
    EXPECT_EQ(extra[n].second.AsInt(), n - 1);
}

TEST_F(JsonAssetTest, NestingIsBounded) {
    std::string deep;
    // Each round opens an object and an array, so the text is well formed and only its depth can
    // be the reason for refusing it. The exact limit is not fixed by this test.
    for (int i = 0; i < 300; ++i) deep += R"({"children": [)";
    deep += "{}";
    for (int i = 0; i < 300; ++i) deep += "]}";
    std::string error;
    EXPECT_EQ(Load(deep, &error), nullptr);
    EXPECT_NE(error.find("nested too deeply"), std::string::npos) << error;
    Scene::Get().FlushDestroyed();
    EXPECT_EQ(Scene::Get().hiddenRootCount(), 0u);
}

TEST_F(JsonAssetTest, PackageAssetsReferToEachOtherAndRefuseLoops) {
    PackageWriter w("hero");
    // This refers to hero@b, which is added after it; the name is looked up when the asset is
    // loaded, so the order of adding does not matter.
    w.AddAsset("hero@a", AssetKind::Data, Bytes(R"({"type": "TplTable", "next": {"asset": "hero@b"}})"));
    w.AddAsset("hero@b", AssetKind::Data, Bytes(R"({"type": "TplTable", "title": "b"})"));
    w.AddAsset("hero@loop", AssetKind::Data, Bytes(R"({"type": "TplTable", "next": {"asset": "hero@loop"}})"));
    w.AddAsset("hero@kind", AssetKind::Template, Bytes(R"({"type": "TplTable"})"));
    auto pkg = Package::LoadFromFile(Write(w, "hero.pkg"));
    auto a = pkg->LoadAsset<TplTable>("hero@a");
    ASSERT_NE(a, nullptr) << AllErrors();
    // Both sides are pointers: loading hero@b by name must give the very object that the first
    // asset already holds, not a second copy.
    EXPECT_EQ(a->next, pkg->LoadAsset("hero@b"));
    std::string why;
    // Loading this asset asks for itself before it is finished. That inner request is refused, so
    // the outer one fails with a missing asset, and the log holds the actual reason.
    EXPECT_EQ(pkg->LoadAsset("hero@loop", &why), nullptr);
    EXPECT_NE(why.find("no asset \"hero@loop\""), std::string::npos) << why;
    EXPECT_NE(AllErrors().find("it refers to itself"), std::string::npos) << AllErrors();
    // The kind listed in the package has to agree with the text: a top-level "type" makes a data
    // asset, so the entry cannot be loaded as a template.
    EXPECT_EQ(pkg->LoadAsset("hero@kind", &why), nullptr);
    EXPECT_EQ(why, "listed as a template, but has a top-level \"type\"");
}

}  // namespace
}  // namespace Pellor
