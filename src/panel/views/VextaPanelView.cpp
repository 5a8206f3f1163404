#include "panel/views/VextaPanelView.h"

#include "panel/PDEBundle.h"
#include "panel/UI_Panel.h"
#include "panel/views/QtCustomizePaneController.h"
#include "platform/cf/CFString.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QString Localized(const char* key, const char* fallback) {
    auto text = cf::Adopt(PDEBundle::CopyLocalizedCFString(key));
    return QString::fromStdString(text ? text->ToUTF8() : fallback);
}

} // namespace

VextaPanelView::VextaPanelView(UI_Panel& panel, QtCustomizePaneController& controller,
                               QWidget* parent)
    : QWidget(parent), mPanel(&panel) {
    setObjectName(QStringLiteral("VextaPanelView"));
    auto* layout = new QVBoxLayout(this);

    mAddressContainer = new QWidget(this);
    mAddressContainer->setObjectName(QStringLiteral("addressContainer"));
    mAddressLayout = new QVBoxLayout(mAddressContainer);
    mAddressLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mAddressContainer);

    if (QScrollArea* pane = controller.customizePane())
        layout->addWidget(pane, 1);

    auto* buttons = new QHBoxLayout;
    mFullButton = new QPushButton(Localized("FULL_PROPERTIES", "Full Properties..."), this);
    mCustomizeButton = new QPushButton(Localized("CUSTOMIZE", "Customize..."), this);
    mDefaultsButton = new QPushButton(Localized("DEFAULTS", "Defaults"), this);
    mFullButton->setObjectName(QStringLiteral("fullPropertiesButton"));
    mCustomizeButton->setObjectName(QStringLiteral("customizeButton"));
    mDefaultsButton->setObjectName(QStringLiteral("defaultsButton"));
    buttons->addWidget(mDefaultsButton);
    buttons->addStretch(1);
    buttons->addWidget(mCustomizeButton);
    buttons->addWidget(mFullButton);
    layout->addLayout(buttons);
    controller.SetPanelButtons(mFullButton, mCustomizeButton, mDefaultsButton);
    controller.SetTopView(this);

    connect(mFullButton, &QPushButton::clicked, this, [this] {
        if (!mPanel)
            return;
        if (mFullProperties)
            mFullProperties();
        else
            mPanel->LaunchJobProperties(JP_ACTION_MAIN_WINDOW);
    });
    connect(mCustomizeButton, &QPushButton::clicked, this, [this] {
        if (mPanel && mCustomize)
            mCustomize();
    });
    connect(mDefaultsButton, &QPushButton::clicked, this, [this] {
        if (!mPanel)
            return;
        if (mDefaults)
            mDefaults();
        else
            mPanel->ResetControlsToDefault();
    });
    setMinimumSize(420, 300);
}

void VextaPanelView::Detach() {
    mPanel = nullptr;
    mFullProperties = mCustomize = mDefaults = nullptr;
    for (QPushButton* button : {mFullButton, mCustomizeButton, mDefaultsButton})
        button->setEnabled(false);
}

VextaPanelView::~VextaPanelView() { setAddressView(nullptr); }

void VextaPanelView::setAddressView(QWidget* address) {
    if (mAddress && mAddress != address) {
        mAddressLayout->removeWidget(mAddress);
        mAddress->hide();
        mAddress->setParent(nullptr);
    }
    mAddress = address;
    if (address)
        mAddressLayout->addWidget(address);
}
