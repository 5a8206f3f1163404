// VextaPanelView: the panel's top view as a host embeds it: the controls view
// (QtCustomizePaneController's scroll area), a place for the printer-address
// area, and the three panel buttons (full properties, customize quick access,
// defaults) wired to the panel model.
#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;
class QtCustomizePaneController;
class UI_Panel;

class VextaPanelView : public QWidget {
    Q_OBJECT
public:
    // The controller must be the panel model's controls view.
    VextaPanelView(UI_Panel& panel, QtCustomizePaneController& controller,
                   QWidget* parent = nullptr);

    // Puts the address area's widget into its place (replacing one set
    // before). The view does not own it: the panel does, and gets it back
    // unparented when the view goes first. Null empties the place.
    void setAddressView(QWidget* address);
    ~VextaPanelView() override;
    QWidget* addressContainer() const { return mAddressContainer; }

    // What the buttons do. Without a handler, full properties launches the
    // module's main window through the model, defaults resets the model, and
    // customize does nothing (the quick-access editor is the host's to open).
    void onFullProperties(std::function<void()> handler) { mFullProperties = std::move(handler); }
    void onCustomize(std::function<void()> handler) { mCustomize = std::move(handler); }
    void onDefaults(std::function<void()> handler) { mDefaults = std::move(handler); }

    // The panel model and its controls view are gone (the host may keep the
    // view a little longer): the buttons are disabled and do nothing.
    void Detach();

    // The texts of the buttons and the address area, with their Alt keys.
    QStringList MarkedTexts() const;
    // Shows the watermark and job notes in effect (the model says which).
    void ShowInEffect();
    QLabel* inEffectLabel() const { return mInEffect; }

    QPushButton* fullPropertiesButton() const { return mFullButton; }
    QPushButton* customizeButton() const { return mCustomizeButton; }
    QPushButton* defaultsButton() const { return mDefaultsButton; }

private:
    // Alt keys for the buttons and the address area's texts that have none.
    void MarkAltKeys();

    UI_Panel* mPanel;
    QWidget* mAddressContainer = nullptr;
    QVBoxLayout* mAddressLayout = nullptr;
    QPointer<QWidget> mAddress;
    QPushButton* mFullButton = nullptr;
    QPushButton* mCustomizeButton = nullptr;
    QPushButton* mDefaultsButton = nullptr;
    QLabel* mInEffect = nullptr;
    std::function<void()> mFullProperties, mCustomize, mDefaults;
};
