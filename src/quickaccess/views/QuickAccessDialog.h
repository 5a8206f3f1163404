// QuickAccessDialog: the quick-access editor's modal window. On the left the
// outline of the panel's groups and options, on the right the chosen list,
// with Add, Remove, Move Up, Move Down, Defaults, OK and Cancel. The rules
// are TableViewControllerDB's; this draws them and forwards the user.
#pragma once

#include "quickaccess/TableViewControllerDB.h"

#include <QDialog>

#include <functional>
#include <memory>

class BundleStringSource;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class UI_Panel;

class QuickAccessDialog : public QDialog {
    Q_OBJECT
public:
    // Reads the panel's tree at once. Without strings, the plug-in bundle's.
    explicit QuickAccessDialog(UI_Panel* panel, BundleStringSource* strings = nullptr,
                               QWidget* parent = nullptr);
    ~QuickAccessDialog() override;

    // The panel's customize button: opens the window and runs it modally;
    // true when the user accepted.
    bool RunModal();
    // The same without a modal loop (tests, scripted hosts).
    void Open();

    // How the full-list notice is shown; by default an information box.
    std::function<void(const QString&)> showNotice;

    TableViewControllerDB& Controller() { return mController; }
    QTreeWidget* Outline() const { return mOutline; }
    QListWidget* ChosenList() const { return mChosen; }
    QPushButton* addButton() const { return mAdd; }
    QPushButton* removeButton() const { return mRemove; }
    QPushButton* moveUpButton() const { return mMoveUp; }
    QPushButton* moveDownButton() const { return mMoveDown; }
    QPushButton* DefaultsButton() const { return mDefaults; }
    QPushButton* OKButton() const { return mOK; }

public slots:
    void doButtonOKClicked();
    void doButtonCancelClicked();

protected:
    void reject() override;

private:
    void FillOutline();
    // Shows the chosen list, both selections and the button states.
    void Reload();
    void AfterAction();
    QString Text(const char* key, const char* fallback) const;

    std::unique_ptr<BundleStringSource> mOwnStrings;
    BundleStringSource* mStrings;
    TableViewControllerDB mController;
    QTreeWidget* mOutline;
    QListWidget* mChosen;
    QPushButton *mAdd, *mRemove, *mMoveUp, *mMoveDown, *mDefaults, *mOK, *mCancel;
    bool mReloading = false;
};
