// The alert dialog over the built-in box template: one and two buttons, the box coming back
// from the entity pool, and a retry shown from inside an answer.
#include "ui/dialog/AlertDialog.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/EngineClasses.h"
#include "engine/assets/BuiltinResources.h"
#include "engine/object/SceneObject.h"
#include "resources/CEntitySystem.h"
#include "ui/UIFixture.h"
#include "ui/base/UIUpdateGroup.h"
#include "ui/control/UIButton.h"
#include "ui/label/UILabel.h"

namespace Varnix {
namespace {

// Adds to the UI fixture what the dialog's box needs: registered classes, the built-in resource
// folder and the entity pool's update. The helpers reach the box through AlertDialog::current().
class AlertDialogTest : public Support::UITest {
protected:
    void SetUp() override {
        // Classes and resource folder are in place before the base set-up and before the first
        // dialog asks for its template.
        Pellor::RegisterEngineClasses();
        for (const Pellor::ClassInfo* c :
             {&UIObject::StaticClass(), &UIUpdateGroup::StaticClass(), &UILabel::StaticClass(),
              &UIButton::StaticClass(), &UIItem::StaticClass(), &UIView::StaticClass()})
            Pellor::ClassRegistry::Register(*c);
        Pellor::BuiltinResources::SetFolders({std::string(VARNIX_SOURCE_DIR) + "/builtin"});
        UITest::SetUp();
    }
    void TearDown() override {
        // The dialog is closed and the pool emptied while the manager and scene still stand; the
        // base tear-down then resets the one and clears the other.
        AlertDialog::VX_Close();
        CEntitySystem::VX_GetInstance()->VX_ClearAll();
        UITest::TearDown();
        Pellor::BuiltinResources::SetFolders({});
        Pellor::BuiltinResources::Clear();
    }
    // Frames with the entity walk, which takes released boxes back into the pool.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            CEntitySystem::VX_GetInstance()->VX_OnUpdate();
            Frame();
        }
    }
    // Needs an open dialog, since current() is used unchecked. A missing label yields a marker
    // text, so the comparison fails with a readable message.
    static std::string Title() {
        auto* label = dynamic_cast<UILabel*>(AlertDialog::current()->VX_GetUI("lb_title"));
        return label ? label->text() : std::string("<no title>");
    }
    // Reads the button's own active flag, whatever its parents' state. A box without the button
    // counts as not showing it.
    static bool CancelShown() {
        auto* cancel = dynamic_cast<UIButton*>(AlertDialog::current()->VX_GetUI("bt_cancel"));
        return cancel && cancel->sceneObject()->activeSelf();
    }
    // Calls the button's click delegate directly, with no pointer event. The assertion leaves only
    // this helper on failure, not the calling test. The three frames let the box close and go back
    // to the pool.
    void Press(const char* key) {
        auto* button = dynamic_cast<UIButton*>(AlertDialog::current()->VX_GetUI(key));
        ASSERT_NE(button, nullptr) << key;
        button->onClick().Invoke();
        Frames(3);
    }
    std::vector<int> answers;
    // The delegate notes its number in the fixture's list, so the order of answers can be checked.
    // A negative number marks a cancel.
    DelegateMethod Answer(int n) {
        return [this, n](Pellor::Value) { answers.push_back(n); };
    }
};

TEST_F(AlertDialogTest, ThreeAlertsInARowEachWorkARetryFromTheCallbackIncluded) {
    AlertDialog::VX_Show("First", "OK", "One", Answer(1));
    Frames(2);
    // Kept only to compare addresses with the next box.
    UIView* first = AlertDialog::current();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Title(), "First");
    EXPECT_FALSE(CancelShown());
    Press("bt_ok");
    EXPECT_EQ(AlertDialog::current(), nullptr);
    Frames(3);

    // The answer opens another dialog while the second is still being answered. Closing the second
    // must not take the third down with it.
    AlertDialog::VX_Show("Second", "Retry", "Two", [this](Pellor::Value) {
        answers.push_back(2);
        AlertDialog::VX_ShowOkCancel("Third", "No", "Yes", "Three", Answer(3), Answer(-3));
    });
    Frames(2);
    EXPECT_EQ(AlertDialog::current(), first) << "the pooled box comes back";
    Press("bt_ok");
    Frames(5);
    UIView* third = AlertDialog::current();
    ASSERT_NE(third, nullptr);
    EXPECT_TRUE(third->sceneObject()->activeInHierarchy()) << "the retry's box stays up";
    EXPECT_EQ(Title(), "Third");
    EXPECT_TRUE(CancelShown());
    Press("bt_cancel");
    // The -3 shows that the cancel button calls the last delegate passed to VX_ShowOkCancel, and
    // that the third dialog's OK answer did not run as well.
    EXPECT_EQ(answers, (std::vector<int>{1, 2, -3}));
    EXPECT_EQ(AlertDialog::current(), nullptr);

    AlertDialog::VX_Show("Fourth", "OK", "Four", Answer(4));
    Frames(3);
    // The two-button dialog had its cancel button showing, and that state must not carry over to a
    // one-button dialog.
    EXPECT_FALSE(CancelShown()) << "one button after two";
    Press("bt_ok");
    EXPECT_EQ(answers, (std::vector<int>{1, 2, -3, 4}));
}

}  // namespace
}  // namespace Varnix
