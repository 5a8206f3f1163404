// The plug-in's panel in a host that runs Qt: the Qt factory gives it the Qt
// controls view, and panelView() is the panel's top view with the quick-access
// controls drawn and the buttons wired to the panel's own actions.
#include "QtTestApp.h"
#include "panel/PlugInTestSupport.h"

#include "panel/AddressController.h"
#include "panel/VextaFeaturesPDE.h"
#include "panel/VextaFeaturesPDEPlugIn.h"
#include "panel/views/QtPanelViewFactory.h"
#include "panel/views/VextaPanelView.h"

#include <QComboBox>
#include <QPushButton>
#include <QWidget>

namespace {

class QtPanelViewFactoryTest : public plugintest::PlugInTest {
protected:
    void SetUp() override { vexta_test::EnsureQtApplication(); }
    void TearDown() override { SetPanelViewFactory(nullptr); }
};

TEST_F(QtPanelViewFactoryTest, TheQtHostsPanelViewShowsTheQuickAccessControls) {
    ASSERT_TRUE(InstallQtPanelViewFactory());
    panelhost::Host host(*system, std::make_unique<VextaFeaturesPDEPlugIn>(), BundleCopy());
    ASSERT_TRUE(host.Loaded()) << host.LoadError();
    ASSERT_TRUE(host.Open(plugintest::kSampleQueue));

    QWidget* view = static_cast<QWidget*>(host.Panel()->panelView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(host.Panel()->panelView(), view); // made once
    EXPECT_NE(qobject_cast<VextaPanelView*>(view), nullptr);
    auto* slot = view->findChild<QComboBox*>("popup1");
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->currentText(), "Auto Select");
    EXPECT_FALSE(view->findChild<QComboBox*>("popup0")->isEnabled()); // the page size
    // The address area sits in its place, and stays the panel's.
    auto* address = dynamic_cast<QWidget*>(
        static_cast<VextaFeaturesPDE*>(host.Panel())->AddressController());
    ASSERT_TRUE(address);
    EXPECT_EQ(address->parentWidget(), static_cast<VextaPanelView*>(view)->addressContainer());

    // Defaults run through the panel: a changed choice goes back.
    slot->setCurrentIndex(2);
    slot->activated(2);
    view->findChild<QPushButton*>("defaultsButton")->click();
    EXPECT_EQ(view->findChild<QComboBox*>("popup1")->currentText(), "Auto Select");
    EXPECT_FALSE(vexta_test::SaveScreenshot(*view, "plugin-panel-view").empty());
    delete view; // the host's dialog owns the view
}

} // namespace
