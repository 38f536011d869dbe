// The active list's walk: newest first, and sound while its callback adds, removes, clears
// or walks again.
#include "resources/ActiveEntityList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object/Engine.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "resources/EntityObject.h"

using namespace Varnix;

namespace {

// Entities live in the shared scene and the list under test holds references to them. Make keeps a
// plain pointer to each one for TearDown, so a test must not destroy entities itself.
class ActiveList : public ::testing::Test {
protected:
    void TearDown() override {
        for (EntityObject* e : made) e->setIsReleased(true);  // destroying an unreleased one is an error
        Pellor::Scene::Get().Clear();
    }
    EntityRef Make(const std::string& name) {
        Pellor::SceneObject* o = Pellor::Scene::Get().CreateObject(name);
        auto* e = o->AddComponent<EntityObject>();
        e->setEntityName(name);
        made.push_back(e);
        return EntityRef::Of(e);
    }
    // The question mark stands for a reference that no longer leads to an entity, so a stale one
    // would show up in the compared text.
    static std::string Name(const EntityRef& e) { return e.Get() ? e.Get()->entityName() : "?"; }
    std::string Walk() {
        std::string seen;
        // Returning true keeps the entity, so this walk only records the order; false would remove
        // it from the list.
        list.VX_NForeach([&](const EntityRef& e) {
            seen += Name(e);
            return true;
        });
        return seen;
    }
    std::vector<EntityObject*> made;
    ActiveEntityList list;
};

TEST_F(ActiveList, WalksNewestFirstAndRemovesWhatTheCallbackDrops) {
    for (const char* n : {"a", "b", "c", "d"}) list.VX_Add(Make(n));
    EXPECT_EQ(Walk(), "dcba");
    // Drops "d" and "b" out of d, c, b, a, which leaves "ca".
    list.VX_NForeach([](const EntityRef& e) { return Name(e) != "b" && Name(e) != "d"; });
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(Walk(), "ca") << "the holes close in order";
    EntityRef e = list.VX_Select([](const EntityRef& r) { return Name(r) == "a"; });
    EXPECT_EQ(Name(e), "a");
    EXPECT_TRUE(list.VX_Exist(e));
    // When nothing matches, the result is an empty reference.
    EXPECT_TRUE(list.VX_Select([](const EntityRef&) { return false; }).object.IsEmpty());
}

TEST_F(ActiveList, ACallbackMayAddWalkAgainOrClear) {
    for (const char* n : {"a", "b", "c"}) list.VX_Add(Make(n));
    EntityRef late = Make("x");
    std::string outer, inner;
    list.VX_NForeach([&](const EntityRef& e) {
        outer += Name(e);
        if (Name(e) == "c") {
            list.VX_Add(late);  // waits for the next walk, wherever the array moves
            // A hundred more entries are there to make the array grow while the outer walk is
            // still on "c".
            for (int i = 0; i < 100; ++i) list.VX_Add(Make("y"));
            // The inner walk starts afresh and so sees the new entries: all the "y", then x, c, b
            // and a. It removes "y" and "b", so the outer walk goes from "c" straight to "a".
            list.VX_NForeach([&](const EntityRef& n) {
                inner += Name(n);
                return Name(n) != "b" && Name(n) != "y";  // b goes before the outer walk reaches it
            });
        }
        return true;
    });
    EXPECT_EQ(outer, "ca");
    EXPECT_EQ(inner, std::string(100, 'y') + "xcba");
    EXPECT_EQ(Walk(), "xca");
    EXPECT_EQ(list.Count(), 3);

    outer.clear();
    // The first visit is to "x". It clears the list and adds "x" again, but the walk ends there: c
    // and a are gone, and the new entry waits for the next walk.
    list.VX_NForeach([&](const EntityRef& e) {
        outer += Name(e);
        list.VX_Clear();
        list.VX_Add(late);
        return true;
    });
    EXPECT_EQ(outer, "x") << "cleared values are not visited";
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(Walk(), "x");
    list.VX_Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(Walk(), "");
}

}  // namespace
