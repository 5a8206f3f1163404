/*
 * The panel's top view stacks an address area, the controls scroll area, a hidden
 * settings-in-effect label and a row of Defaults, Customize and Full Properties buttons. The
 * buttons call handlers set from outside, and Full Properties and Defaults fall back to UI_Panel
 * calls when no handler is set. Detach drops the panel and handlers and disables the buttons, so
 * later clicks do nothing. Alt keys go to the buttons and the address area's keyed widgets, and
 * are marked again whenever the address view changes. MarkedTexts gathers those texts plus the
 * host window's keys that stay live beside the panel.
 */
#include "panel/views/VextaPanelView.h"

#include "panel/Mnemonics.h"
#include "panel/PDEBundle.h"
#include "panel/SettingsInEffect.h"
#include "panel/UI_Panel.h"
#include "panel/views/QtCustomizePaneController.h"
#include "platform/cf/CFString.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

QString Localized(const char* key, const char* fallback) {
    // When the bundle has no string for the key, the given English text is used.
    auto text = cf::Adopt(PDEBundle::CopyLocalizedCFString(key));
    return QString::fromStdString(text ? text->ToUTF8() : fallback);
}

QString Q(const std::u16string& text) {
    // Both helpers copy UTF-16 code units unchanged, so a text round-trips between QString and
    // std::u16string exactly.
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

std::u16string U16(const QString& text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                          static_cast<std::size_t>(text.size()));
}

// The widgets of the address area whose texts take Alt keys: labels naming
// a field, check boxes and buttons.
QList<QWidget*> KeyedWidgets(QWidget* root) {
    QList<QWidget*> widgets;
    if (!root)
        return widgets;
    // findChildren searches at every depth, so nested widgets count; a label counts only when it
    // has a buddy.
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        auto* label = qobject_cast<QLabel*>(widget);
        if ((label && label->buddy()) || qobject_cast<QAbstractButton*>(widget))
            widgets.append(widget);
    }
    return widgets;
}

// Outside every tab page: seen whichever tab is in front.
bool InSharedArea(QWidget* widget) {
    // A QStackedWidget above the widget, as QTabWidget uses for its pages, puts it on a page that
    // can be hidden.
    for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
        if (up->inherits("QStackedWidget"))
            return false;
    return true;
}

QString TextOf(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    return {};
}

void SetTextOf(QWidget* widget, const QString& text) {
    if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(text);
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

    // The scroll area moves into this view's layout with stretch 1, so it takes the spare height.
    if (QScrollArea* pane = controller.customizePane())
        layout->addWidget(pane, 1);
    mInEffect = new QLabel(this);
    mInEffect->setObjectName(QStringLiteral("inEffect"));
    mInEffect->setWordWrap(true);
    mInEffect->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Hidden until ShowInEffect finds text to show.
    mInEffect->hide();
    layout->addWidget(mInEffect);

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
    // No address view is set yet, so only the buttons get keys here; setAddressView marks again.
    MarkAltKeys();
    controller.SetPanelButtons(mFullButton, mCustomizeButton, mDefaultsButton);
    controller.SetTopView(this);

    // After Detach, mPanel is null and the click does nothing.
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
    // Clearing the handlers drops what they captured, so no click can reach the panel after
    // detaching.
    mFullProperties = mCustomize = mDefaults = nullptr;
    for (QPushButton* button : {mFullButton, mCustomizeButton, mDefaultsButton})
        button->setEnabled(false);
}

// The address widget is taken out and unparented before destruction, so it is not deleted with
// this view.
VextaPanelView::~VextaPanelView() { setAddressView(nullptr); }

void VextaPanelView::setAddressView(QWidget* address) {
    // The previous widget is hidden and unparented, not deleted; whoever made it keeps it.
    if (mAddress && mAddress != address) {
        mAddressLayout->removeWidget(mAddress);
        mAddress->hide();
        mAddress->setParent(nullptr);
    }
    mAddress = address;
    if (address)
        mAddressLayout->addWidget(address);
    MarkAltKeys();
}

void VextaPanelView::MarkAltKeys() {
    QList<QWidget*> widgets{mDefaultsButton, mCustomizeButton, mFullButton};
    widgets += KeyedWidgets(mAddress);
    Mnemonics keys;
    // The first pass hands every current text to keys.Take; the second gives a key from Assign
    // only to non-empty texts not yet marked, so texts already marked keep their keys.
    for (QWidget* widget : widgets)
        keys.Take(U16(TextOf(widget)));
    for (QWidget* widget : widgets)
        if (QString text = TextOf(widget); !text.isEmpty() && !Mnemonics::IsMarked(U16(text)))
            SetTextOf(widget, Q(keys.Assign(U16(text))));
}

// Collects the texts whose Alt keys are live while the panel shows: its own buttons, its address
// area and, inside a host window, the host's shared widgets and tab titles.
QStringList VextaPanelView::MarkedTexts() const {
    QStringList texts;
    for (QWidget* widget : QList<QWidget*>{mDefaultsButton, mCustomizeButton, mFullButton})
        texts << TextOf(widget);
    for (QWidget* widget : KeyedWidgets(mAddress))
        texts << TextOf(widget);
    // The host window's keys that stay live beside the panel (its buttons and
    // tab titles, not the widgets of its other tabs).
    if (QWidget* top = window(); top && top != this) {
        // Only widgets outside this view and off every tab page count, while every tab title of
        // every tab bar counts.
        for (QWidget* widget : KeyedWidgets(top))
            if (!isAncestorOf(widget) && InSharedArea(widget))
                texts << TextOf(widget);
        for (QTabBar* bar : top->findChildren<QTabBar*>())
            for (int i = 0; i < bar->count(); ++i)
                texts << bar->tabText(i);
    }
    return texts;
}

void VextaPanelView::ShowInEffect() {
    // A detached view has no panel and shows nothing; the label is visible only while there is
    // text.
    const QString text = mPanel ? QString::fromStdString(SettingsInEffect(*mPanel)) : QString();
    mInEffect->setText(text);
    mInEffect->setVisible(!text.isEmpty());
}
